// The plan engine against a published planner benchmark, its own
// conventions (whole-minute stops on the grid, switch depths by the MOD of
// the tables, run time as the sum of the segments), the ordering of gradient
// factors, hand-computed oxygen accounts, warnings, and the live-state seam.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "oxtox/exposure.hpp"
#include "plan/plan.hpp"
#include "support/plan_inputs.hpp"
#include "state/profile_state.hpp"
#include "tissue/dive.hpp"

namespace kelp::plan {
namespace {

using test::mix;
using test::only_dive;
using test::salt_water;

ProfileState start_state() {
  ProfileState st;
  program_start(st);
  return st;
}

PlanInput single(double depth, double runtime, const char* bottom, std::vector<Gas> deco = {}) {
  PlanInput in;
  in.dives = {{0, {{depth, runtime}}}};
  in.gases = {{mix(bottom), GasRole::Bottom, {}}};
  for (const Gas& g : deco) in.gases.push_back(g);
  return in;
}

// 79 m for 30 minutes on trimix 15/45 (the descent at 23 m/min counted in the
// 30 minutes), EAN36 and oxygen for the decompression, GF 100/100, 9 m/min
// and 3 m/min over the last 6 m, last stop 6 m, salt water at 1.01325 bar.
PlanInput benchmark_input() {
  PlanInput in = single(79, 30, "15/45", {{mix("36"), GasRole::Deco, 33.0}, {mix("O2"), GasRole::Deco, 6.0}});
  in.settings.descent_rate = 23;
  in.settings.ascent_rate = 9;
  in.settings.ascent_rate_shallow = 3;
  in.settings.last_stop = 6;
  in.settings.gf_lo = in.settings.gf_hi = 1.0;
  return in;
}

TEST(PlanBenchmark, TrimixSeventyNineMetresThirtyMinutesIsPublishedRunTime) {
  const double published = 109;  // min
  const DivePlan d = only_dive(plan_from_levels(salt_water(), benchmark_input()));
  EXPECT_NEAR(d.totals.runtime, published, published * 0.01 + 1.0);
}

TEST(PlanBenchmark, SwitchesAtThirtyThreeAndSixMetres) {
  const DivePlan d = only_dive(plan_from_levels(salt_water(), benchmark_input()));
  std::vector<std::pair<double, std::string>> switches;
  for (const Segment& s : d.segments)
    if (s.kind == SegmentKind::Switch) switches.emplace_back(s.depth, s.gas.name());
  const std::vector<std::pair<double, std::string>> expected{{33, "EAN36"}, {6, "O2"}};
  EXPECT_EQ(switches, expected);
  // No stop shallower than the last stop, and the final ascent at 3 m/min: 2 minutes.
  for (const Segment& s : d.segments)
    if (s.kind == SegmentKind::Stop) {
      EXPECT_GE(s.depth, 6.0);
    }
  ASSERT_FALSE(d.segments.empty());
  EXPECT_EQ(d.segments.back().kind, SegmentKind::Ascent);
  EXPECT_NEAR(d.segments.back().duration, 2.0, 1e-9);
}

TEST(PlanMix, ParsesAsDiversWriteThem) {
  struct Case {
    const char* text;
    double fo2, fhe;
    const char* name;
  } cases[] = {{"18/45", 0.18, 0.45, "18/45"}, {"32", 0.32, 0, "EAN32"}, {"air", 0.21, 0, "air"}, {"AIR", 0.21, 0, "air"},
               {"O2", 1.0, 0, "O2"},       {"o2", 1.0, 0, "O2"},     {"EAN50", 0.5, 0, "EAN50"}, {"10/70", 0.10, 0.70, "10/70"},
               {"21/35", 0.21, 0.35, "21/35"}, {"100", 1.0, 0, "O2"}};
  for (const Case& c : cases) {
    const MixParse p = parse_mix(c.text);
    ASSERT_TRUE(p.mix) << c.text << ": " << p.status.text;
    EXPECT_DOUBLE_EQ(p.mix->fo2, c.fo2) << c.text;
    EXPECT_DOUBLE_EQ(p.mix->fhe, c.fhe) << c.text;
    EXPECT_NEAR(p.mix->fo2 + p.mix->fhe + p.mix->fn2, 1.0, 1e-12) << c.text;
    EXPECT_EQ(p.mix->name(), c.name) << c.text;
  }
  for (const char* bad : {"", "x", "18/", "/45", "60/50", "0", "-5", "32%", "18/45/10", "1e1"}) {
    const MixParse p = parse_mix(bad);
    EXPECT_FALSE(p.mix) << bad;
    EXPECT_FALSE(p.status.ok()) << bad;
  }
}

TEST(PlanMix, DefaultSwitchDepthsFollowTheTablesMod) {
  // (pO2 / fO2 - 1) x 10 m, down to the 3 m grid: EAN50 22 -> 21, EAN36
  // 34.4 -> 33, O2 6 -> 6; air on the bottom at 1.4 bar: 56.7 -> 54.
  struct Case {
    const char* mix;
    double po2, depth;
  } cases[] = {{"50", 1.6, 21}, {"36", 1.6, 33}, {"O2", 1.6, 6}, {"air", 1.4, 54}, {"80", 1.6, 9}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(default_switch_depth(mix(c.mix), c.po2, 3.0), c.depth) << c.mix;
  EXPECT_NEAR(mod(mix("36"), 1.6), (1.6 / 0.36 - 1) * 10, 1e-12);
}

// Plans that exercise levels, switches, travel gas and repetitive dives.
std::vector<std::pair<std::string, PlanInput>> assorted_plans() {
  std::vector<std::pair<std::string, PlanInput>> plans;
  plans.emplace_back("benchmark", benchmark_input());
  PlanInput air = single(30, 40, "air");
  plans.emplace_back("air 30/40", air);
  PlanInput multi = single(45, 20, "21/35", {{mix("50"), GasRole::Deco, {}}, {mix("O2"), GasRole::Deco, {}}});
  multi.dives[0].levels.push_back({30, 35});
  multi.dives[0].levels.push_back({21, 45});
  multi.settings.gf_lo = 0.3;
  multi.settings.gf_hi = 0.8;
  plans.emplace_back("multi-level 45/30/21", multi);
  PlanInput travel = single(60, 25, "15/55", {{mix("air"), GasRole::Travel, {}}, {mix("50"), GasRole::Deco, {}}});
  plans.emplace_back("travel", travel);
  PlanInput rep = single(35, 30, "32");
  rep.dives.push_back({60, {{30, 30}}});
  plans.emplace_back("repetitive", rep);
  PlanInput odd = single(50, 25, "air");
  odd.settings.stop_step = 2;
  odd.settings.last_stop = 4;
  plans.emplace_back("2 m grid, last stop 4 m", odd);
  return plans;
}

TEST(PlanConventions, RunTimeIsTheSumOfTheSegments) {
  for (const auto& [name, in] : assorted_plans()) {
    const PlanResult r = plan_from_levels(Environment::standard(), in);
    ASSERT_TRUE(r.ok()) << name << ": " << r.status.text;
    for (const DivePlan& d : r.dives) {
      double sum = 0;
      for (const Segment& s : d.segments) {
        sum += s.duration;
        EXPECT_NEAR(s.runtime, sum, 1e-9) << name;
      }
      EXPECT_NEAR(d.totals.runtime, sum, 1e-9) << name;
      ASSERT_FALSE(d.segments.empty());
      EXPECT_DOUBLE_EQ(d.segments.back().depth, 0.0) << name;
    }
  }
}

TEST(PlanConventions, StopsOnTheGridEndOnWholeMinutes) {
  for (const auto& [name, in] : assorted_plans()) {
    const PlanResult r = plan_from_levels(Environment::standard(), in);
    ASSERT_TRUE(r.ok()) << name << ": " << r.status.text;
    const double step = in.settings.stop_step, ls = in.settings.last_stop;
    for (const DivePlan& d : r.dives)
      for (std::size_t i = 0; i < d.segments.size(); ++i) {
        const Segment& s = d.segments[i];
        if (s.kind != SegmentKind::Stop) continue;
        EXPECT_DOUBLE_EQ(s.runtime, std::round(s.runtime)) << name << " stop at " << s.depth;
        const bool on_grid = std::fabs(s.depth / step - std::round(s.depth / step)) < 1e-9 || s.depth == ls;
        bool at_switch = i > 0 && d.segments[i - 1].kind == SegmentKind::Switch;
        EXPECT_TRUE(on_grid || at_switch) << name << " stop at " << s.depth;
        EXPECT_GE(s.depth, ls) << name;
        EXPECT_GT(s.duration, 0) << name;
      }
  }
}

TEST(PlanConventions, TheSwitchMinuteCountsAsStopTime) {
  // A short air-like dive on 32 % with EAN50: no decompression is needed, yet
  // the diver stops at 21 m to switch, at least one minute, to a whole minute.
  PlanInput in = single(30, 20, "32", {{mix("50"), GasRole::Deco, {}}});
  const DivePlan d = only_dive(plan_from_levels(Environment::standard(), in));
  bool seen = false;
  for (std::size_t i = 0; i + 1 < d.segments.size(); ++i)
    if (d.segments[i].kind == SegmentKind::Switch) {
      seen = true;
      EXPECT_DOUBLE_EQ(d.segments[i].depth, 21.0);
      EXPECT_DOUBLE_EQ(d.segments[i].duration, 0.0);
      const Segment& stop = d.segments[i + 1];
      EXPECT_EQ(stop.kind, SegmentKind::Stop);
      EXPECT_EQ(stop.gas.name(), "EAN50");
      EXPECT_GE(stop.duration, 1.0);
      EXPECT_LT(stop.duration, 2.0);
    }
  EXPECT_TRUE(seen);
}

TEST(PlanGradientFactors, LowerFactorsNeverShortenAPlan) {
  // Each row is at most the row before in both factors.
  const double gfs[][2] = {{1.0, 1.0}, {0.9, 0.9}, {0.7, 0.9}, {0.5, 0.85}, {0.4, 0.7}, {0.3, 0.7}, {0.2, 0.5}};
  for (const auto& [name, base] : assorted_plans()) {
    double last_runtime = 0;
    for (const auto& gf : gfs) {
      PlanInput in = base;
      in.settings.gf_lo = gf[0];
      in.settings.gf_hi = gf[1];
      const PlanResult r = plan_from_levels(Environment::standard(), in);
      ASSERT_TRUE(r.ok()) << name << ": " << r.status.text;
      const double runtime = r.dives.back().totals.runtime;
      EXPECT_GE(runtime, last_runtime) << name << " GF " << gf[0] << "/" << gf[1];
      last_runtime = runtime;
    }
  }
}

TEST(PlanOxygen, AccountsAsTheProtocolKeepsThem) {
  // 10 m for 30 minutes on EAN50, reached at once, no stop. The protocol's
  // rule, pO2 = PAMB x FO2 at the end depth of each step without water
  // vapour, on the level and on each leg of the ascent at 9 m/min (10 to 9 m,
  // then 3 m legs to 6, 3 and 0 m). At 998.403 kg/m3 and 1.013 bar the pO2
  // is 0.996 bar at 10 m (0.983 atm: NOAA limit 300 min), 0.947 at 9 m
  // (300), 0.800 at 6 m (0.790 atm: 450), 0.653 at 3 m (0.645 atm: 570) and
  // 0.5065 at the surface (below 0.55 atm: no CNS).
  PlanInput in = single(10, 30, "50");
  in.settings.descent_rate = 0;
  const DivePlan d = only_dive(plan_from_levels(Environment::standard(), in));
  const double bar_per_m = 998.403 * 9.80665 / 100000;
  auto po2 = [&](double depth) { return (bar_per_m * depth + 1.013) * 0.5; };
  auto otu = [&](double t, double depth) { return t * std::pow((po2(depth) - 0.5) / 0.5, 0.83); };
  const double leg = 3.0 / 9;
  const double cns = 100 * (30.0 / 300 + (1.0 / 9) / 300 + leg / 450 + leg / 570);
  EXPECT_NEAR(d.totals.cns, cns, 1e-9);
  EXPECT_NEAR(d.totals.otu, otu(30, 10) + otu(1.0 / 9, 9) + otu(leg, 6) + otu(leg, 3) + otu(leg, 0), 1e-9);
  EXPECT_NEAR(d.totals.runtime, 30 + 10.0 / 9, 1e-9);
  EXPECT_NEAR(d.totals.tts, 10.0 / 9, 1e-9);
  // Gas at SAC 25 L/min at the surface: 30 min at 10 m, 1.11 min at the mean depth 5 m.
  ASSERT_EQ(d.totals.gas.size(), 1u);
  const double gas = 25 * 30 * (bar_per_m * 10 + 1.013) / 1.013 + 25 * 10.0 / 9 * (bar_per_m * 5 + 1.013) / 1.013;
  EXPECT_NEAR(d.totals.gas[0].litres, gas, 1e-9);
}

TEST(PlanCylinders, RuleOfThirdsReserve) {
  // The gas of 30 min at 10 m in fresh water (25 L/min x 30 min x 1.994 bar
  // / 1.013 bar = 1476 L, and 41 L on the way up: about 1.52 m3) from a
  // 12 L cylinder at 200 bar leaves about 74 bar, above the reserve of 66.7;
  // from a 10 L cylinder at 200 bar about 48 bar, below it.
  PlanInput in = single(10, 30, "50");
  in.settings.descent_rate = 0;
  in.settings.cylinders = {{mix("50"), 12, 200}};
  const DivePlan ok = only_dive(plan_from_levels(Environment::standard(), in));
  ASSERT_EQ(ok.totals.cylinders.size(), 1u);
  const double used = ok.totals.gas[0].litres;
  EXPECT_NEAR(ok.totals.cylinders[0].pressure_left, 200 - used / 12, 1e-9);
  EXPECT_NEAR(ok.totals.cylinders[0].reserve, 200.0 / 3, 1e-9);
  EXPECT_FALSE(ok.totals.cylinders[0].below_reserve);
  in.settings.cylinders = {{mix("50"), 10, 200}};
  const DivePlan low = only_dive(plan_from_levels(Environment::standard(), in));
  EXPECT_TRUE(low.totals.cylinders[0].below_reserve);
  bool warned = false;
  for (const Warning& w : low.warnings) warned = warned || w.code == WarningCode::CylinderReserve;
  EXPECT_TRUE(warned);
}

// The dive of the test above takes about 1.52 m3 of EAN50. A 3 L cylinder
// at 200 bar holds 600 L: it runs empty, used - 600 (about 920 L) short,
// said as litres missing, not as a negative pressure. Twice as long (about
// 3 m3) from two 10 L cylinders at 200 bar: each gives half, about 1.5 m3,
// and is left with about 200 - 1500 / 10 = 50 bar, below the reserve of
// 66.7: one warning line for each cylinder.
TEST(PlanCylinders, AnEmptyCylinderSaysHowMuchIsMissingAndEachCylinderWarns) {
  PlanInput in = single(10, 30, "50");
  in.settings.descent_rate = 0;
  in.settings.cylinders = {{mix("50"), 3, 200}};
  const DivePlan empty = only_dive(plan_from_levels(Environment::standard(), in));
  const double used = empty.totals.gas[0].litres;
  ASSERT_GT(used, 600.0);
  EXPECT_NEAR(empty.totals.cylinders[0].short_litres(), used - 600, 1e-9);
  ASSERT_EQ(empty.warnings.size(), 1u);
  EXPECT_EQ(empty.warnings[0].code, WarningCode::GasShort);
  EXPECT_NE(empty.warnings[0].text.find("runs empty: " + std::to_string(std::lround(used)) + " L needed"), std::string::npos)
      << empty.warnings[0].text;
  in.settings.cylinders = {{mix("50"), 10, 200}, {mix("50"), 10, 200}};
  in.dives[0].levels[0].runtime = 60;
  const DivePlan two = only_dive(plan_from_levels(Environment::standard(), in));
  int reserve_lines = 0;
  for (const Warning& w : two.warnings) reserve_lines += w.code == WarningCode::CylinderReserve;
  ASSERT_EQ(two.totals.cylinders.size(), 2u);
  EXPECT_TRUE(two.totals.cylinders[0].below_reserve && two.totals.cylinders[1].below_reserve);
  EXPECT_EQ(reserve_lines, 2);
}

TEST(PlanCylinders, TheGasOfAMixIsSharedByContent) {
  // Each cylinder gives its mix's gas in proportion to what it holds (water
  // volume x fill pressure): 12 L and 6 L of air at 200 bar give 2/3 and 1/3
  // of the air, the EAN50 cylinder all the EAN50, the oxygen cylinder (never
  // breathed) nothing; a thousand equal cylinders give a thousandth each.
  PlanInput in = single(40, 25, "air", {{mix("50"), GasRole::Deco, {}}});
  in.settings.cylinders = {{mix("air"), 12, 200}, {mix("50"), 7, 200}, {mix("air"), 6, 200}, {mix("O2"), 3, 200}};
  const DivePlan d = only_dive(plan_from_levels(Environment::standard(), in));
  ASSERT_EQ(d.totals.gas.size(), 2u);
  const double air = d.totals.gas[0].litres, ean50 = d.totals.gas[1].litres;
  ASSERT_EQ(d.totals.cylinders.size(), 4u);
  EXPECT_NEAR(d.totals.cylinders[0].used_litres, air * 2 / 3, 1e-9);
  EXPECT_NEAR(d.totals.cylinders[1].used_litres, ean50, 1e-9);
  EXPECT_NEAR(d.totals.cylinders[2].used_litres, air / 3, 1e-9);
  EXPECT_EQ(d.totals.cylinders[3].used_litres, 0);
  EXPECT_EQ(d.totals.cylinders[3].pressure_left, 200);
  in.settings.cylinders.assign(1000, {mix("air"), 10, 200});
  const DivePlan many = only_dive(plan_from_levels(Environment::standard(), in));
  ASSERT_EQ(many.totals.cylinders.size(), 1000u);
  for (const CylinderState& c : many.totals.cylinders) EXPECT_NEAR(c.used_litres, air / 1000, 1e-9);
}

bool has_warning(const DivePlan& d, WarningCode c) {
  for (const Warning& w : d.warnings)
    if (w.code == c) return true;
  return false;
}

TEST(PlanWarnings, EachRuleHasItsLine) {
  struct Case {
    const char* what;
    PlanInput in;
    WarningCode code;
    bool expected;
  };
  std::vector<Case> cases;
  cases.push_back({"air at 60 m: deeper than its MOD at 1.4 (56.7 m)", single(60, 15, "air"), WarningCode::Po2HighBottom, true});
  cases.push_back({"air at 50 m: within its MOD", single(50, 15, "air"), WarningCode::Po2HighBottom, false});
  cases.push_back({"21/35 from 70 m: the ascent starts deeper than its MOD at 1.6 (66 m)", single(70, 15, "21/35"),
                   WarningCode::Po2High, true});
  cases.push_back({"10/70 from the surface: pO2 0.10", single(90, 15, "10/70"), WarningCode::Hypoxic, true});
  cases.push_back({"10/70 with a travel gas", single(90, 15, "10/70", {{mix("21/35"), GasRole::Travel, 30.0}}), WarningCode::Hypoxic,
                   false});
  cases.push_back({"air at 40 m: END 40 m", single(40, 15, "air"), WarningCode::EndDeep, true});
  cases.push_back({"18/45 at 60 m: END 28 m", single(60, 15, "18/45"), WarningCode::EndDeep, false});
  cases.push_back({"15/45 to EAN36: N2 +24 points, He -45", single(60, 25, "15/45", {{mix("36"), GasRole::Deco, {}}}),
                   WarningCode::CounterDiffusion, true});
  cases.push_back({"18/45 to EAN50: N2 +13 points only", single(60, 25, "18/45", {{mix("50"), GasRole::Deco, {}}}),
                   WarningCode::CounterDiffusion, false});
  cases.push_back({"air to EAN50: no helium", single(40, 25, "air", {{mix("50"), GasRole::Deco, {}}}), WarningCode::CounterDiffusion, false});
  cases.push_back({"EAN50 at 20 m for 150 min: CNS above 80 %", single(20, 150, "50"), WarningCode::CnsHigh, true});
  cases.push_back({"air at 30 m for 25 min: CNS low", single(30, 25, "air"), WarningCode::CnsHigh, false});
  for (const Case& c : cases) {
    const PlanResult r = plan_from_levels(Environment::standard(), c.in);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.status.text;
    EXPECT_EQ(has_warning(r.dives[0], c.code), c.expected) << c.what;
    for (const Warning& w : r.dives[0].warnings) EXPECT_EQ(w.text.find('\n'), std::string::npos);
  }
}

const Warning* find_warning(const DivePlan& d, WarningCode c) {
  for (const Warning& w : d.warnings)
    if (w.code == c) return &w;
  return nullptr;
}

// 21/35 at 54 m and then at 70 m: one line per kind and gas, with the worst
// figure and its depth, not the first breach at 54 m. By hand, salt water
// 1030 kg/m3 at 1.01325 bar, 0.101008 bar/m: at 70 m 8.08384 bar.
//   density: (0.21 x 1.429 + 0.44 x 1.251 + 0.35 x 0.1786) g/L = 0.91304 g/L
//     at 1.01325 bar, x 8.08384 / 1.01325 = 7.284 g/L (at 54 m: 5.83);
//   END: 8.08384 x 0.65 = 5.25450 bar, (5.25450 - 1.01325) / 0.101008 = 41.99 m
//     (at 54 m: 31.59 m).
TEST(PlanWarnings, NameTheWorstBreachAndWhereItIs) {
  PlanInput in = single(54, 20, "21/35");
  in.dives[0].levels.push_back({70, 40});
  const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
  const Warning* density = find_warning(d, WarningCode::DensityHigh);
  const Warning* end = find_warning(d, WarningCode::EndDeep);
  ASSERT_NE(density, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_NEAR(*density->value, 7.284, 0.001);
  EXPECT_NEAR(*density->depth, 70, 1e-9);
  EXPECT_NE(density->text.find("7.3 g/L on 21/35 at 70 m"), std::string::npos) << density->text;
  EXPECT_NEAR(*end->value, 41.99, 0.01);
  EXPECT_NEAR(*end->depth, 70, 1e-9);
  EXPECT_EQ(end->text, "END 42 m on 21/35 at 70 m (above 30 m)");
  int density_lines = 0;
  for (const Warning& w : d.warnings) density_lines += w.code == WarningCode::DensityHigh;
  EXPECT_EQ(density_lines, 1);
}

// A figure never prints as if it were within the limit it passes. By hand,
// salt water at 1.01325 bar:
//   EAN32 at 30 m, 4.04350 bar: (0.32 x 1.429 + 0.68 x 1.251) g/L = 1.30796 g/L
//     x 4.04350 / 1.01325 = 5.2196 g/L, above 5.2 ("5.2" would read as on it);
//   15.7/40 at the surface: 0.157 x 1.01325 = 0.15908 bar, below 0.16;
//   air at 57 m, beyond its MOD at 1.4 of (1.4 / 0.21 - 1) x 10 = 56.67 m.
TEST(PlanWarnings, FiguresShowThemselvesBeyondTheirLimits) {
  const struct {
    const char* what;
    PlanInput in;
    WarningCode code;
    const char* text;
  } cases[] = {
      {"EAN32 at 30 m", single(30, 40, "32"), WarningCode::DensityHigh,
       "gas density 5.22 g/L on EAN32 at 30 m (above 5.2; 6.2 is the hard limit)"},
      {"15.7/40 from the surface", single(40, 20, "15.7/40"), WarningCode::Hypoxic, "hypoxic: pO2 0.159 bar on "},
      {"air at 57 m", single(57, 15, "air"), WarningCode::Po2HighBottom, " at 57.0 m (deeper than its MOD 56.7 m at 1.4 on the bottom)"},
  };
  for (const auto& c : cases) {
    const DivePlan d = only_dive(plan_from_levels(salt_water(), c.in));
    const Warning* w = find_warning(d, c.code);
    ASSERT_NE(w, nullptr) << c.what;
    EXPECT_NE(w->text.find(c.text), std::string::npos) << c.what << ": " << w->text;
  }
}

TEST(PlanRepetitive, ASecondDiveCarriesTheFirstDivesGas) {
  PlanInput one = single(40, 25, "air");
  PlanInput two = one;
  two.dives.push_back({60, {{40, 25}}});
  PlanInput rested = one;
  rested.dives.push_back({7 * 24 * 60, {{40, 25}}});
  const PlanResult first = plan_from_levels(Environment::standard(), one);
  const PlanResult short_interval = plan_from_levels(Environment::standard(), two);
  const PlanResult week = plan_from_levels(Environment::standard(), rested);
  ASSERT_EQ(short_interval.dives.size(), 2u);
  ASSERT_EQ(week.dives.size(), 2u);
  EXPECT_GT(short_interval.dives[1].totals.tts, first.dives[0].totals.tts);
  EXPECT_NEAR(week.dives[1].totals.tts, first.dives[0].totals.tts, 1e-6);
  // The NOAA clock decays with its 90-minute half-time at the surface.
  EXPECT_LT(week.dives[1].totals.cns, first.dives[0].totals.cns + 1e-6);
}

TEST(PlanLiveState, PlanAfterDEqualsThePlanFromLevels) {
  // As the D command does it: bookkeeping, the protocol's accounts, then the
  // compartments of the dive step.
  for (const auto& [depth, minutes] : std::vector<std::pair<double, double>>{{30, 40}, {45, 25}, {12, 60}}) {
    ProfileState st = start_state();
    st.DEPTH = depth;
    st.SEGTIME = minutes;
    st.MAXDEPTH = depth;
    st.DIVETIME = minutes;
    oxtox::account_step(st, oxtox::StepKind::Dive);
    tissue::dive_segment(st, st.BSAFE);

    PlanInput live;
    live.gases = {{mix_of(st), GasRole::Bottom, {}}};
    live.settings = plan_settings_from_state(st);
    PlanInput levels = live;
    levels.dives = {{0, {{depth, minutes}}}};
    levels.settings.descent_rate = 0;
    levels.program_start_tissues = true;

    const DivePlan a = only_dive(plan_from_state(st, live));
    const DivePlan b = only_dive(plan_from_levels(Environment::standard(), levels));
    ASSERT_EQ(b.segments.size(), a.segments.size() + 1) << depth;
    EXPECT_EQ(b.segments[0].kind, SegmentKind::Level);
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
      const Segment &x = a.segments[i], &y = b.segments[i + 1];
      EXPECT_EQ(x.kind, y.kind) << depth << " segment " << i;
      EXPECT_EQ(x.depth, y.depth);
      EXPECT_EQ(x.duration, y.duration);
      EXPECT_EQ(x.runtime, y.runtime);
      EXPECT_EQ(x.ceiling, y.ceiling);
    }
    EXPECT_EQ(a.totals.runtime, b.totals.runtime);
    EXPECT_EQ(a.totals.tts, b.totals.tts);
    EXPECT_EQ(a.totals.cns, b.totals.cns);
    EXPECT_EQ(a.totals.otu, b.totals.otu);
  }
}

TEST(PlanErrors, InputThatCannotBePlanned) {
  struct Case {
    const char* what;
    PlanInput in;
  };
  std::vector<Case> cases;
  PlanInput none = single(30, 20, "air");
  none.gases.clear();
  cases.push_back({"no bottom gas", none});
  PlanInput late = single(60, 2, "air");
  cases.push_back({"the level's run time is over before the depth is reached", late});
  PlanInput gf = single(30, 20, "air");
  gf.settings.gf_lo = 0.9;
  gf.settings.gf_hi = 0.5;
  cases.push_back({"GF low above GF high", gf});
  PlanInput vpm = single(30, 20, "air");
  vpm.settings.model = Model::Vpmb;
  vpm.settings.conservatism = 5;
  cases.push_back({"a VPM-B conservatism beyond +4", vpm});
  PlanInput empty;
  empty.gases = {{mix("air"), GasRole::Bottom, {}}};
  cases.push_back({"no levels", empty});
  cases.push_back({"a level deeper than any stop grid holds", single(1e10, 20, "air")});
  for (const Case& c : cases) {
    const PlanResult r = plan_from_levels(Environment::standard(), c.in);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_TRUE(r.dives.empty()) << c.what;
  }
}

// A travel, deco or bailout gas that cannot be breathed at its own switch
// depth is refused, for every front end; on the MOD the gas is planned.
// By hand (MOD = (pO2 / fO2 - 1) x 10 m): EAN50 at 1.6 bar 22 m, at 1.4 bar
// (a travel gas) 18 m; 10/70 at 3 m of salt water 0.1 x (1.01325 + 3 x
// 0.101008) = 0.132 bar, below 0.16.
TEST(PlanErrors, AGasThatCannotBeBreathedAtItsSwitchDepth) {
  const Gas ean50_30{mix("50"), GasRole::Deco, 30.0};
  const struct {
    const char* what;
    PlanInput in;
    const char* refusal;  // nullptr: planned
  } cases[] = {
      {"deco EAN50 at 30 m", single(45, 30, "21/35", {ean50_30}),
       "deco gas EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar"},
      {"deco EAN50 at 22 m, its MOD", single(45, 30, "21/35", {{mix("50"), GasRole::Deco, 22.0}}), nullptr},
      {"travel EAN50 at 21 m", single(45, 30, "21/35", {{mix("50"), GasRole::Travel, 21.0}}),
       "travel gas EAN50 cannot be breathed at its switch depth 21 m: deeper than its MOD 18 m at 1.4 bar"},
      {"travel EAN50 by the MOD rule", single(45, 30, "21/35", {{mix("50"), GasRole::Travel, {}}}), nullptr},
      {"deco 10/70 at 3 m", single(90, 20, "10/70", {{mix("10/70"), GasRole::Deco, 3.0}}),
       "deco gas 10/70 cannot be breathed at its switch depth 3 m (pO2 0.13 bar, below 0.16 bar)"},
      {"bailout EAN50 at 30 m", test::rebreather({{45, 30}}, "21/35", test::constant_setpoint(1.3), {ean50_30}),
       "bailout gas EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar"},
      {"bailout EAN50 by the MOD rule", test::rebreather({{45, 30}}, "21/35", test::constant_setpoint(1.3), {{mix("50"), GasRole::Bailout, {}}}),
       nullptr},
  };
  for (const auto& c : cases) {
    const PlanResult r = plan_from_levels(salt_water(), c.in);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.status.text;
      continue;
    }
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.status.text, c.refusal) << c.what;
  }
  // Continuing a dive walked at the prompt: the same refusal.
  ProfileState st = start_state();
  st.DEPTH = st.MAXDEPTH = 45;
  PlanInput live;
  live.gases = {{mix_of(st), GasRole::Bottom, {}}, ean50_30};
  live.settings = plan_settings_from_state(st);
  EXPECT_EQ(plan_from_state(st, live).status.text,
            "deco gas EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar");
}

// A live dive at 1E10 m (D takes any depth) or with tensions made infinite by
// a negative time is refused at once; the ascent was a stop grid of billions.
TEST(PlanErrors, LiveStatesThatCannotBePlanned) {
  for (const bool deep : {true, false}) {
    ProfileState st = start_state();
    st.DEPTH = deep ? 1e10 : 30;
    st.MAXDEPTH = st.DEPTH;
    if (!deep) st.PN2[3] = std::numeric_limits<double>::infinity();
    PlanInput live;
    live.gases = {{mix_of(st), GasRole::Bottom, {}}};
    live.settings = plan_settings_from_state(st);
    const PlanResult r = plan_from_state(st, live);
    EXPECT_FALSE(r.ok()) << deep;
    EXPECT_TRUE(r.dives.empty()) << deep;
  }
}

}  // namespace
}  // namespace kelp::plan
