// The schedule engine and its variants against the rules' own figures, hand
// calculations, and whole schedules computed independently
// (reference/schedules.py, committed output reference/expected_schedules.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "state/profile_state.hpp"
#include "prognosis/schedule.hpp"
#include "prognosis/schedule_q.hpp"
#include "prognosis/variants.hpp"
#include "support/dive_state.hpp"

namespace kelp::prognosis {
namespace {

ProfileState start_state() {
  ProfileState st;
  program_start(st);
  return st;
}

// Surface saturation on air, diver at `depth` with no ceiling.
ProfileState no_ceiling_at(double depth) {
  ProfileState st = start_state();
  st.DEPTH = depth;
  return st;
}

ProfileState after_dive(double fo2, double fhe, double depth, double minutes) {
  ProfileState st = start_state();
  st.FO2 = fo2;
  st.FHE = fhe;
  st.FN2 = dbl((1 - q(fo2)) - q(fhe));
  test::soak(st, depth, minutes);
  return st;
}

std::vector<int> labels(const Schedule& s) {
  std::vector<int> out;
  for (const Stop& stop : s.stops) out.push_back(stop.label);
  return out;
}

TEST(FirstStop, GridStopStrictlyBelowTheDeepestCeiling) {
  struct Case {
    double deepest;
    int grid, first;
  } cases[] = {
      {0.0, 3, 3},  {-2.0, 3, 3},  // no ceiling: 3 m
      {5.9, 3, 6},  {6.0, 3, 9},   // exactly 6.0 m goes one stop deeper
      {2.99, 3, 3}, {12.0, 3, 15},
      {0.0, 5, 5},  {9.99, 5, 10}, {10.0, 5, 15},  // the 5 m grid
  };
  for (const Case& c : cases) {
    CompArray ceil{};
    ceil[7] = c.deepest;
    EXPECT_EQ(first_stop_below(ceil, c.grid).value_or(-1), c.first) << c.deepest << " grid " << c.grid;
  }
}

TEST(FirstStop, CeilingOfExactlySixMetresPutsTheStandardFirstStopAtNine) {
  ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  st.CEIL = filled(0);
  st.CEIL[5] = 6.0;
  const Schedule s = run_schedule(st, standard_policy(st));
  EXPECT_EQ(s.first_stop, 9);
  EXPECT_EQ(s.stops.front().label, 9);
  leave_behind(st, s);
  EXPECT_EQ(st.FIRSTSTOP, 9);
}

// No ceiling at 10 m, AR 9, LS 3: one 3 m stop of trunc(0 + 3/9) + 1 = 1
// minute; TTS = trunc(10/9) + 1 = 2. Every compartment is below the inspired
// pressure of 3 m (0.8005 < 0.7902 * (1.3067 - 0.063) = 0.9828), so every
// time is 0 and the highest-numbered compartment, 16, leads. The schedules
// without the 3 m ascent term also give 1 minute (at least 1, even for 0),
// the 5 m grid its single stop at 5 m.
TEST(NoCeiling, OneStopOfOneMinute) {
  const ProfileState st = no_ceiling_at(10);
  struct Case {
    const char* name;
    Policy p;
    int depth;
  } cases[] = {
      {"standard", standard_policy(st), 3},
      {"scenario 20 %", scenario_policy(st, 4), 3},
      {"pmrc", pmrc_policy(st), 3},
      {"asy", asymmetric_policy(st), 3},
      {"oc 1", two_pass_policy(st, Member::OxygenCorrected, 1, {}), 3},
      {"oc 2", two_pass_policy(st, Member::OxygenCorrected, 2, {}), 3},
      {"ad 1", two_pass_policy(st, Member::Accelerated, 1, {}), 3},
      {"ad 2", two_pass_policy(st, Member::Accelerated, 2, {}), 3},
      {"tbm 1", two_pass_policy(st, Member::TunnelWork, 1, {}), 5},
      {"tbm 2", two_pass_policy(st, Member::TunnelWork, 2, {}), 5},
  };
  for (const Case& c : cases) {
    const Schedule s = run_schedule(st, c.p);
    ASSERT_EQ(s.stops.size(), 1u) << c.name;
    EXPECT_EQ(s.stops[0].label, c.depth) << c.name;
    EXPECT_EQ(s.stops[0].time, 1) << c.name;
    EXPECT_EQ(ascent_minutes(st) + s.tts, 2) << c.name;
  }
  EXPECT_EQ(run_schedule(st, standard_policy(st)).stops[0].lead, 16);
}

// Last stop LS: at or above it the stop is limited by the surface, shown as
// trunc(LS), and is the last one; at 3 m with LS below 3 it is shown as trunc(LS).
TEST(Standard, LastStopRule) {
  struct Case {
    double ls;
    std::vector<int> labels;
  } cases[] = {
      {3.0, {9, 6, 3}},
      {6.0, {9, 6}},     // the 6 m stop is the last
      {4.5, {9, 6, 4}},  // the 3 m stop is printed as 4
      {2.0, {9, 6, 2}},  // the 3 m stop is printed as 2
  };
  ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  st.CEIL[5] = 7.0;  // first stop 9 m
  st.LS = 3.0;
  const Schedule plain = run_schedule(st, standard_policy(st));
  for (const Case& c : cases) {
    st.LS = c.ls;
    const Schedule s = run_schedule(st, standard_policy(st));
    EXPECT_EQ(labels(s), c.labels) << "LS " << c.ls;
  }
  // Towards the surface instead of towards 3 m: the 6 m stop of LS 6 needs
  // more than the 6 m stop of LS 3.
  st.LS = 6.0;
  const Schedule ls6 = run_schedule(st, standard_policy(st));
  EXPECT_GT(ls6.stops[1].need, plain.stops[1].need);
  EXPECT_EQ(ls6.stops[0].need, plain.stops[0].need);
}

TEST(StopLabel, Table) {
  struct Case {
    int s;
    double ls;
    int label;
  } cases[] = {{9, 3.0, 9}, {3, 3.0, 3}, {6, 6.0, 6}, {3, 4.5, 4}, {3, 2.0, 2}, {6, 2.0, 6}, {6, 8.9, 8}};
  for (const Case& c : cases) EXPECT_EQ(stop_label(c.s, c.ls), c.label) << c.s << " " << c.ls;
}

TEST(StopTime, RoundingRules) {
  ProfileState st = start_state();
  Policy standard = standard_policy(st);  // trunc(M + 3/AR) + 1
  Policy plain = pmrc_policy(st);         // trunc(M) + 1
  Policy lat = plain;
  lat.latency = 5;
  Policy tunnel_gf = oxygen_gf_policy(st, Member::TunnelWork);  // trunc(1.5 M) + 1
  struct Case {
    const Policy* p;
    double m, ar, t;
  } cases[] = {
      {&standard, 0.0, 9.0, 1},   // trunc(0.333...) + 1
      {&standard, 2.7, 9.0, 4},   // trunc(3.0333...) + 1
      {&standard, 2.6, 9.0, 3},   // trunc(2.9333...) + 1
      {&standard, 0.0, 1.0, 4},   // 3 minutes to climb 3 m at 1 m/min
      {&plain, 0.0, 9.0, 1},      // always at least 1 minute
      {&plain, 2.4, 9.0, 3},      //
      {&plain, 3.0, 9.0, 4},      //
      {&lat, 2.4, 9.0, 8},        // 2 + 1 + 5
      {&lat, 0.0, 9.0, 6},        // 0 + 1 + 5
      {&tunnel_gf, 2.0, 9.0, 4},  // trunc(3.0) + 1
      {&tunnel_gf, 0.6, 9.0, 1},  // trunc(0.9) + 1
  };
  for (const Case& c : cases) {
    st.AR = c.ar;
    EXPECT_EQ(stop_time(*c.p, c.m, st.AR), c.t) << c.m << " AR " << c.ar;
  }
}

// 15 % margin of 100 minutes: 1.15 is just below 1.15 in binary128, so
// 1.15 * 100 + 1 lies just below 116 and truncates to 115.
TEST(Scenario, SafetyMargins) {
  struct Case {
    double t;
    int m15, m20, m25;
  } cases[] = {
      {4, 5, 5, 6},  // trunc(5.6), trunc(5.8), trunc(6.0)
      {1, 2, 2, 2},  // trunc(2.15), trunc(2.2), trunc(2.25)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(safety_margin(c.t, 1.15Q), c.m15);
    EXPECT_EQ(safety_margin(c.t, 1.20Q), c.m20);
    EXPECT_EQ(safety_margin(c.t, 1.25Q), c.m25);
  }
  EXPECT_EQ(safety_margin(100, 1.15Q), 115);
}

// The policies carry their binary128 factors as ratios: run i of the
// scenarios raises the tension by 1 + i/20 (each step rounded in binary128),
// which (20 + i) / 20 must give to the last bit; the tunnel-work factor 1.5
// is exact either way.
TEST(Scenario, RatiosAreTheBinary128Factors) {
  const ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  for (int i = 0; i < kScenarioRuns; ++i) {
    const quad expected = 1 + q(i) / 20;
    EXPECT_TRUE(ratio_q(scenario_policy(st, i).tension_scale) == expected) << i;
  }
  EXPECT_TRUE(ratio_q(oxygen_gf_policy(st, Member::TunnelWork).time_scale) == 1.5Q);
  EXPECT_TRUE(ratio_q(standard_policy(st).time_scale) == 1);
  EXPECT_TRUE(ratio_q(standard_policy(st).tension_scale) == 1);
}

TEST(Scenario, ConservatismLengthensTheStopsAndLeavesFirstStopAlone) {
  ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  st.FIRSTSTOP = 42;
  double previous = 0;
  for (int i = 0; i < kScenarioRuns; ++i) {
    const Schedule s = run_schedule(st, scenario_policy(st, i));
    leave_behind(st, s);
    EXPECT_EQ(s.first_stop, 6);  // from the live ceilings, no ascent
    EXPECT_GE(s.tts, previous);
    previous = s.tts;
  }
  EXPECT_EQ(st.FIRSTSTOP, 42);
  EXPECT_GT(previous, run_schedule(st, scenario_policy(st, 0)).tts);
}

// GF 0.85 / 0.3 with a first stop of 12 m: the slope is 0.55 / 12 per metre,
// so 9 m gives 0.85 - 9 * 0.0458333 = 0.4375, 6 m 0.575, 3 m 0.7125.
TEST(GradientFactors, InterpolatedFromTheFirstStop) {
  struct Case {
    double hi, lo, depth, minutes;
    std::vector<double> gf;
  } cases[] = {
      {0.85, 0.3, 30, 20, {0.3, 0.4375, 0.575, 0.7125}},
      {0.8, 0.8, 30, 20, {0.8, 0.8}},  // one factor: the same at every stop (first stop 6 m)
      {0.85, 0.3, 10, 10, {0.3}},       // no GF-low ceiling: 3 m at GF low
  };
  for (const Case& c : cases) {
    ProfileState st = after_dive(0.2095, 0.000005, c.depth, c.minutes);
    st.GFHI = c.hi;
    st.GFLO = c.lo;
    const Schedule s = run_schedule(st, gradient_factor_policy(st));
    ASSERT_EQ(s.stops.size(), c.gf.size()) << c.hi << " " << c.lo;
    for (std::size_t i = 0; i < c.gf.size(); ++i) EXPECT_NEAR(s.stops[i].gf, c.gf[i], 1e-12) << i;
    leave_behind(st, s);
    EXPECT_EQ(st.FIRSTSTOP, s.first_stop);
    EXPECT_NEAR(st.GFSTOP, c.gf.back(), 1e-12);
    EXPECT_NEAR(st.GFSLOPE, (c.hi - c.lo) / s.first_stop, 1e-15);
  }
}

// PMRC: compartment 1 alone at 3.0 bar N2. Unscaled its tolerated pressure is
// (3.0 - 1.2599) * 0.505 = 0.879 bar, above the surface (first stop 3 m);
// with 1.3 * 3.0 it is (3.9 - 1.2599) * 0.505 = 1.333 bar, a ceiling of
// (1.333 - 1.013) / 0.09791 = 3.27 m and a first stop of 6 m.
TEST(Pmrc, RaisedFastTensionSetsTheFirstStop) {
  ProfileState st = no_ceiling_at(10);
  st.PN2[0] = 3.0;
  st.PHE[0] = 0;
  EXPECT_EQ(run_schedule(st, pmrc_policy(st)).first_stop, 6);
  EXPECT_EQ(run_schedule(st, scenario_policy(st, 0)).first_stop, 3);
}

TEST(Asymmetric, SlowerFastCompartmentsLengthenTheStops) {
  // Short deep dive: the fast compartments lead and now desaturate with 70 min.
  const ProfileState st = after_dive(0.2095, 0.000005, 40, 12);
  const Schedule asy = run_schedule(st, asymmetric_policy(st));
  const Schedule plain = run_schedule(st, scenario_policy(st, 0));
  EXPECT_EQ(asy.first_stop, plain.first_stop);
  EXPECT_GT(asy.tts, plain.tts);
  EXPECT_EQ(asymmetric_policy(st).kn2[0], std::log(2.0) / 70);
  EXPECT_EQ(asymmetric_policy(st).khe[6], std::log(2.0) / 30);
  EXPECT_EQ(asymmetric_policy(st).kn2[7], st.KN2[7]);
}

TEST(AirBreak, Table) {
  struct Case {
    double t, ab;
  } cases[] = {{14, 0}, {15, 6}, {29, 6}, {30, 11}, {45, 16}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(air_break(c.t), c.ab) << c.t;
}

TEST(TwoPass, LatencyAddsFiveMinutesToEveryStopOfBothPasses) {
  ProfileState st = after_dive(0.2095, 0.000005, 40, 30);
  for (Member m : {Member::OxygenCorrected, Member::Accelerated, Member::TunnelWork}) {
    for (int pass : {1, 2}) {
      st.LATFLAG = false;
      const Schedule off = run_schedule(st, two_pass_policy(st, m, pass, {}));
      st.LATFLAG = true;
      const Schedule on = run_schedule(st, two_pass_policy(st, m, pass, {}));
      ASSERT_EQ(on.stops.size(), off.stops.size());
      for (std::size_t i = 0; i < on.stops.size(); ++i) {
        EXPECT_EQ(on.stops[i].time, off.stops[i].time + 5);
        EXPECT_EQ(on.stops[i].need, off.stops[i].need);  // tensions carried on without it
      }
    }
  }
}

TEST(TwoPass, OnlyTheSecondPassHasAirBreaks) {
  const ProfileState st = after_dive(0.2095, 0.000005, 40, 40);
  const Schedule p1 = run_schedule(st, two_pass_policy(st, Member::OxygenCorrected, 1, {}));
  const Schedule p2 = run_schedule(st, two_pass_policy(st, Member::OxygenCorrected, 2, {}));
  EXPECT_EQ(p1.tts_air_breaks, p1.tts);
  bool any = false;
  for (const Stop& s : p2.stops) {
    EXPECT_EQ(s.air_break, air_break(s.time));
    any = any || s.air_break > 0;
  }
  EXPECT_TRUE(any);
  EXPECT_GT(p2.tts, p1.tts);  // slower compartments
}

TEST(TwoPass, GasesByDepth) {
  const ProfileState st = start_state();
  struct Case {
    Fractions (*rule)(const ProfileState&, int);
    int s;
    double fn2, fhe;
  } cases[] = {
      {oxygen_corrected_gases, 9, 0.7902, 0.000005}, {oxygen_corrected_gases, 6, 0, 0},
      {accelerated_gases, 24, 0.7902, 0.000005},     {accelerated_gases, 21, 0.5, 0},
      {accelerated_gases, 9, 0.5, 0},                {accelerated_gases, 6, 0.02, 0},
      {tunnel_gases, 15, 0.7902, 0.000005},          {tunnel_gases, 10, 0.3, 0},
      {tunnel_gases, 5, 0.3, 0},
  };
  for (const Case& c : cases) {
    const Fractions f = c.rule(st, c.s);
    EXPECT_EQ(f.fn2, c.fn2) << c.s;
    EXPECT_EQ(f.fhe, c.fhe) << c.s;
  }
}

TEST(TunnelWithGradientFactors, FiveMetreStopIsLastAndTimesAreOneAndAHalfFold) {
  ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  st.GFHI = 0.85;
  st.GFLO = 0.3;
  const Schedule s = run_schedule(st, oxygen_gf_policy(st, Member::TunnelWork));
  ASSERT_FALSE(s.stops.empty());
  EXPECT_EQ(s.stops.back().depth, 5);
  EXPECT_EQ(s.first_stop % 5, 0);
  for (const Stop& stop : s.stops) EXPECT_EQ(stop.time, std::trunc(1.5 * stop.need) + 1) << stop.depth;
}

TEST(Vgm, CompartmentFactorsMixedByTensions) {
  ProfileState st = no_ceiling_at(10);
  // Only N2, factors 0.9 / 0.3: 0.3 at the first stop (3 m).
  st.PHE = filled(0);
  st.GFHIN2 = filled(0.9);
  st.GFLON2 = filled(0.3);
  Schedule s = run_schedule(st, vgm_policy(st));
  EXPECT_NEAR(s.stops[0].gf, 0.3, 1e-12);
  EXPECT_NEAR(s.stops[0].gf_hi, 0.9, 1e-12);
  // Equal N2 and He tensions: (0.9 * 1 + 0.7 * 1) / 2 = 0.8 and (0.3 + 0.5) / 2 = 0.4.
  st.PN2 = filled(1.0);
  st.PHE = filled(1.0);
  st.GFHIHE = filled(0.7);
  st.GFLOHE = filled(0.5);
  s = run_schedule(st, vgm_policy(st));
  EXPECT_NEAR(s.stops[0].gf_hi, 0.8, 1e-15);
  EXPECT_NEAR(s.stops[0].gf_lo, 0.4, 1e-15);
}

// First stop 12 m after 30 m / 20 min with VGM factors 0.9 / 0.3 on N2 only:
// 0.3 at 12 m and 0.9 - 3 * 0.6 / 12 = 0.75 at 3 m.
TEST(Vgm, ThreeMetreStopFactor) {
  ProfileState st = after_dive(0.2095, 0.000005, 30, 20);
  st.PHE = filled(0);
  st.GFHIN2 = filled(0.9);
  st.GFLON2 = filled(0.3);
  const Schedule s = run_schedule(st, vgm_policy(st));
  ASSERT_EQ(s.first_stop, 12);
  EXPECT_NEAR(s.stops.front().gf, 0.3, 1e-12);
  EXPECT_NEAR(s.stops.back().gf, 0.9 - 3 * 0.6 / 12, 1e-12);
}

// Open points. After 10000 minutes (a week) at 5 m every compartment holds about
// 0.7902 * (1.5026 - 0.063) = 1.138 bar N2. With a hand-set ceiling of 3.5 m
// at 4.5 m the first stop is 6 m, below the diver: the schedule shows it as
// computed (6 m). At 6 m the inspired N2 (1.215 bar) is above every tension,
// so every time is 0 and compartment 16 leads. At 3 m every compartment
// off-gasses below its limit (negative times): compartment 16 stays.
// Without the hand-set ceiling the first stop is 3 m and there all times are
// negative: the leader is the largest time, compartment 1
// (-ln((2.0059 + 1.2599 - 0.983) / (1.138 - 0.983)) / 0.1733 = -15.6 min,
// against -26.8 for compartment 2 and less for the slower ones).
TEST(OpenPoints, LeaderWhenEveryTimeIsNegativeAndFirstStopBelowTheDiver) {
  ProfileState st = start_state();
  test::soak(st, 5, 10000);
  st.DEPTH = 4.5;
  st.CEIL[0] = 3.5;
  Schedule s = run_schedule(st, standard_policy(st));
  ASSERT_EQ(labels(s), (std::vector<int>{6, 3}));
  EXPECT_EQ(s.stops[0].lead, 16);
  EXPECT_EQ(s.stops[1].need, 0);
  EXPECT_EQ(s.stops[1].lead, 16);
  leave_behind(st, s);
  EXPECT_EQ(st.FIRSTSTOP, 6);

  st.CEIL = filled(0);
  s = run_schedule(st, standard_policy(st));
  ASSERT_EQ(labels(s), std::vector<int>{3});
  EXPECT_EQ(s.stops[0].lead, 1);
  EXPECT_EQ(s.stops[0].time, 1);
}

// The standard and the numerical schedule from the same start (diver at the
// first stop, so no ascent segment separates them): same stops, and each
// stepped time within one step of the closed form (the first time the limit
// is met lies less than one step after the exact crossing; later stops carry
// the difference of the earlier ones on, about one more step).
TEST(Numerical, AgreesWithTheStandardScheduleWithinTheStep) {
  ProfileState st = after_dive(0.2095, 0.000005, 30, 40);
  st.DEPTH = 6;
  const Schedule closed = run_schedule(st, standard_policy(st));
  for (double dt : {0.001, 0.0001}) {
    const Schedule stepped = run_schedule(st, numerical_policy(st, dt));
    ASSERT_EQ(labels(stepped), labels(closed));
    for (std::size_t i = 0; i < closed.stops.size(); ++i) {
      const double allowed = (i == 0 ? 1 : 2) * dt + 1e-9;
      EXPECT_NEAR(stepped.stops[i].need, closed.stops[i].need, allowed) << i;
      EXPECT_GE(stepped.stops[i].need, closed.stops[i].need - 1e-9 - (i == 0 ? 0 : dt));
      EXPECT_EQ(stepped.stops[i].time, closed.stops[i].time) << i;
      EXPECT_EQ(stepped.stops[i].lead, closed.stops[i].lead) << i;
    }
  }
}

// trunc(600 / dt) with the division in binary128 of the double step: the
// doubles 0.01 and 0.1 lie just above their decimals (0.01 + 2.1e-19,
// 0.1 + 5.6e-18), 0.000001 just below (1e-6 - 4.5e-23).
TEST(Numerical, StepCountsAndMaximum) {
  EXPECT_EQ(numerical_max_steps(0.01), 59999);
  EXPECT_EQ(numerical_max_steps(0.1), 5999);
  EXPECT_EQ(numerical_max_steps(0.000001), 600000000);
  EXPECT_EQ(numerical_max_steps(0.5), 1200);
  EXPECT_EQ(numerical_max_steps(7), 85);
  // Each stop needs at least one step: at least dt, and T at least trunc(dt + 3/AR) + 1.
  const ProfileState st = no_ceiling_at(10);
  const Schedule s = run_schedule(st, numerical_policy(st, 0.01));
  ASSERT_EQ(s.stops.size(), 1u);
  EXPECT_EQ(s.stops[0].need, 0.01);
  EXPECT_EQ(s.stops[0].steps, 1);
  EXPECT_EQ(s.stops[0].time, 1);
}

// ---- whole schedules against the independent reference ----

struct Expected {
  int first = 0;
  struct Row {
    int label;
    double time;
    int lead;
    std::string gf;
  };
  std::vector<Row> stops;
  double tts = 0;
};

std::map<std::string, Expected> read_reference() {
  std::ifstream in(std::string(KELP_SOURCE_DIR) + "/tests/prognosis/reference/expected_schedules.txt");
  std::map<std::string, Expected> out;
  Expected* cur = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string key;
    ls >> key;
    if (key == "case") {
      std::string name;
      ls >> name;
      cur = &out[name];
    } else if (key == "first") {
      ls >> cur->first;
    } else if (key == "stop") {
      Expected::Row r;
      ls >> r.label >> r.time >> r.lead >> r.gf;
      cur->stops.push_back(r);
    } else if (key == "tts") {
      ls >> cur->tts;
    }
  }
  return out;
}

TEST(Reference, WholeSchedulesMatchTheIndependentCalculation) {
  const std::map<std::string, Expected> ref = read_reference();
  ASSERT_EQ(ref.size(), 4u);
  struct Case {
    const char* name;
    double fo2, fhe, depth, minutes;
    bool gf;
  } cases[] = {
      {"standard_air_30m_40min", 0.2095, 0.000005, 30, 40, false},
      {"gf30_85_air_30m_40min", 0.2095, 0.000005, 30, 40, true},
      {"standard_trimix_18_45_60m_20min", 0.18, 0.45, 60, 20, false},
      {"gf30_85_trimix_18_45_60m_20min", 0.18, 0.45, 60, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected& e = ref.at(c.name);
    ProfileState st = after_dive(c.fo2, c.fhe, c.depth, c.minutes);
    st.GFHI = 0.85;
    st.GFLO = 0.30;
    const Schedule s = run_schedule(st, c.gf ? gradient_factor_policy(st) : standard_policy(st));
    EXPECT_EQ(s.first_stop, e.first);
    ASSERT_EQ(s.stops.size(), e.stops.size());
    for (std::size_t i = 0; i < e.stops.size(); ++i) {
      EXPECT_EQ(s.stops[i].label, e.stops[i].label) << i;
      EXPECT_EQ(s.stops[i].time, e.stops[i].time) << i;
      EXPECT_EQ(s.stops[i].lead, e.stops[i].lead) << i;
      if (c.gf) {
        EXPECT_NEAR(s.stops[i].gf, std::stod(e.stops[i].gf), 1e-12) << i;
      }
    }
    EXPECT_EQ(ascent_minutes(st) + s.tts, e.tts);
  }
}


// A first stop deeper than 9999 m is not computed: 3 trunc(c / 3) + 3 for
// the deepest ceiling c, compared before it becomes an integer.
TEST(FirstStop, DeeperThanTheDeepestStopIsRefused) {
  struct Case {
    double deepest;
    int first;  // -1: refused
  } cases[] = {
      {9995.9, 9996},   // 3 * 3331 + 3
      {9996.0, 9999},   // 3 * 3332 + 3
      {9999.0, -1},     // 3 * 3333 + 3 = 10002
      {1e11, -1},       // the trunc no longer fits an int
      {9e99, -1},
      {std::numeric_limits<double>::infinity(), -1},
  };
  for (const Case& c : cases) {
    CompArray ceil{};
    ceil[4] = c.deepest;
    EXPECT_EQ(first_stop_below(ceil, 3).value_or(-1), c.first) << c.deepest;
  }
}

// A dive to 1E11 m: every schedule variant computes no stop and leaves the
// shared values alone.
TEST(FirstStop, AbsurdDepthGivesNoSchedule) {
  ProfileState st;
  program_start(st);
  test::soak(st, 1e11, 10);
  st.FIRSTSTOP = 3;
  const Policy policies[] = {standard_policy(st),
                             scenario_policy(st, 2),
                             gradient_factor_policy(st),
                             pmrc_policy(st),
                             asymmetric_policy(st),
                             two_pass_policy(st, Member::OxygenCorrected, 1, {}),
                             two_pass_policy(st, Member::TunnelWork, 2, {}),
                             oxygen_gf_policy(st, Member::Accelerated),
                             vgm_policy(st),
                             numerical_policy(st, 0.01)};
  for (const Policy& p : policies) {
    EXPECT_FALSE(first_stop(st, p).has_value());
    const Schedule sc = run_schedule(st, p);
    EXPECT_TRUE(sc.too_deep);
    EXPECT_TRUE(sc.stops.empty());
    ProfileState after = st;
    leave_behind(after, sc);
    EXPECT_EQ(after.FIRSTSTOP, 3);
    EXPECT_EQ(after.AMIX, st.AMIX);
  }
}

// Stop times too long for an int show their safety margins as the largest
// int (asterisks in the three-digit field), never a wrapped number.
TEST(Scenario, SafetyMarginOfAnEndlessStop) {
  EXPECT_EQ(safety_margin(std::numeric_limits<double>::infinity(), 1.15Q), std::numeric_limits<int>::max());
  EXPECT_EQ(safety_margin(1e300, 1.25Q), std::numeric_limits<int>::max());
}

// Steps the stepped schedule takes: from the finest the six-decimal prompt
// holds to one minute.
TEST(NumericalStep, Band) {
  struct Case {
    double dt;
    bool usable;
  } cases[] = {{0.000001, true}, {0.01, true}, {1.0, true},     {1e-300, false}, {1e-9, false},
               {9e-7, false},    {1.01, false}, {700.0, false}, {0.0, false},    {-0.1, false},
               {std::nan(""), false}};
  for (const Case& c : cases) EXPECT_EQ(numerical_step_usable(c.dt), c.usable) << c.dt;
}
}  // namespace
}  // namespace kelp::prognosis
