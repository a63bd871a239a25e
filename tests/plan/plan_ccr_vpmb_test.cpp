// Rebreather plans with the VPM-B model: a loop that is pure diluent against
// open circuit on the diluent, the loop against open circuit and against the
// Buehlmann loop, the deco setpoint in the model's schedule, and the VPM-B
// bailout from the worst point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "support/plan_inputs.hpp"

namespace kelp::plan {
namespace {

using test::mix;
using test::only_dive;
using test::salt_water;

PlanInput vpm_ccr(std::vector<Level> levels, const char* diluent, Setpoints sp, std::vector<Gas> bailout = {}) {
  return test::rebreather(std::move(levels), diluent, sp, std::move(bailout), Model::Vpmb);
}
Setpoints constant(double sp) { return test::constant_setpoint(sp); }

PlanInput open_circuit(std::vector<Level> levels, const char* bottom) {
  PlanInput in;
  in.dives = {{0, std::move(levels)}};
  in.gases = {{mix(bottom), GasRole::Bottom, {}}};
  in.settings.model = Model::Vpmb;
  return in;
}

int stops(const DivePlan& d) {
  return static_cast<int>(std::count_if(d.segments.begin(), d.segments.end(),
                                        [](const Segment& s) { return s.kind == SegmentKind::Stop; }));
}

// A setpoint of 0.16 bar is below what these diluents give at every depth
// (0.21 x the alveolar pressure at the surface is already 0.20 bar): the
// loop is pure diluent, and the bubble model must come out with the very
// schedule of open circuit on the diluent, the descent's crushing included.
TEST(PlanCcrVpmb, LoopOfPureDiluentIsOpenCircuitOnTheDiluent) {
  const std::vector<std::vector<Level>> dives = {{{45, 25}, {30, 40}}, {{60, 20}}, {{30, 45}}};
  for (const char* diluent : {"air", "21/35", "25/40"}) {
    for (const std::vector<Level>& levels : dives) {
      const std::string what = std::string(diluent) + " to " + std::to_string(levels.front().depth);
      const DivePlan a = only_dive(plan_from_levels(salt_water(), vpm_ccr(levels, diluent, constant(0.16))));
      const DivePlan b = only_dive(plan_from_levels(salt_water(), open_circuit(levels, diluent)));
      ASSERT_GT(stops(b), 0) << what;
      ASSERT_EQ(a.segments.size(), b.segments.size()) << what;
      for (std::size_t i = 0; i < a.segments.size(); ++i) {
        EXPECT_EQ(a.segments[i].kind, b.segments[i].kind) << what << " row " << i;
        EXPECT_EQ(a.segments[i].depth, b.segments[i].depth) << what << " row " << i;
        EXPECT_EQ(a.segments[i].runtime, b.segments[i].runtime) << what << " row " << i;
        EXPECT_EQ(a.segments[i].ceiling, b.segments[i].ceiling) << what << " row " << i;
      }
      EXPECT_EQ(a.totals.runtime, b.totals.runtime) << what;
    }
  }
}

// 45 m for 30 minutes (descent included) on 21/35 at a setpoint of 1.3. The
// loop breathes far less inert gas than open circuit on the diluent, so the
// VPM-B loop plan is shorter. Against the Buehlmann loop plans of the same
// dive at GF 50/80 and GF 100/100: no model is expected to agree with
// another, so this is only a sanity band, the range of the two run times
// with 30 % more room on either side (the shorter times 0.7, the longer
// times 1.3).
TEST(PlanCcrVpmb, LoopIsShorterThanOpenCircuitAndWithinTheBuehlmannBand) {
  const std::vector<Level> levels = {{45, 30}};
  const DivePlan loop = only_dive(plan_from_levels(salt_water(), vpm_ccr(levels, "21/35", constant(1.3))));
  const DivePlan open = only_dive(plan_from_levels(salt_water(), open_circuit(levels, "21/35")));
  EXPECT_LT(loop.totals.runtime, open.totals.runtime);
  EXPECT_LT(loop.totals.tts, open.totals.tts);

  auto buehlmann = [&](double lo, double hi) {
    PlanInput in = vpm_ccr(levels, "21/35", constant(1.3));
    in.settings.model = Model::Buehlmann;
    in.settings.gf_lo = lo;
    in.settings.gf_hi = hi;
    return only_dive(plan_from_levels(salt_water(), in)).totals.runtime;
  };
  const double shortest = buehlmann(1.0, 1.0), longest = buehlmann(0.5, 0.8);
  ASSERT_LE(shortest, longest);
  EXPECT_GE(loop.totals.runtime, 0.7 * shortest);
  EXPECT_LE(loop.totals.runtime, 1.3 * longest);
  // Every row on the loop names its setpoint.
  for (const Segment& s : loop.segments) EXPECT_TRUE(s.setpoint);
}

// A deco setpoint of 1.6 from 6 m: the model's schedule takes it on the stop
// at 6 m as the plan does (a switch row there), the stops above breathe it,
// and more oxygen on the last stops never lengthens the ascent.
TEST(PlanCcrVpmb, DecoSetpointFromItsDepthOnTheWayUp) {
  const std::vector<Level> levels = {{50, 35}};
  const DivePlan plain = only_dive(plan_from_levels(salt_water(), vpm_ccr(levels, "18/45", {0.7, 1.2, 10, {}, 0})));
  const DivePlan deco = only_dive(plan_from_levels(salt_water(), vpm_ccr(levels, "18/45", {0.7, 1.2, 10, 1.6, 6})));
  ASSERT_GT(stops(plain), 0);
  EXPECT_LE(deco.totals.runtime, plain.totals.runtime);
  bool switched = false;
  for (const Segment& s : deco.segments) {
    ASSERT_TRUE(s.setpoint);
    if (s.kind == SegmentKind::Switch && *s.setpoint == 1.6) {
      EXPECT_DOUBLE_EQ(s.depth, 6);
      switched = true;
    }
    if (s.kind == SegmentKind::Stop) {
      EXPECT_DOUBLE_EQ(*s.setpoint, s.depth <= 6 ? 1.6 : 1.2) << s.depth;
    }
  }
  EXPECT_TRUE(switched);
}

PlanInput deep_vpm_ccr(int conservatism) {
  PlanInput in = vpm_ccr({{60, 25}, {40, 40}}, "10/50", {0.7, 1.3, 20, {}, 0},
                         {{mix("18/45"), GasRole::Bailout, {}}, {mix("50"), GasRole::Bailout, 21.0},
                          {mix("O2"), GasRole::Bailout, 6.0}});
  in.settings.conservatism = conservatism;
  return in;
}

double bailout_minutes(const DivePlan& d) {
  EXPECT_TRUE(d.bailout);
  return d.bailout ? d.bailout->totals.runtime - d.bailout->from_runtime : 0;
}

// The VPM-B bailout starts at the end of a level, breathes open circuit all
// the way up and stops on its way; a higher conservatism (larger nuclei)
// never shortens it.
TEST(PlanCcrVpmb, BailoutFromTheWorstPointIsVpmbOnOpenCircuit) {
  double previous = 0;
  for (int level = 0; level <= 4; ++level) {
    const DivePlan d = only_dive(plan_from_levels(salt_water(), deep_vpm_ccr(level)));
    ASSERT_TRUE(d.bailout) << level;
    const BailoutPlan& b = *d.bailout;
    EXPECT_TRUE(b.from_runtime == 25 || b.from_runtime == 40) << b.from_runtime;
    ASSERT_FALSE(b.segments.empty());
    int bailout_stops = 0;
    for (const Segment& s : b.segments) {
      EXPECT_FALSE(s.setpoint) << "the bailout breathes no loop";
      bailout_stops += s.kind == SegmentKind::Stop;
    }
    EXPECT_GT(bailout_stops, 0);
    const double minutes = bailout_minutes(d);
    EXPECT_GE(minutes, previous) << "conservatism +" << level;
    previous = minutes;
  }
}

// The bailout's bubble model knows the dive on the loop: a loop of pure
// diluent bailing out onto the diluent itself with no problem time is the
// open-circuit dive on the diluent, and its bailout ascent must be the
// open-circuit plan's ascent, to the minute (the model's own tensions, and
// the bubbles crushed by the descent at its rate, not by a jump to the
// deepest depth with the tensions of the end).
TEST(PlanCcrVpmb, BailoutKnowsTheCrushingOfTheDiveOnTheLoop) {
  for (const char* diluent : {"air", "21/35"}) {
    const std::vector<Level> levels = {{45, 30}};
    PlanInput in = vpm_ccr(levels, diluent, constant(0.16), {{mix(diluent), GasRole::Bailout, {}}});
    in.settings.ccr->problem_time = 0;
    const DivePlan loop = only_dive(plan_from_levels(salt_water(), in));
    const DivePlan open = only_dive(plan_from_levels(salt_water(), open_circuit(levels, diluent)));
    ASSERT_TRUE(loop.bailout) << diluent;
    EXPECT_DOUBLE_EQ(loop.bailout->from_runtime, 30);
    EXPECT_EQ(loop.bailout->totals.runtime, open.totals.runtime) << diluent;
  }
}

// With VPM-B the bailout is planned by VPM-B, not by the gradient factors:
// the same dive planned with Buehlmann has another bailout ascent.
TEST(PlanCcrVpmb, BailoutIsPlannedByTheBubbleModel) {
  const DivePlan d = only_dive(plan_from_levels(salt_water(), deep_vpm_ccr(2)));
  ASSERT_TRUE(d.bailout);
  PlanInput gf = deep_vpm_ccr(2);
  gf.settings.model = Model::Buehlmann;
  const DivePlan g = only_dive(plan_from_levels(salt_water(), gf));
  ASSERT_TRUE(g.bailout);
  bool differs = d.bailout->segments.size() != g.bailout->segments.size();
  for (std::size_t i = 0; !differs && i < d.bailout->segments.size(); ++i)
    differs = d.bailout->segments[i].runtime != g.bailout->segments[i].runtime;
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kelp::plan
