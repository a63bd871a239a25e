// Plan timings: the whole trimix plan of the published benchmark (79 m for
// 30 minutes on 15/45 with EAN36 and oxygen, GF 100/100) and the same dive
// at GF 30/85, from levels to the surface with totals and warnings; a
// two-level rebreather dive with its bailout from the worst point. Built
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

// 60 m to 25 minutes, then 40 m to 40 minutes on a 10/50 diluent, setpoint
// 0.7 down to 20 m then 1.3, GF 40/80; bailout on 18/45, EAN50 and oxygen at
// GF 30/70, planned from the end of each level and the longest kept. With
// the argument 1 the same dive with VPM-B (its bailout VPM-B too).
void BM_PlanRebreatherWithBailout(benchmark::State& state) {
  const Environment env = Environment::standard().with_water_density(1030).with_air_pressure(1.01325);
  PlanInput in;
  in.dives = {{0, {{60, 25}, {40, 40}}}};
  in.gases = {{*parse_mix("10/50").mix, GasRole::Diluent, {}},
              {*parse_mix("18/45").mix, GasRole::Bailout, {}},
              {*parse_mix("50").mix, GasRole::Bailout, 21.0},
              {*parse_mix("O2").mix, GasRole::Bailout, 6.0}};
  in.settings.gf_lo = 0.4;
  in.settings.gf_hi = 0.8;
  in.settings.ccr = Rebreather{};
  in.settings.ccr->setpoints = {0.7, 1.3, 20, {}, 0};
  in.settings.ccr->bailout_gf_lo = 0.3;
  in.settings.ccr->bailout_gf_hi = 0.7;
  if (state.range(0) == 1) in.settings.model = Model::Vpmb;
  double bailout = 0;
  for (auto _ : state) {
    PlanResult r = plan_from_levels(env, in);
    benchmark::DoNotOptimize(r);
    bailout = r.dives.empty() || !r.dives[0].bailout ? 0 : r.dives[0].bailout->totals.runtime;
  }
  state.counters["bailout_runtime_min"] = bailout;
}
BENCHMARK(BM_PlanRebreatherWithBailout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
