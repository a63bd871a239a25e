// Replay timings: a 2-hour dive recorded at 1-second samples (7,201 samples,
// trimix with a switch to EAN50 on the way up, GF 30/80) walked through the
// model with every per-sample figure, the summary and the risk estimators;
// and the same dive read from CSV first. Built when Google Benchmark is
// found; not a test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "output/log_readers.hpp"
#include "replay/replay.hpp"

namespace {

using namespace kelp;

replay::RecordedDive two_hours() {
  replay::RecordedDive d;
  d.name = "long";
  d.gases = {plan::Mix::of(0.21, 0.35), plan::Mix::of(0.5, 0)};
  for (int t = 0; t <= 7200; ++t) {
    const double z = t < 150 ? t * 0.3 : t < 3600 ? 40 + 5 * std::sin(t / 300.0) : std::max(0.0, 45 - (t - 3600) * 0.0125);
    d.samples.push_back({static_cast<double>(t), z, z < 21 && t > 3600 ? 1 : 0, 0});
  }
  return d;
}

void BM_ReplayTwoHours(benchmark::State& state) {
  ProfileState env;
  program_start(env);
  env.RHO = replay::kSaltWater;
  replay::RecordedLog log;
  log.dives.push_back(two_hours());
  replay::Settings s;
  s.gf_lo = 0.3;
  s.gf_hi = 0.8;
  for (auto _ : state) benchmark::DoNotOptimize(replay::analyse_log(env, log, s));
}
BENCHMARK(BM_ReplayTwoHours)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ReadAndReplayCsv(benchmark::State& state) {
  std::string csv = "time_s,depth_m,o2,he\n";
  for (const replay::Sample& s : two_hours().samples)
    csv += std::to_string(s.time_s) + "," + std::to_string(s.depth_m) + (s.gas ? ",0.5,0\n" : ",0.21,0.35\n");
  ProfileState env;
  program_start(env);
  for (auto _ : state) {
    const LogRead r = read_log_text(csv, "long.csv");
    benchmark::DoNotOptimize(replay::analyse_log(env, r.log, {}));
  }
}
BENCHMARK(BM_ReadAndReplayCsv)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
