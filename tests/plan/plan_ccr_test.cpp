// Rebreather plans: the loop's inspired pressures against open circuit on the
// diluent, a published closed-circuit reference dive, the gas a loop uses
// worked out by hand, and the open-circuit bailout from the worst point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "support/plan_inputs.hpp"

namespace kelp::plan {
namespace {

using test::mix;
using test::only_dive;
using test::salt_water;

// A rebreather dive on diluent `diluent` with the levels given.
PlanInput ccr(std::vector<Level> levels, const char* diluent, Setpoints sp, std::vector<Gas> bailout = {}) {
  return test::rebreather(std::move(levels), diluent, sp, std::move(bailout));
}
Setpoints constant(double sp) { return test::constant_setpoint(sp); }

double litres_of(const Totals& t, const Mix& m) {
  for (const GasUse& g : t.gas)
    if (dive::same_mix(g.mix, m)) return g.litres;
  return 0;
}

// 30 m for 30 minutes with the descent, 5 m/min down and up, air diluent,
// setpoint 0.7 on the way down and 1.2 from the bottom on, GF 30/70, sea
// water at 1.01325 bar, 3 m stops to a last stop at 3 m: two independent
// planners give 39 minutes and a third 40.
TEST(PlanCcr, PublishedThirtyMetreDiveRunsThirtyNineMinutes) {
  PlanInput in = ccr({{30, 30}}, "air", {0.7, 1.2, 30, {}, 0});
  in.settings.descent_rate = in.settings.ascent_rate = 5;
  in.settings.gf_lo = 0.30;
  in.settings.gf_hi = 0.70;
  const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
  EXPECT_NEAR(d.totals.runtime, 39, 2);
  // The setpoint changes at 30 m, and every row on the loop names its setpoint.
  ASSERT_FALSE(d.segments.empty());
  EXPECT_EQ(d.segments.front().kind, SegmentKind::Descent);
  EXPECT_DOUBLE_EQ(d.segments.front().setpoint.value_or(0), 0.7);
  for (const Segment& s : d.segments) {
    ASSERT_TRUE(s.setpoint);
    if (s.kind == SegmentKind::Level) {
      EXPECT_DOUBLE_EQ(*s.setpoint, 1.2);
      EXPECT_NEAR(s.po2, 1.2, 1e-12);
    }
  }
}

// A setpoint below what the diluent gives at every depth: the loop is pure
// diluent (a flush), and the compartments load exactly as on open circuit.
TEST(PlanCcr, LoopAtTheDiluentsOwnOxygenLoadsAsOpenCircuit) {
  for (const char* diluent : {"air", "21/35", "18/45"}) {
    PlanInput loop = ccr({{45, 25}, {30, 40}}, diluent, constant(0.16));
    PlanInput open;
    open.dives = loop.dives;
    open.gases = {{mix(diluent), GasRole::Bottom, {}}};
    loop.settings.gf_lo = open.settings.gf_lo = 0.4;
    loop.settings.gf_hi = open.settings.gf_hi = 0.8;
    const DivePlan a = only_dive(plan_from_levels(salt_water(), loop));
    const DivePlan b = only_dive(plan_from_levels(salt_water(), open));
    ASSERT_EQ(a.segments.size(), b.segments.size()) << diluent;
    for (std::size_t i = 0; i < a.segments.size(); ++i) {
      EXPECT_EQ(a.segments[i].kind, b.segments[i].kind) << diluent << " row " << i;
      EXPECT_NEAR(a.segments[i].runtime, b.segments[i].runtime, 1e-9) << diluent << " row " << i;
      EXPECT_NEAR(a.segments[i].ceiling, b.segments[i].ceiling, 1e-9) << diluent << " row " << i;
      EXPECT_NEAR(a.segments[i].po2, b.segments[i].po2, 1e-9) << diluent << " row " << i;
    }
    EXPECT_NEAR(a.totals.cns, b.totals.cns, 1e-9) << diluent;
    EXPECT_NEAR(a.totals.otu, b.totals.otu, 1e-9) << diluent;
  }
}

// Oxygen: 0.8 L/min for every minute on the loop. Diluent: 6 L of loop for
// each bar the pressure rises, at the surface's pressure; 30 m of water at
// 1030 kg/m3 are 30 * 1030 * 9.80665e-5 = 3.0303 bar, so 6 * 3.0303 /
// 1.01325 = 17.944 L.
TEST(PlanCcr, LoopGasIsMetabolicOxygenAndDiluentForTheDescent) {
  PlanInput in = ccr({{30, 20}}, "air", constant(1.3));
  in.settings.descent_rate = 10;
  const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
  EXPECT_NEAR(litres_of(d.totals, Mix::oxygen()), 0.8 * d.totals.runtime, 1e-9);
  EXPECT_NEAR(litres_of(d.totals, mix("air")), 6 * 30 * 1030 * 9.80665e-5 / 1.01325, 1e-6);
}

// The CNS clock on the loop counts the setpoint: 20 min at 1.3 bar against
// the 180-minute single-exposure limit at 1.3 is 11.1 %; the descent and
// ascent add a little at lower pressures.
TEST(PlanCcr, OxygenClockCountsTheSetpoint) {
  PlanInput in = ccr({{20, 22}}, "air", constant(1.3));
  in.settings.descent_rate = 10;
  const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
  EXPECT_GT(d.totals.cns, 20.0 / 180 * 100);
  EXPECT_LT(d.totals.cns, 22.0 / 180 * 100 + 1.5);
}

PlanInput deep_ccr(double level_runtime) {
  PlanInput in = ccr({{60, level_runtime}}, "10/50", {0.7, 1.3, 20, {}, 0},
                     {{mix("18/45"), GasRole::Bailout, {}}, {mix("50"), GasRole::Bailout, 21.0}, {mix("O2"), GasRole::Bailout, 6.0}});
  in.settings.gf_lo = 0.4;
  in.settings.gf_hi = 0.8;
  return in;
}

double bailout_minutes(const DivePlan d) {
  EXPECT_TRUE(d.bailout);
  return d.bailout ? d.bailout->totals.runtime - d.bailout->from_runtime : 0;
}

TEST(PlanCcrBailout, LowerGradientFactorsNeverShortenTheBailout) {
  double previous = 0;
  for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{{0.8, 0.95}, {0.5, 0.8}, {0.3, 0.7}, {0.2, 0.6}}) {
    PlanInput in = deep_ccr(30);
    in.settings.ccr->bailout_gf_lo = lo;
    in.settings.ccr->bailout_gf_hi = hi;
    const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
    const double minutes = bailout_minutes(d);
    EXPECT_GE(minutes, previous) << "GF " << lo << "/" << hi;
    previous = minutes;
  }
}

TEST(PlanCcrBailout, LaterPointOnALevelNeverNeedsLess) {
  double previous = 0;
  for (const double runtime : {15.0, 20.0, 25.0, 30.0, 40.0}) {
    const DivePlan d = only_dive(plan_from_levels(salt_water(), deep_ccr(runtime)));
    ASSERT_TRUE(d.bailout);
    EXPECT_NEAR(d.bailout->from_runtime, runtime, 1e-9);
    EXPECT_DOUBLE_EQ(d.bailout->from_depth, 60);
    EXPECT_GE(bailout_minutes(d), previous) << runtime;
    previous = bailout_minutes(d);
  }
}

// The bailout starts with the problem-solving minute at depth on the richest
// bailout gas allowed there, ascends on the bailout gases at its own SAC, and
// never breathes the loop.
TEST(PlanCcrBailout, StartsWithTheProblemMinuteOnOpenCircuit) {
  const DivePlan d = only_dive(plan_from_levels(salt_water(), deep_ccr(30)));
  ASSERT_TRUE(d.bailout);
  const BailoutPlan& b = *d.bailout;
  ASSERT_FALSE(b.segments.empty());
  EXPECT_EQ(b.segments.front().kind, SegmentKind::Level);
  EXPECT_NEAR(b.segments.front().runtime, 31, 1e-9);
  EXPECT_TRUE(dive::same_mix(b.segments.front().gas, mix("18/45")));
  bool oxygen = false;
  for (const Segment& s : b.segments) {
    EXPECT_FALSE(s.setpoint);
    if (s.kind == SegmentKind::Stop && s.depth <= 6) oxygen = oxygen || dive::same_mix(s.gas, Mix::oxygen());
  }
  EXPECT_TRUE(oxygen);
  // 18/45 for one minute at 60 m at twice 25 L/min: 50 * 7.075 / 1.01325 L and then some on the way up.
  const double pamb60 = 1.01325 + 60 * 1030 * 9.80665e-5;
  EXPECT_GT(litres_of(b.totals, mix("18/45")), 50 * pamb60 / 1.01325);
  EXPECT_GT(b.totals.runtime, d.totals.runtime - d.totals.tts);
}

// The worst point of a two-level dive is the end of one of its levels, and
// no other level end needs a longer bailout.
TEST(PlanCcrBailout, WorstPointIsTheLevelEndWithTheLongestAscent) {
  PlanInput two = deep_ccr(20);
  two.dives[0].levels.push_back({40, 45});
  const DivePlan d = only_dive(plan_from_levels(salt_water(), two));
  ASSERT_TRUE(d.bailout);
  const DivePlan first = only_dive(plan_from_levels(salt_water(), deep_ccr(20)));
  PlanInput at_second = two;
  const DivePlan whole = only_dive(plan_from_levels(salt_water(), at_second));
  EXPECT_TRUE(d.bailout->from_runtime == 20 || d.bailout->from_runtime == 45);
  EXPECT_GE(bailout_minutes(d), bailout_minutes(first));
  EXPECT_DOUBLE_EQ(bailout_minutes(d), bailout_minutes(whole));
}

TEST(PlanCcrBailout, BailoutGasShortOfTheWorstPointIsWarned) {
  PlanInput in = deep_ccr(30);
  in.settings.cylinders = {{mix("18/45"), 24, 200}, {mix("50"), 11, 200}, {mix("O2"), 7, 200}};
  const DivePlan big = only_dive(plan_from_levels(salt_water(), in));
  in.settings.cylinders[0].litres = 7;  // 1400 L of 18/45: not enough from 60 m at 50 L/min
  const DivePlan small = only_dive(plan_from_levels(salt_water(), in));
  auto short_of = [](const DivePlan d, const Mix& m) {
    return d.bailout && std::any_of(d.bailout->warnings.begin(), d.bailout->warnings.end(), [&](const Warning& w) {
             return w.code == WarningCode::GasShort && w.gas && dive::same_mix(*w.gas, m);
           });
  };
  EXPECT_FALSE(short_of(big, mix("18/45")));
  EXPECT_TRUE(short_of(small, mix("18/45")));
  // With the rule of thirds a cylinder of 18/45 that holds the bailout's gas
  // but leaves 200 - 150 = 50 bar is below its reserve of 66.7 bar (the
  // bailout's 18/45 does not depend on the cylinder's size).
  ASSERT_TRUE(big.bailout && !big.bailout->totals.cylinders.empty());
  in.settings.cylinders[0].litres = big.bailout->totals.cylinders[0].used_litres / 150;
  in.settings.ccr->reserve = BailoutReserve::Thirds;
  const DivePlan thirds = only_dive(plan_from_levels(salt_water(), in));
  ASSERT_TRUE(thirds.bailout);
  EXPECT_NEAR(thirds.bailout->totals.cylinders[0].pressure_left, 50, 1e-6);
  EXPECT_TRUE(std::any_of(thirds.bailout->warnings.begin(), thirds.bailout->warnings.end(), [](const Warning& w) {
    return w.code == WarningCode::CylinderReserve && w.gas && dive::same_mix(*w.gas, mix("18/45"));
  }));
}

// The last stop holds on the loop as on open circuit, and a deco setpoint
// asked above it is taken at it, for either model: no stop shallower than
// the last stop, the switch to the deco setpoint on the last stop (a switch
// row only when the setpoint changes: 1.3 asked on a loop at 1.3 is none),
// the last stop breathed at it, and from there straight to the surface.
TEST(PlanCcr, DecoSetpointAboveTheLastStopIsTakenThere) {
  static const struct {
    double depth, runtime;
    const char* diluent;
    double last_stop, deco, asked;
  } cases[] = {{60, 30, "10/50", 6, 1.6, 3}, {40, 30, "21/35", 9, 1.3, 5}, {40, 30, "21/35", 9, 1.5, 5}};
  for (const Model model : {Model::Buehlmann, Model::Vpmb})
    for (const auto& c : cases) {
      PlanInput in = test::rebreather({{c.depth, c.runtime}}, c.diluent, {0.7, 1.3, 10, c.deco, c.asked}, {}, model);
      in.settings.last_stop = c.last_stop;
      const DivePlan d = only_dive(plan_from_levels(salt_water(), in));
      const std::string name = std::string(model == Model::Vpmb ? "VPM-B " : "Buehlmann ") + c.diluent + " " +
                               std::to_string(c.deco) + "@" + std::to_string(c.asked) + ", last stop " +
                               std::to_string(c.last_stop);
      int switches = 0;
      const Segment* last = nullptr;
      for (const Segment& s : d.segments) {
        if (s.kind == SegmentKind::Stop) {
          EXPECT_GE(s.depth, c.last_stop - 1e-9) << name;
          last = &s;
        }
        if (s.kind == SegmentKind::Switch && s.setpoint == c.deco && c.deco != 1.3) {
          EXPECT_DOUBLE_EQ(s.depth, c.last_stop) << name;
          ++switches;
        }
      }
      EXPECT_EQ(switches, c.deco != 1.3 ? 1 : 0) << name;
      ASSERT_NE(last, nullptr) << name;
      EXPECT_DOUBLE_EQ(last->depth, c.last_stop) << name;
      EXPECT_EQ(last->setpoint, c.deco) << name;
      EXPECT_EQ(&d.segments.back() - 1, last) << name;
      EXPECT_DOUBLE_EQ(d.segments.back().depth, 0.0) << name;
    }
}

TEST(PlanCcr, RefusesWhatALoopCannotDo) {
  PlanInput oc_gas = ccr({{30, 20}}, "air", constant(1.3));
  oc_gas.gases.push_back({mix("50"), GasRole::Deco, {}});
  PlanInput no_loop = ccr({{30, 20}}, "air", constant(1.3));
  no_loop.settings.ccr.reset();
  PlanInput setpoint = ccr({{30, 20}}, "air", constant(2.5));
  PlanInput level_gas = ccr({{30, 20, mix("32")}}, "air", constant(1.3));
  for (const PlanInput* in : {&oc_gas, &no_loop, &setpoint, &level_gas}) {
    const PlanResult r = plan_from_levels(salt_water(), *in);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status.code, StatusCode::InvalidInput);
  }
}

}  // namespace
}  // namespace kelp::plan
