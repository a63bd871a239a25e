// Plan timings: the whole trimix plan of the published benchmark (79 m for
// 30 minutes on 15/45 with EAN36 and oxygen, GF 100/100) and the same dive
// at GF 30/85, from levels to the surface with totals and warnings. Built
// when Google Benchmark is found; not a test.
#include <benchmark/benchmark.h>

#include "plan/plan.hpp"
#include "state/profile_state.hpp"

namespace {

using namespace kelp;
using namespace kelp::plan;

PlanInput trimix(double gf_lo, double gf_hi) {
  PlanInput in;
  in.dives = {{0, {{79, 30}}}};
  in.gases = {{*parse_mix("15/45").mix, GasRole::Bottom, {}},
              {*parse_mix("36").mix, GasRole::Deco, 33.0},
              {*parse_mix("O2").mix, GasRole::Deco, 6.0}};
  in.settings.descent_rate = 23;
  in.settings.ascent_rate_shallow = 3;
  in.settings.last_stop = 6;
  in.settings.gf_lo = gf_lo;
  in.settings.gf_hi = gf_hi;
  return in;
}

void BM_PlanTrimix(benchmark::State& state) {
  const Environment env = Environment::standard().with_water_density(1030).with_air_pressure(1.01325);
  const PlanInput in = trimix(state.range(0) / 100.0, state.range(1) / 100.0);
  double runtime = 0;
  for (auto _ : state) {
    PlanResult r = plan_from_levels(env, in);
    benchmark::DoNotOptimize(r);
    runtime = r.dives.empty() ? 0 : r.dives[0].totals.runtime;
  }
  state.counters["runtime_min"] = runtime;
}
BENCHMARK(BM_PlanTrimix)->Args({100, 100})->Args({30, 85})->Unit(benchmark::kMicrosecond);

}  // namespace
