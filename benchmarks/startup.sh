#!/bin/sh
# Whole-process processor time of KELP, paired against a yardstick:
#  1. start-up to the first prompt and quit (`x`, `Q` piped in) against a C++
#     program that reads one line with the same libedit and libquadmath;
#  2. the first plot of a session (`P`, Enter) against the same session
#     without it: the difference is what drawing and saving the first plot
#     costs, the plot module's loading included.
# Medians over N pairs (default 200), run alternately.
#   benchmarks/startup.sh [BUILD_DIR] [N]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
n=${2:-200}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

g++ -O2 -o "$tmp/baseline" "$here/startup/baseline.cpp" -ledit -lquadmath
g++ -O2 -o "$tmp/run_pairs" "$here/startup/run_pairs.cpp"
printf 'x\nQ\n' > "$tmp/quit"
printf 'x\nP\n\nQ\n' > "$tmp/plot"
mkdir -p "$tmp/home"

echo "start-up and quit: kelp (A) against the one-line libedit program (B)"
env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/run_pairs" "$n" "$tmp/quit" "$tmp/quit" \
  -- "$build/kelp" --home "$tmp/home" -- "$tmp/baseline"
echo "first plot: a session with P (A) against the same session without it (B)"
env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/run_pairs" "$n" "$tmp/plot" "$tmp/quit" \
  -- "$build/kelp" --home "$tmp/home" -- "$build/kelp" --home "$tmp/home"
