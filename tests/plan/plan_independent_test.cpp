// Plans checked against numbers the program did not make: Buehlmann plans
// with gradient factors against the tests' own small ZH-L16 model
// (support/zhl16_replay.hpp), which plans the same dive by the stop rules of
// docs/plan.md; one table of plans (gradient factors and VPM-B, single and
// multi-level, repetitive, open circuit and on a rebreather's loop) replayed
// through that model, and through the bubble model's own ceiling for VPM-B,
// at every segment end and every half metre of every move; and a VPM-B plan
// at conservatism +2 against the bubble model driven directly with the radii
// of +2 worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "support/plan_replay.hpp"
#include "support/vpmb_ceiling_check.hpp"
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
const Gas kTrimix1050 = test::zhl16::mix(0.10, 0.50);

struct Case {
  std::string name;
  DiveSetup setup;
  Environment env;
  std::vector<test::RepeatDive> more = {};  // repetitive dives after the first
  std::optional<int> vpm_conservatism = {};  // VPM-B at this level, else gradient factors
  bool stops_between_levels = false;         // the plan must stop on the way to a shallower level
};

// A plan of the table: its levels, gases and gradient factors, in the
// test model's default water and air unless changed afterwards.
Case& add_case(std::vector<Case>& cases, std::string name, std::vector<test::zhl16::Level> levels, Gas bottom,
               std::vector<DecoGas> deco, double lo, double hi) {
  DiveSetup p;
  p.levels = std::move(levels);
  p.bottom = bottom;
  p.deco = std::move(deco);
  p.gf_lo = lo;
  p.gf_hi = hi;
  cases.push_back({std::move(name), p, Environment{}});
  return cases.back();
}

