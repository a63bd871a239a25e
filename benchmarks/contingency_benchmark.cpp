// Contingency timings: a trimix dive with three deco gases (70 m for 25
// minutes on 18/45 with 35/25, EAN50 and oxygen, GF 30/85) planned with all
// its variants: the plan, deeper, longer, both and each lost gas, seven
// whole plans. The budget for all of them is 5 ms. Built when Google
// Benchmark is found; not a test.
#include <benchmark/benchmark.h>

#include "plan/contingency.hpp"

namespace {

using namespace kelp;
using namespace kelp::plan;

PlanInput trimix_three_deco_gases() {
  PlanInput in;
  in.dives = {{0, {{70, 25}}}};
  in.gases = {{*parse_mix("18/45").mix, GasRole::Bottom, {}},
              {*parse_mix("35/25").mix, GasRole::Deco, {}},
              {*parse_mix("EAN50").mix, GasRole::Deco, {}},
              {*parse_mix("O2").mix, GasRole::Deco, {}}};
  in.settings.gf_lo = 0.3;
  in.settings.gf_hi = 0.85;
  return in;
}

void BM_ContingenciesTrimix(benchmark::State& state) {
  const Environment env = Environment::standard().with_water_density(1030).with_air_pressure(1.01325);
  PlanInput in = trimix_three_deco_gases();
  in.settings.model = state.range(0) == 0 ? Model::Buehlmann : Model::Vpmb;
  std::size_t plans = 0;
  for (auto _ : state) {
    PlanResult plan = plan_from_levels(env, in);
    std::vector<Variant> variants = contingency_plans(env, in, {});
    benchmark::DoNotOptimize(plan);
    benchmark::DoNotOptimize(variants);
    plans = 1 + variants.size();
  }
  state.counters["plans"] = static_cast<double>(plans);
}
// 0: Buehlmann with gradient factors, 1: VPM-B.
BENCHMARK(BM_ContingenciesTrimix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
