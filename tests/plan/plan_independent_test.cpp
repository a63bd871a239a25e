// Plans checked against numbers the program did not make: Buehlmann plans
// with gradient factors against the tests' own small ZH-L16 model
// (support/zhl16_replay.hpp), which plans the same dive by the stop rules of
// docs/plan.md, and whose replay of the engine's segments finds no segment end
// above the ceiling; and a VPM-B plan at conservatism +2 against the bubble
// model driven directly with the radii of +2 worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "support/plan_replay.hpp"
#include "support/zhl16_replay.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {
namespace {

using test::zhl16::DecoGas;
using test::zhl16::Environment;
using test::zhl16::Gas;
using test::zhl16::DiveSetup;

const Gas kAir = test::zhl16::mix(0.21, 0.0);
const Gas kEan32 = test::zhl16::mix(0.32, 0.0);
const Gas kEan50 = test::zhl16::mix(0.50, 0.0);
const Gas kOxygen = test::zhl16::mix(1.0, 0.0);
const Gas kTrimix1845 = test::zhl16::mix(0.18, 0.45);
const Gas kTrimix2135 = test::zhl16::mix(0.21, 0.35);
const Gas kTrimix1555 = test::zhl16::mix(0.15, 0.55);

struct Case {
  std::string name;
  DiveSetup setup;
  Environment env;
};

std::vector<Case> gf_cases() {
  std::vector<Case> cases;
  auto add = [&](std::string name, std::vector<test::zhl16::Level> levels, Gas bottom, std::vector<DecoGas> deco,
                 double lo, double hi) -> Case& {
    DiveSetup p;
    p.levels = std::move(levels);
    p.bottom = bottom;
    p.deco = std::move(deco);
    p.gf_lo = lo;
    p.gf_hi = hi;
    cases.push_back({std::move(name), p, Environment{}});
    return cases.back();
  };
  add("air 40 m to 30 min, GF 30/85", {{40, 30}}, kAir, {}, 0.30, 0.85);
  add("air 40 m to 30 min, GF 50/80", {{40, 30}}, kAir, {}, 0.50, 0.80);
  add("EAN32 30 m to 50 min, EAN50, GF 50/80", {{30, 50}}, kEan32, {{kEan50, 21}}, 0.50, 0.80);
  add("trimix 18/45 60 m to 25 min, EAN50 and O2, GF 30/85", {{60, 25}}, kTrimix1845, {{kEan50, 21}, {kOxygen, 6}},
      0.30, 0.85);
  Case& multi = add("trimix 21/35 45, 30 and 21 m, EAN50 and O2, GF 50/80, last stop 6 m, 3 m/min from 6 m",
                    {{45, 20}, {30, 35}, {21, 45}}, kTrimix2135, {{kEan50, 21}, {kOxygen, 6}}, 0.50, 0.80);
  multi.setup.last_stop = 6;
  multi.setup.ascent_rate_shallow = 3;
  Case& salt = add("trimix 15/55 75 m to 22 min in salt water at 1.0 bar, EAN50 and O2, GF 30/85", {{75, 22}},
                   kTrimix1555, {{kEan50, 21}, {kOxygen, 6}}, 0.30, 0.85);
  salt.env.density = 1030;
  salt.env.air_pressure = 1.0;
  salt.setup.ascent_rate = 10;
  return cases;
}

DivePlan engine_plan(const Case& c) {
  const PlanResult r = plan_from_levels(test::engine_environment(c.env), test::engine_input(c.setup));
  EXPECT_TRUE(r.ok()) << c.name << ": " << r.status.text;
  EXPECT_EQ(r.dives.size(), 1u) << c.name;
  return r.dives.empty() ? DivePlan{} : r.dives[0];
}

TEST(PlanIndependentGf, StopsAndRunTimesAsTheModelPlansThem) {
  for (const Case& c : gf_cases()) {
    const test::zhl16::Schedule want = test::zhl16::plan(c.setup, c.env, test::zhl16::rested(c.env));
    ASSERT_TRUE(want.ok) << c.name;
    ASSERT_FALSE(want.stops.empty()) << c.name << ": a plan without stops pins nothing";
    const DivePlan got = engine_plan(c);
    std::vector<const Segment*> stops;
    for (const Segment& s : got.segments)
      if (s.kind == SegmentKind::Stop) stops.push_back(&s);
    auto listing = [&] {
      std::string t = "\n  engine:";
      for (const Segment& s : got.segments)
        t += " " + std::string(kind_name(s.kind)) + "@" + std::to_string(s.depth) + "/" + std::to_string(s.runtime);
      t += "\n  model:";
      for (const auto& s : want.stops) t += " " + std::to_string(s.depth) + "/" + std::to_string(s.runtime);
      return t;
    };
    ASSERT_EQ(stops.size(), want.stops.size()) << c.name << listing();
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_NEAR(stops[i]->depth, want.stops[i].depth, 1e-9) << c.name << ", stop " << i + 1;
      EXPECT_NEAR(stops[i]->runtime, want.stops[i].runtime, 1e-9) << c.name << ", stop at " << want.stops[i].depth;
      EXPECT_NEAR(stops[i]->gas.fo2, want.stops[i].o2, 1e-9) << c.name << ", stop at " << want.stops[i].depth;
    }
    EXPECT_NEAR(got.totals.runtime, want.runtime, 1e-9) << c.name;

    // The factors shape these plans: plain Buehlmann would surface earlier,
    // so a plan that ignored them could not pass the checks above.
    DiveSetup plain = c.setup;
    plain.gf_lo = plain.gf_hi = 1.0;
    const test::zhl16::Schedule buehlmann = test::zhl16::plan(plain, c.env, test::zhl16::rested(c.env));
    EXPECT_LT(buehlmann.runtime + 1.0, want.runtime) << c.name;
  }
}