std::vector<Case> gf_cases() {
  std::vector<Case> cases;
  auto add = [&](std::string name, std::vector<test::zhl16::Level> levels, Gas bottom, std::vector<DecoGas> deco,
                 double lo, double hi) -> Case& {
    return add_case(cases, std::move(name), std::move(levels), bottom, std::move(deco), lo, hi);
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

// The reference water of the bubble model: 1.0 bar, exactly 0.1 bar per metre.
const Environment kReferenceWater{1.0, 10000.0 / 9.80665, 9.80665};

// The plans the replay walks: the gradient-factor plans above, and plans
// with levels going up, repetitive dives and VPM-B.
std::vector<Case> replay_cases() {
  std::vector<Case> cases = gf_cases();
  auto add = [&](std::string name, std::vector<test::zhl16::Level> levels, Gas bottom, std::vector<DecoGas> deco,
                 double lo, double hi) -> Case& {
    return add_case(cases, std::move(name), std::move(levels), bottom, std::move(deco), lo, hi);
  };
  auto vpm = [&](std::string name, std::vector<test::zhl16::Level> levels, Gas bottom, std::vector<DecoGas> deco,
                 int conservatism) -> Case& {
    Case& c = add(std::move(name), std::move(levels), bottom, std::move(deco), 1.0, 1.0);
    c.vpm_conservatism = conservatism;
    c.env.density = 1030;
    c.env.air_pressure = 1.01325;
    return c;
  };
  add("air 50 m to 40 min, then 3 m to 150 min, GF 30/85", {{50, 40}, {3, 150}}, kAir, {}, 0.30, 0.85)
      .stops_between_levels = true;
  add("trimix 18/45 60 m to 30 min, then 6 m to 75 min, EAN50 and O2, GF 30/85", {{60, 30}, {6, 75}}, kTrimix1845,
      {{kEan50, 21}, {kOxygen, 6}}, 0.30, 0.85)
      .stops_between_levels = true;
  add("air 30 m to 30 min, 60 min at the surface, air 30 m to 25 min, GF 40/85", {{30, 30}}, kAir, {}, 0.40, 0.85)
      .more = {{60, {{30, 25}}}};
  Case& rep = add("EAN32 35 m to 30 min, 45 min at the surface, 25 m to 40 min, EAN50, GF 50/80, 3 m/min from 6 m",
                  {{35, 30}}, kEan32, {{kEan50, 21}}, 0.50, 0.80);
  rep.more = {{45, {{25, 40}}}};
  rep.setup.ascent_rate_shallow = 3;

  Case& ref = vpm("VPM-B +0 trimix 15/45 80 m to 30 min, EAN36 and O2, reference water, 10 and 3 m/min", {{80, 30}},
                  test::zhl16::mix(0.15, 0.45), {{test::zhl16::mix(0.36, 0.0), 33}, {kOxygen, 6}}, 0);
  ref.env = kReferenceWater;
  ref.setup.descent_rate = 23;
  ref.setup.ascent_rate = 10;
  ref.setup.ascent_rate_shallow = 3;
  vpm("VPM-B +2 air 45 m to 25 min, then 12 m to 50 min, EAN50", {{45, 25}, {12, 50}}, kAir, {{kEan50, 21}}, 2)
      .stops_between_levels = true;
  vpm("VPM-B +1 EAN32 30 m to 40 min, 90 min at the surface, 30 m to 35 min, EAN50", {{30, 40}}, kEan32,
      {{kEan50, 21}}, 1)
      .more = {{90, {{30, 35}}}};
  vpm("VPM-B +0 trimix 21/35 60 m to 25 min, EAN50 and O2, last stop 6 m", {{60, 25}}, kTrimix2135,
      {{kEan50, 21}, {kOxygen, 6}}, 0)
      .setup.last_stop = 6;
  vpm("VPM-B +3 trimix 18/45 70 m to 20 min, then 40 m to 35 min, EAN50 and O2, 3 m/min from 6 m", {{70, 20}, {40, 35}},
      kTrimix1845, {{kEan50, 21}, {kOxygen, 6}}, 3)
      .setup.ascent_rate_shallow = 3;
  // A shallower level reached in the middle of the stops: its run time is
  // over on arrival (the ascent goes on from there), or it lasts while the
  // diver is still in the decompression zone.
  vpm("VPM-B +0 air 50 m to 30 min, then 5 m to 60 min (over before the stops end)", {{50, 30}, {5, 60}}, kAir, {}, 0);
  vpm("VPM-B +0 air 50 m to 30 min, then 5 m to 100 min", {{50, 30}, {5, 100}}, kAir, {}, 0);
  vpm("VPM-B +2 air 45 m to 25 min, then 21 m to 35 min, EAN50", {{45, 25}, {21, 35}}, kAir, {{kEan50, 21}}, 2);
  // Deep, shallow, deeper again.
  vpm("VPM-B +0 air 50 m to 25 min, 20 m to 40 min, then 40 m to 50 min", {{50, 25}, {20, 40}, {40, 50}}, kAir, {}, 0);
  vpm("VPM-B +1 trimix 21/35 60 m to 20 min, 21 m to 40 min, then 45 m to 50 min, EAN50 and O2",
      {{60, 20}, {21, 40}, {45, 50}}, kTrimix2135, {{kEan50, 21}, {kOxygen, 6}}, 1);
  // A last stop deeper than the model's own.
  vpm("VPM-B +0 EAN32 30 m to 40 min, last stop 9 m", {{30, 40}}, kEan32, {}, 0).setup.last_stop = 9;

  // Rebreather plans on the loop, with a deco setpoint: from its own depth,
  // and asked above the last stop (taken at the last stop).
  auto loop = [](Case& c, double deco, double deco_depth, double last_stop) -> Case& {
    c.setup.loop = test::zhl16::Loop{0.7, 1.3, 10, deco, deco_depth};
    c.setup.last_stop = last_stop;
    c.env.density = 1030;
    c.env.air_pressure = 1.01325;
    return c;
  };
  loop(add("CCR 10/50 60 m to 30 min, 0.7/1.3 at 10 m, 1.6 from 6 m, GF 30/85", {{60, 30}}, kTrimix1050, {}, 0.30, 0.85),
       1.6, 6, 3);
  loop(add("CCR 10/50 60 m to 30 min, 1.6 asked from 3 m, last stop 6 m", {{60, 30}}, kTrimix1050, {}, 1.0, 1.0), 1.6, 3,
       6);
  loop(add("CCR 21/35 40 m to 30 min, then 15 m to 45 min, 1.5 asked from 4 m, last stop 6 m, GF 40/85",
           {{40, 30}, {15, 45}}, kTrimix2135, {}, 0.40, 0.85),
       1.5, 4, 6);
  loop(vpm("VPM-B +0 CCR 18/45 50 m to 35 min, 1.6 from 6 m", {{50, 35}}, kTrimix1845, {}, 0), 1.6, 6, 3);
  loop(vpm("VPM-B +0 CCR 10/50 60 m to 30 min, 1.6 asked from 3 m, last stop 6 m", {{60, 30}}, kTrimix1050, {}, 0), 1.6, 3,
       6);
  loop(vpm("VPM-B +1 CCR 21/35 45 m to 25 min, then 20 m to 40 min, 1.4 asked from 4 m, last stop 9 m",
           {{45, 25}, {20, 40}}, kTrimix2135, {}, 1),
       1.4, 4, 9);
  return cases;
}

PlanResult engine_result(const Case& c) {
  PlanInput in = test::engine_input(c.setup, c.more);
  if (c.vpm_conservatism) {
    in.settings.model = Model::Vpmb;
    in.settings.conservatism = *c.vpm_conservatism;
  }
  const PlanResult r = plan_from_levels(test::engine_environment(c.env), in);
  EXPECT_TRUE(r.ok()) << c.name << ": " << r.status.text;
  EXPECT_EQ(r.dives.size(), 1 + c.more.size()) << c.name;
  return r;
}

DivePlan engine_plan(const Case& c) {
  const PlanResult r = engine_result(c);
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

// Every plan of the table, replayed at every segment end and every half
// metre of every move: never above the ZH-L16 ceiling at the gradient
// factors the plan applies; for VPM-B, never above the bubble model's own
// ceiling (which is the plan's ceil column) and, below the last stop, never
// past the ZH-L16 M-values themselves (GF 100/100). At the last stop and on
// the way to the surface the bubble model's relaxed gradients allow more
// supersaturation than ZH-L16C: a VPM-B plan may surface beyond its M-values.
TEST(PlanIndependentReplay, NoPointAboveThePlansOwnCeiling) {
  // The engine keeps the bubble model's tensions in single precision, the
  // check in double: m.
  constexpr double kVpmTolerance = 1e-3;
  for (const Case& c : replay_cases()) {
    const PlanResult r = engine_result(c);
    if (!r.ok()) continue;
    const std::vector<test::zhl16::Dive> dives = test::model_dives(r);
    for (std::size_t n = 0; n < r.dives.size(); ++n) {
      const std::vector<Segment>& segs = r.dives[n].segments;
      const auto stop = std::find_if(segs.begin(), segs.end(), [](const Segment& s) { return s.kind == SegmentKind::Stop; });
      ASSERT_NE(stop, segs.end()) << c.name << ", dive " << n + 1 << ": a plan without stops pins nothing";
      if (c.stops_between_levels && n == 0) {
        const auto last_level = std::find_if(segs.rbegin(), segs.rend(), [](const Segment& s) { return s.kind == SegmentKind::Level; });
        EXPECT_LT(stop, last_level.base() - 1) << c.name << ": no stop on the way to the shallower level";
      }
    }
    auto where = [](const test::zhl16::Point& p) {
      return "dive " + std::to_string(p.dive + 1) + ", segment " + std::to_string(p.segment + 1) + " at " +
             std::to_string(p.depth) + " m, run time " + std::to_string(p.runtime);
    };

    DiveSetup limits = c.setup;
    double judged_below = -1;
    if (c.vpm_conservatism) {
      limits.gf_lo = limits.gf_hi = 1.0;
      judged_below = c.setup.last_stop;
    }
    test::zhl16::GfCheck gf(dives, limits, c.env, test::zhl16::rested(c.env), judged_below);
    const test::zhl16::Excess e = test::zhl16::replay(dives, c.setup, gf);
    EXPECT_LE(e.at_ends, 1e-9) << c.name << ": " << where(e.end_at);
    EXPECT_LE(e.inside_moves, 1e-9) << c.name << ": " << where(e.move_at);
    EXPECT_LT(e.move_time_error, 1e-9) << c.name;
    ASSERT_EQ(e.runtimes.size(), r.dives.size()) << c.name;
    for (std::size_t n = 0; n < r.dives.size(); ++n) EXPECT_NEAR(e.runtimes[n], r.dives[n].totals.runtime, 1e-9) << c.name;
    if (!c.vpm_conservatism && c.more.empty() && !c.stops_between_levels && !c.setup.loop) {
      // The replay anchors the line where the model's own (open-circuit) plan does.
      const test::zhl16::Schedule model = test::zhl16::plan(c.setup, c.env, test::zhl16::rested(c.env));
      EXPECT_EQ(gf.first_stops().front(), model.first_stop) << c.name;
    }

    if (!c.vpm_conservatism) continue;
    vpmb::Settings s;
    const vpmb::Radii radii = vpmb::conservatism_radii(*c.vpm_conservatism);
    s.radius_n2 = radii.n2;
    s.radius_he = radii.he;
    test::VpmbCeilingCheck bubbles(dives, c.setup, s, c.env);
    const test::zhl16::Excess b = test::zhl16::replay(dives, c.setup, bubbles);
    EXPECT_LE(b.at_ends, kVpmTolerance) << c.name << ": " << where(b.end_at);
    EXPECT_LE(b.inside_moves, kVpmTolerance) << c.name << ": " << where(b.move_at);
    ASSERT_EQ(bubbles.ceilings_at_ends().size(), r.dives.size()) << c.name;
    for (std::size_t n = 0; n < r.dives.size(); ++n) {
      const std::vector<Segment>& segs = r.dives[n].segments;
      ASSERT_EQ(bubbles.ceilings_at_ends()[n].size(), segs.size()) << c.name;
      for (std::size_t i = 0; i < segs.size(); ++i)
        EXPECT_NEAR(segs[i].ceiling, bubbles.ceilings_at_ends()[n][i], kVpmTolerance)
            << c.name << ", dive " << n + 1 << ", " << kind_name(segs[i].kind) << " " << i + 1 << " at " << segs[i].depth << " m";
    }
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

