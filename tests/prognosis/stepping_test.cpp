// Time stepping of the numerical schedule: the jumps must give exactly what
// walking every step gives — the repeated sum of the step, the step at which
// a compartment meets its target, and the whole schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "state/profile_state.hpp"
#include "prognosis/schedule.hpp"
#include "prognosis/stepping.hpp"
#include "prognosis/stepping_q.hpp"
#include "prognosis/variants.hpp"
#include "support/dive_state.hpp"

namespace kelp::prognosis {
namespace {

double add_one_by_one(double t, double dt, long long count) {
  for (long long i = 0; i < count; ++i) t += dt;
  return t;
}

TEST(RepeatedAddition, EqualsAddingOneStepAtATime) {
  struct Case {
    double t0, dt;
    long long count;
  };
  const Case cases[] = {
      {0, 0.01, 60000},          // the default step, 600 minutes
      {0, 0.001, 250000},        //
      {0, 0.000001, 3000000},    // "1" typed at the step prompt
      {0, 0.1, 6000},            //
      {0, 0.015625, 40000},      // a short binary fraction (2^-6): exact sums
      {0, 0.375, 1600},          //
      {0, 0.07, 9000},           //
      {123.456, 0.0003, 400000},  // starting inside a binade
      {511.99, 0.01, 5000},       // crossing the binade at 512
      // Ties: the step lies exactly half an ulp of t beyond a multiple of the
      // ulp, so each sum rounds to an even significand. dt = 3 * 2^-10 has its
      // lowest bit at 2^-10; in the binade [2^43, 2^44) the ulp is 2^-9.
      {8796093022208.0, 3 * 0.0009765625, 3000},
      {8796093022208.0 + 0.001953125, 3 * 0.0009765625, 3000},  // odd significand first
      {8796093022208.0, 0.0009765625 + 0.001953125 * 2, 3000},   // dt = 5 * 2^-10
      // Stall: the step is below half an ulp of t, the sum stands still.
      {1e17, 0.01, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(add_repeatedly(c.t0, c.dt, c.count), add_one_by_one(c.t0, c.dt, c.count))
        << "t0 " << c.t0 << " dt " << c.dt << " count " << c.count;
  }
}

TEST(RepeatedAddition, RandomStepsAndCounts) {
  std::mt19937_64 rng(20240501);
  std::uniform_int_distribution<long long> micro(1, 99999999);  // every F8.6 step that can be typed
  std::uniform_int_distribution<long long> count(1, 200000);
  for (int i = 0; i < 300; ++i) {
    const double dt = static_cast<double>(micro(rng)) / 1e6;
    const long long n = count(rng);
    // Each prefix is a valid stopping point too: split the count in two jumps.
    const long long first = n / 3;
    const double whole = add_one_by_one(0, dt, n);
    EXPECT_EQ(add_repeatedly(0, dt, n), whole) << dt << " " << n;
    EXPECT_EQ(add_repeatedly(add_repeatedly(0, dt, first), dt, n - first), whole) << dt << " " << n;
  }
}

// A compartment leaving a 30 m saturation at a 6 m stop on air.
Compartment loaded(int j, double kn2) {
  ProfileState st;
  program_start(st);
  const double pin2 = 0.7902 * (st.pamb(6) - 0.063);
  const double p0 = 0.7902 * (st.pamb(30) - 0.063);
  return {p0, 0, pin2, 0, kn2, st.KHE[j], st.AN2[j], st.AHE[j], st.BN2[j], st.BHE[j]};
}

TEST(StepToLimit, JumpsFindTheSameStepAsWalking) {
  ProfileState st;
  program_start(st);
  // Target: the ambient pressure at 3 m.
  const quad target = q(st.pamb(6)) - 3 * q(st.RHO) * q(st.GACC) / 100000;
  for (int j = 0; j < kCompartments; ++j) {
    for (double dt : {0.01, 0.003, 0.0037}) {
      const Compartment c = loaded(j, st.KN2[j]);
      const long long nmax = numerical_max_steps(dt);
      const StepOutcome walked = step_to_limit(c, target, dt, nmax, false);
      const StepOutcome jumped = step_to_limit(c, target, dt, nmax, true);
      EXPECT_EQ(jumped.step, walked.step) << j << " " << dt;
      EXPECT_EQ(jumped.t, walked.t) << j << " " << dt;
      EXPECT_EQ(jumped.walked, walked.walked);
      EXPECT_EQ(jumped.amix, walked.amix);
      EXPECT_EQ(jumped.bmix, walked.bmix);
    }
  }
}

TEST(StepToLimit, CompartmentThatNeverMeetsItsLimitRunsAllSteps) {
  ProfileState st;
  program_start(st);
  // Target below the inspired pressure: the tolerated pressure never gets there.
  const Compartment c = loaded(15, st.KN2[15]);
  const quad target = 0.3Q;
  // The double 0.01 is 0.01000000000000000020817, so 600 / it in binary128
  // is 59999.99999999999875 and truncates to 59999 steps.
  const long long nmax = numerical_max_steps(0.01);
  EXPECT_EQ(nmax, 59999);
  const StepOutcome o = step_to_limit(c, target, 0.01, nmax, true);
  EXPECT_EQ(o.step, 0);
  EXPECT_EQ(o.walked, 59999);
  EXPECT_EQ(o.t, add_one_by_one(0, 0.01, 59999));  // about 600 minutes
  EXPECT_NEAR(o.t, 599.99, 1e-6);
  EXPECT_TRUE(o.evaluated);
}

TEST(StepToLimit, WithinItsLimitAtTheStartStillCountsOneStep) {
  ProfileState st;
  program_start(st);
  const Compartment c = loaded(3, st.KN2[3]);
  const StepOutcome o = step_to_limit(c, 10.0Q, 0.01, 60000, true);
  EXPECT_EQ(o.step, 1);
  EXPECT_EQ(o.t, 0.01);
}

// A step typed with an exponent can be far below a microsecond: the sum of
// the steps stops growing long before the step count runs out, and the walk
// still ends at once.
TEST(StepToLimit, AbsurdlySmallStepEnds) {
  ProfileState st;
  program_start(st);
  const Compartment c = loaded(15, st.KN2[15]);
  const double dt = 1e-26;
  const long long nmax = numerical_max_steps(dt);
  EXPECT_EQ(nmax, 1LL << 62);
  const StepOutcome o = step_to_limit(c, 1.3Q, dt, nmax, true);
  EXPECT_EQ(o.step, 0);
  EXPECT_EQ(o.walked, nmax);
  EXPECT_EQ(o.t, add_repeatedly(0, dt, nmax));
  EXPECT_LT(o.t, 1e-9);
}

// Random compartments: both gases loaded or empty, taking up or giving off
// gas (also one up while the other goes down, so the tolerated pressure need
// not move one way), targets around the reachable range.
TEST(StepToLimit, RandomCompartmentsJumpAsTheyWalk) {
  ProfileState st;
  program_start(st);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> tension(0.0, 6.0), unit(0.0, 1.0);
  std::uniform_int_distribution<int> comp(0, kCompartments - 1);
  const double steps[] = {0.05, 0.013, 0.1};
  int met = 0;
  for (int i = 0; i < 400; ++i) {
    const int j = comp(rng);
    Compartment c{tension(rng), unit(rng) < 0.3 ? 0.0 : tension(rng), tension(rng), unit(rng) < 0.3 ? 0.0 : tension(rng),
                  st.KN2[j], st.KHE[j], st.AN2[j], st.AHE[j], st.BN2[j], st.BHE[j]};
    const double dt = steps[i % 3];
    const quad target = q(0.5 + 3 * unit(rng));
    const long long nmax = numerical_max_steps(dt);
    const StepOutcome walked = step_to_limit(c, target, dt, nmax, false);
    const StepOutcome jumped = step_to_limit(c, target, dt, nmax, true);
    ASSERT_EQ(jumped.step, walked.step) << i;
    ASSERT_EQ(jumped.t, walked.t) << i;
    ASSERT_EQ(jumped.amix, walked.amix) << i;
    ASSERT_EQ(jumped.bmix, walked.bmix) << i;
    met += walked.step > 1;
  }
  EXPECT_GT(met, 60);  // many cases need more than one step
}

// Whole numerical schedules, jumping and walking, are identical.
TEST(StepToLimit, NumericalScheduleEqualsTheWalkedOne) {
  struct Dive {
    double fo2, fhe, depth, minutes;
  };
  for (const Dive& d : {Dive{0.2095, 0.000005, 30, 40}, Dive{0.18, 0.45, 60, 20}}) {
    ProfileState st;
    program_start(st);
    st.FO2 = d.fo2;
    st.FHE = d.fhe;
    st.FN2 = dbl((1 - q(d.fo2)) - q(d.fhe));
    test::soak(st, d.depth, d.minutes);
    for (double dt : {0.01, 0.0007}) {
      const Schedule walked = run_schedule(st, numerical_policy(st, dt, false));
      const Schedule jumped = run_schedule(st, numerical_policy(st, dt, true));
      ASSERT_EQ(jumped.stops.size(), walked.stops.size());
      for (std::size_t i = 0; i < walked.stops.size(); ++i) {
        EXPECT_EQ(jumped.stops[i].need, walked.stops[i].need);
        EXPECT_EQ(jumped.stops[i].steps, walked.stops[i].steps);
        EXPECT_EQ(jumped.stops[i].lead, walked.stops[i].lead);
        EXPECT_EQ(jumped.stops[i].time, walked.stops[i].time);
      }
      EXPECT_EQ(jumped.amix, walked.amix);
      EXPECT_EQ(jumped.bmix, walked.bmix);
      EXPECT_EQ(jumped.compartment_steps, walked.compartment_steps);
    }
  }
}

}  // namespace
}  // namespace kelp::prognosis
