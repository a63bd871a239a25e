// The plan engine with the VPM-B model: the first reference dive of the
// bubble model's original program through the plan's own segments (stop run
// times and surfacing), the ceil column as the bubble model's own ceiling,
// conservatism and radii from the settings, a repetitive series and the live
// seam, the last stop, and a shallower level reached in the middle of the
// stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "support/plan_inputs.hpp"
#include "support/zhl16_replay.hpp"

namespace kelp::plan {
namespace {

// The reference environment of the bubble model: 1.0 bar, exactly 0.1 bar/m.
ProfileState reference_state() {
  ProfileState env;
  program_start(env);
  env.PAIR = 1.0;
  env.RHO = 10000.0 / 9.80665;
  return env;
}

Environment reference_env() { return Environment::of_state(reference_state()); }

// 80 m until run time 30 on trimix 15/45 after a 23 m/min descent, EAN36
// from 33 m and oxygen from 6 m, 10 m/min and 3 m/min over the last 6 m.
PlanInput reference_input() {
  PlanInput in;
  in.dives = {{0, {{80, 30}}}};
  in.gases = {{Mix::of(0.15, 0.45), GasRole::Bottom, {}},
              {Mix::of(0.36, 0), GasRole::Deco, 33.0},
              {Mix::of(1.0, 0), GasRole::Deco, 6.0}};
  in.settings.model = Model::Vpmb;
  in.settings.vpm_radii = vpmb::Radii{0.6, 0.5};
  in.settings.descent_rate = 23;
  in.settings.ascent_rate = 10;
  in.settings.ascent_rate_shallow = 3;
  in.settings.last_stop = 3;
  return in;
}

std::vector<Segment> stops_of(const DivePlan& d) {
  std::vector<Segment> out;
  for (const Segment& s : d.segments)
    if (s.kind == SegmentKind::Stop) out.push_back(s);
  return out;
}

TEST(VpmbPlan, ReferenceTrimixDiveStopForStop) {
  const PlanResult r = plan_from_levels(reference_env(), reference_input());
  ASSERT_TRUE(r.ok()) << r.status.text;
  ASSERT_EQ(r.dives.size(), 1u);
  const std::vector<Segment> stops = stops_of(r.dives[0]);
  static const int depth[] = {54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3};
  static const int run[] = {33, 34, 35, 37, 39, 41, 44, 46, 47, 49, 52, 56, 60, 67, 75, 88, 101, 124};
  ASSERT_EQ(stops.size(), std::size(depth));
  for (std::size_t i = 0; i < stops.size(); ++i) {
    EXPECT_DOUBLE_EQ(stops[i].depth, depth[i]) << i;
    EXPECT_NEAR(stops[i].runtime, run[i], 1e-9) << depth[i] << " m";
  }
  EXPECT_NEAR(r.dives[0].totals.runtime, 125.0, 0.05);
  // The gases switch where the reference switches.
  EXPECT_EQ(stops[7].gas, Mix::of(0.36, 0));
  EXPECT_EQ(stops[16].gas, Mix::of(1.0, 0));
}

// The ceil column is the bubble model's ceiling: at the end of every row at
// or above the diver; when the bottom time ends, deeper than the second stop
// (the diver could not go straight there: the first stop is needed) and, on
// this trimix, far deeper than the Buehlmann ceiling at the plan's GF low
// (100 %) that the tests' own ZH-L16 model gives there; each stop ends with
// the ceiling at or above the next stop, the last one with it at the surface.
// (A deep first stop comes from the ceiling where the leading compartment
// enters the decompression zone: the fast compartments give off gas on the
// way up, so on arrival the ceiling may already lie above the next stop.)
TEST(VpmbPlan, CeilColumnIsTheBubbleModelsOwn) {
  const PlanResult r = plan_from_levels(reference_env(), reference_input());
  ASSERT_TRUE(r.ok()) << r.status.text;
  const std::vector<Segment>& segs = r.dives[0].segments;
  for (const Segment& s : segs)
    EXPECT_LE(s.ceiling, s.depth + 1e-6) << kind_name(s.kind) << " at " << s.depth << " m, run time " << s.runtime;
  const std::vector<Segment> stops = stops_of(r.dives[0]);
  ASSERT_GE(stops.size(), 2u);
  for (std::size_t i = 0; i + 1 < stops.size(); ++i)
    EXPECT_LE(stops[i].ceiling, stops[i + 1].depth + 1e-6) << "stop at " << stops[i].depth;
  EXPECT_EQ(stops.back().ceiling, 0.0);

  ASSERT_EQ(segs[1].kind, SegmentKind::Level);
  const double bubbles = segs[1].ceiling;
  EXPECT_GT(bubbles, stops[1].depth);
  const test::zhl16::Environment water{1.0, 10000.0 / 9.80665, 9.80665};
  test::zhl16::Tissues t = test::zhl16::rested(water);
  const test::zhl16::Gas trimix = test::zhl16::mix(0.15, 0.45);
  test::zhl16::move(t, water, trimix, 0, 80, segs[0].duration);
  test::zhl16::stay(t, water, trimix, 80, segs[1].duration);
  const double buehlmann = test::zhl16::ceiling(t, water, test::zhl16::GfLine{}, 80);
  EXPECT_GT(bubbles, buehlmann + 3.0) << "Buehlmann GF 100: " << buehlmann << " m";
}

// A stop the ceiling asks for on arrival: EAN32 at 30 m until run time 40 in
// salt water stops only at 3 m, with the ceiling below the surface when the
// diver gets there.
TEST(VpmbPlan, CeilingOnArrivalAtANeededStop) {
  ProfileState salt;
  program_start(salt);
  salt.RHO = 1030;
  salt.PAIR = 1.01325;
  PlanInput in;
  in.dives = {{0, {{30, 40}}}};
  in.gases = {{Mix::of(0.32, 0), GasRole::Bottom, {}}};
  in.settings.model = Model::Vpmb;
  const PlanResult r = plan_from_levels(Environment::of_state(salt), in);
  ASSERT_TRUE(r.ok()) << r.status.text;
  const std::vector<Segment>& segs = r.dives[0].segments;
  const auto stop = std::find_if(segs.begin(), segs.end(), [](const Segment& s) { return s.kind == SegmentKind::Stop; });
  ASSERT_NE(stop, segs.end());
  ASSERT_NE(stop, segs.begin());
  const Segment& arrival = *(stop - 1);
  ASSERT_EQ(arrival.kind, SegmentKind::Ascent);
  EXPECT_DOUBLE_EQ(stop->depth, 3.0);
  EXPECT_GT(arrival.ceiling, 0.0);
  EXPECT_LE(arrival.ceiling, 3.0);
  EXPECT_GT(stop->duration, 1.0);
  EXPECT_EQ(stop->ceiling, 0.0);
}

TEST(VpmbPlan, ConservatismAndRadiiComeFromTheSettings) {
  PlanInput in = reference_input();
  in.settings.vpm_radii.reset();
  double shorter = 0;
  for (int level = 0; level <= 4; ++level) {
    in.settings.conservatism = level;
    const PlanResult r = plan_from_levels(reference_env(), in);
    ASSERT_TRUE(r.ok()) << r.status.text;
    if (level > 0) {
      EXPECT_GE(r.dives[0].totals.tts, shorter) << "+" << level;
    }
    shorter = r.dives[0].totals.tts;
  }
  // Larger radii than +4 lengthen it further; out-of-range settings are refused.
  in.settings.vpm_radii = vpmb::Radii{1.0, 0.9};
  const PlanResult big = plan_from_levels(reference_env(), in);
  ASSERT_TRUE(big.ok()) << big.status.text;
  EXPECT_GT(big.dives[0].totals.tts, shorter);
  in.settings.conservatism = 5;
  EXPECT_FALSE(plan_from_levels(reference_env(), in).ok());
}

TEST(VpmbPlan, RepetitiveSeriesAndTheLiveSeam) {
  PlanInput in = reference_input();
  in.dives.push_back({60, {{80, 30}}});
  const PlanResult r = plan_from_levels(reference_env(), in);
  ASSERT_TRUE(r.ok()) << r.status.text;
  ASSERT_EQ(r.dives.size(), 2u);
  // Residual gas and the radii shrunk by the first ascent: a longer second dive.
  EXPECT_GT(r.dives[1].totals.tts, r.dives[0].totals.tts);

  // The live seam: after D the ascent is planned from the live tensions.
  ProfileState st = reference_state();
  st.FO2 = 0.15;
  st.FHE = 0.45;
  st.FN2 = 0.40;
  test::soak(st, 60, 20);
  PlanInput live;
  live.gases = {{Mix::of(0.15, 0.45), GasRole::Bottom, {}}};
  live.settings.model = Model::Vpmb;
  const PlanResult l = plan_from_state(st, live);
  ASSERT_TRUE(l.ok()) << l.status.text;
  ASSERT_FALSE(stops_of(l.dives[0]).empty());
  EXPECT_DOUBLE_EQ(l.dives[0].segments.back().depth, 0.0);
}

// The last stop holds for VPM-B as for Buehlmann: no stop shallower than it,
// from it straight to the surface, and the stop there lasts until the bubble
// model clears the surface (the ceiling on its row is 0). On EAN32 at 30 m
// to run time 40 the model itself needs its last stop at 6 m (the ceiling
// is 3.3 m when the level ends): with the last stop at 9 m the stop is made
// at 9 m. A last stop off the 3 m grid (4 m) is kept as well.
TEST(VpmbPlan, NoStopShallowerThanTheLastStop) {
  static const struct {
    double depth, runtime;
    const char* gas;
    double last_stop;
  } cases[] = {{30, 40, "32", 9}, {30, 40, "32", 4}, {40, 30, "air", 6}, {45, 30, "air", 9}};
  for (const auto& c : cases) {
    PlanInput in;
    in.dives = {{0, {{c.depth, c.runtime}}}};
    in.gases = {{test::mix(c.gas), GasRole::Bottom, {}}};
    in.settings.model = Model::Vpmb;
    in.settings.last_stop = c.last_stop;
    const DivePlan d = test::only_dive(plan_from_levels(test::salt_water(), in));
    const std::string name = std::string(c.gas) + " " + std::to_string(c.depth) + " m, last stop " + std::to_string(c.last_stop);
    const std::vector<Segment> stops = stops_of(d);
    ASSERT_FALSE(stops.empty()) << name;
    for (const Segment& s : stops) EXPECT_GE(s.depth, c.last_stop - 1e-9) << name;
    EXPECT_DOUBLE_EQ(stops.back().depth, c.last_stop) << name;
    EXPECT_EQ(stops.back().ceiling, 0.0) << name;
    // After the last stop only the ascent to the surface.
    ASSERT_GE(d.segments.size(), 2u);
    const Segment& before = d.segments[d.segments.size() - 2];
    EXPECT_EQ(before.kind, SegmentKind::Stop) << name;
    EXPECT_DOUBLE_EQ(before.depth, c.last_stop) << name;
    EXPECT_EQ(d.segments.back().kind, SegmentKind::Ascent) << name;
    EXPECT_DOUBLE_EQ(d.segments.back().depth, 0.0) << name;
  }
}

// A shallower level whose run time has passed when the stops on the way up
// end adds nothing: 50 m on air to run time 30 and then 5 m to run time 60
// (the stops on the way to 5 m end at 78 min) is the dive of the 50 m level
// alone. The diver reaches 5 m in the decompression zone of that ascent,
// which goes on: the 3 m stop ends when the single-level plan's does and the
// plan surfaces with it, not under a ceiling.
TEST(VpmbPlan, AShallowerLevelInTheMiddleOfTheStopsGoesOnWithThem) {
  auto plan_of = [](std::vector<Level> levels) {
    PlanInput in;
    in.dives = {{0, std::move(levels)}};
    in.gases = {{Mix::air(), GasRole::Bottom, {}}};
    in.settings.model = Model::Vpmb;
    return test::only_dive(plan_from_levels(test::salt_water(), in));
  };
  const DivePlan single = plan_of({{50, 30}});
  const DivePlan multi = plan_of({{50, 30}, {5, 60}});
  const std::vector<Segment> one = stops_of(single), two = stops_of(multi);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_DOUBLE_EQ(two.back().depth, one.back().depth);
  EXPECT_NEAR(two.back().runtime, one.back().runtime, 1e-9);
  EXPECT_EQ(two.back().ceiling, 0.0);
  EXPECT_NEAR(multi.totals.runtime, single.totals.runtime, 1e-6);
}

}  // namespace
}  // namespace kelp::plan
