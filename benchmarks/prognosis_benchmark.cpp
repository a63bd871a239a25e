// Schedule timings: the standard, gradient-factor and numerical schedules
// after 40 m / 30 min on air and 60 m / 20 min on trimix 18/45. The numerical
// schedule runs at the default step, 100 times smaller and at the smallest
// step the prompt takes, with the certified jumps and walking every step;
// "steps" counts the compartment-steps of one schedule and "per_step" the
// time per compartment-step. Built when Google Benchmark is found; not a test.
#include <benchmark/benchmark.h>

#include "base/quad.hpp"
#include "state/profile_state.hpp"
#include "prognosis/schedule.hpp"
#include "prognosis/variants.hpp"
#include "support/dive_state.hpp"

namespace {

using namespace kelp;
using namespace kelp::prognosis;

ProfileState dive(int which) {
  ProfileState st;
  program_start(st);
  if (which == 1) {
    st.FO2 = 0.18;
    st.FHE = 0.45;
    st.FN2 = dbl((1 - q(0.18)) - q(0.45));
    test::soak(st, 60, 20);
  } else {
    test::soak(st, 40, 30);
  }
  st.GFHI = 0.85;
  st.GFLO = 0.30;
  return st;
}

const char* dive_name(int which) { return which == 1 ? "trimix_18_45_60m_20min" : "air_40m_30min"; }

void run(benchmark::State& state, const Policy& p, const ProfileState& st) {
  long long steps = 0;
  for (auto _ : state) {
    Schedule s = run_schedule(st, p);
    steps = s.compartment_steps;
    benchmark::DoNotOptimize(s);
  }
  if (steps > 0) {
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  state.SetLabel(dive_name(static_cast<int>(state.range(0))));
}

void StandardSchedule(benchmark::State& state) {
  const ProfileState st = dive(static_cast<int>(state.range(0)));
  run(state, standard_policy(st), st);
}

void GradientFactorSchedule(benchmark::State& state) {
  const ProfileState st = dive(static_cast<int>(state.range(0)));
  run(state, gradient_factor_policy(st), st);
}

// range(1): step in millionths of a minute; range(2): 1 jumps, 0 walks every step.
void NumericalSchedule(benchmark::State& state) {
  const ProfileState st = dive(static_cast<int>(state.range(0)));
  const double dt = static_cast<double>(state.range(1)) / 1e6;
  run(state, numerical_policy(st, dt, state.range(2) != 0), st);
}

}  // namespace

BENCHMARK(StandardSchedule)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(GradientFactorSchedule)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(NumericalSchedule)
    ->ArgsProduct({{0, 1}, {10000, 100, 1}, {1}})
    ->ArgsProduct({{0, 1}, {10000, 100}, {0}})
    ->Unit(benchmark::kMicrosecond);