TEST(PlanIndependentGf, ReplayFindsNoPointAboveTheCeiling) {
  for (const Case& c : gf_cases()) {
    const DivePlan got = engine_plan(c);
    const test::zhl16::Schedule model = test::zhl16::plan(c.setup, c.env, test::zhl16::rested(c.env));
    const test::zhl16::Excess e = test::zhl16::replay(test::model_segments(got), c.setup, c.env,
                                                      test::zhl16::rested(c.env), model.first_stop);
    EXPECT_LE(e.at_ends, 1e-9) << c.name << ": " << e.end_depth << " m at run time " << e.end_runtime;
    EXPECT_LE(e.inside_moves, 1e-9) << c.name << ": " << e.move_depth << " m at run time " << e.move_runtime;
    EXPECT_LT(e.move_time_error, 1e-9) << c.name;
    EXPECT_NEAR(e.runtime, got.totals.runtime, 1e-9) << c.name;
  }
}

// VPM-B: 80 m until run time 30 on trimix 15/45 after a 23 m/min descent,
// EAN36 from 33 m and oxygen from 6 m, 10 m/min and 3 m/min from 6 m, in the
// model's reference water (1.0 bar, 0.1 bar per metre).
TEST(PlanIndependentVpmb, ConservatismTwoIsTheModelWithRadiiTimesOnePointOneTwo) {
  const Environment water{1.0, 10000.0 / 9.80665, 9.80665};
  PlanInput in;
  in.dives = {{0, {{80, 30}}}};
  in.gases = {{Mix::of(0.15, 0.45), GasRole::Bottom, {}},
              {Mix::of(0.36, 0), GasRole::Deco, 33.0},
              {Mix::of(1.0, 0), GasRole::Deco, 6.0}};
  in.settings.model = Model::Vpmb;
  in.settings.conservatism = 2;
  in.settings.descent_rate = 23;
  in.settings.ascent_rate = 10;
  in.settings.ascent_rate_shallow = 3;
  const PlanResult r = plan_from_levels(test::engine_environment(water), in);
  ASSERT_TRUE(r.ok()) << r.status.text;
  ASSERT_EQ(r.dives.size(), 1u);

  // +2 multiplies the base radii, 0.55 and 0.45 micron, by 1.12.
  auto kernel = [](double n2, double he) {
    vpmb::Settings s;
    s.radius_n2 = n2;
    s.radius_he = he;
    const vpmb::Environment env{1.0, 0.1};
    vpmb::Diver d = vpmb::surface_diver(s, env);
    return vpmb::plan_dive(d, {vpmb::Leg::change(0, 80, 23, 0), vpmb::Leg::stay_until(80, 30, 0)},
                           {{80, 0, 10, 3}, {33, 1, 10, 3}, {6, 2, 3, 3}},
                           {{0.15, 0.45, 0.40}, {0.36, 0.0, 0.64}, {1.0, 0.0, 0.0}}, env, s);
  };
  const vpmb::Schedule want = kernel(0.616, 0.504);
  const vpmb::Schedule plain = kernel(0.55, 0.45);
  ASSERT_TRUE(want.status.ok() && plain.status.ok()) << want.status.text << plain.status.text;
  ASSERT_GT(want.surface_time, plain.surface_time + 1.0) << "+2 and +0 must be told apart";

  std::vector<const Segment*> stops;
  for (const Segment& s : r.dives[0].segments)
    if (s.kind == SegmentKind::Stop) stops.push_back(&s);
  std::vector<const Segment*> rows;
  for (const Segment& row : want.rows)
    if (row.kind == SegmentKind::Stop) rows.push_back(&row);
  ASSERT_EQ(stops.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NEAR(stops[i]->depth, rows[i]->depth, 1e-9) << "stop " << i + 1;
    EXPECT_NEAR(stops[i]->runtime, rows[i]->runtime, 1e-9) << "stop at " << rows[i]->depth;
  }
  EXPECT_NEAR(r.dives[0].totals.runtime, want.surface_time, 1e-6);
}

}  // namespace
}  // namespace kelp::plan
