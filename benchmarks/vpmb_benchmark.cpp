// VPM-B timing: the whole plan of a 100 m trimix dive (descent at 20 m/min,
// 20 minutes on trimix 10/70, deco on EAN50 from 21 m and oxygen from 6 m,
// 3 m stops): crushing, the critical-volume passes and the final schedule.
// The plan should take well under 5 ms. Built when Google Benchmark is found.
#include <benchmark/benchmark.h>

#include "vpmb/vpmb.hpp"

namespace {

using namespace kelp::vpmb;

void VpmbTrimix100m(benchmark::State& state) {
  const Settings s;
  const Environment env{1.013, 0.1};
  const std::vector<Mix> mixes{{0.10, 0.70, 0.20}, {0.50, 0.0, 0.50}, {1.0, 0.0, 0.0}};
  const std::vector<Leg> dive{Leg::change(0, 100, 20, 0), Leg::stay(100, 20, 0)};
  const std::vector<AscentRow> rows = ascent_rows(100, 0, {{1, 21}, {2, 6}}, 10, 3, 3);
  double tts = 0;
  int passes = 0;
  for (auto _ : state) {
    Diver d = surface_diver(s, env);
    const Schedule sc = plan_dive(d, dive, rows, mixes, env, s);
    tts = sc.tts;
    passes = sc.passes;
    benchmark::DoNotOptimize(sc);
  }
  state.counters["tts_min"] = tts;
  state.counters["passes"] = passes;
}

}  // namespace

BENCHMARK(VpmbTrimix100m)->Unit(benchmark::kMillisecond);
