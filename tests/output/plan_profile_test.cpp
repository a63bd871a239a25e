// The plan picture as calls on the graphics mode: a plan made by hand (30 m,
// up to a switch to EAN50 at 21 m with a 1-minute stop, a switch to oxygen
// at 6 m with a 4-minute stop) becomes a path from the surface, one ceiling
// point per segment, a green bar and a depth/minutes label per stop and a
// cyan mark with the gas name per switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "output/plan_profile.hpp"
#include "output/recording_graphics.hpp"

namespace kelp {
namespace {

plan::PlanResult hand_plan() {
  using K = plan::SegmentKind;
  const plan::Mix air = plan::Mix::of(0.21, 0), ean50 = plan::Mix::of(0.5, 0), o2 = plan::Mix::of(1.0, 0);
  plan::DivePlan d;
  // kind, depth, duration, runtime, gas, ceiling (other fields unused here)
  auto seg = [&d](K k, double depth, double duration, double runtime, plan::Mix gas, double ceiling) {
    plan::Segment s;
    s.kind = k;
    s.depth = depth;
    s.duration = duration;
    s.runtime = runtime;
    s.gas = gas;
    s.ceiling = ceiling;
    d.segments.push_back(s);
  };
  seg(K::Descent, 30, 1.5, 1.5, air, 0);
  seg(K::Level, 30, 23.5, 25, air, 5);
  seg(K::Ascent, 21, 1, 26, air, 4);
  seg(K::Switch, 21, 0, 26, ean50, 4);
  seg(K::Stop, 21, 1, 27, ean50, 3);
  seg(K::Ascent, 6, 1, 28, ean50, 2);
  seg(K::Switch, 6, 0, 28, o2, 2);
  seg(K::Stop, 6, 4, 32, o2, 0);
  seg(K::Ascent, 0, 1, 33, o2, 0);
  d.totals.runtime = 33;
  d.totals.tts = 8;
  plan::PlanResult r;
  r.dives.push_back(d);
  return r;
}

TEST(PlanProfile, StopsSwitchesPathAndCeilingFromThePlan) {
  const PlanProfile p = plan_profile(hand_plan());
  ASSERT_EQ(p.stops.size(), 2u);
  EXPECT_EQ(p.stops[0].from, 26);
  EXPECT_EQ(p.stops[0].to, 27);
  EXPECT_EQ(p.stops[0].depth, 21);
  EXPECT_EQ(p.stops[0].minutes, 1);
  EXPECT_EQ(p.stops[1].from, 28);
  EXPECT_EQ(p.stops[1].to, 32);
  EXPECT_EQ(p.stops[1].depth, 6);
  ASSERT_EQ(p.switches.size(), 2u);
  EXPECT_EQ(p.switches[0].gas, "EAN50");
  EXPECT_EQ(p.switches[0].runtime, 26);
  EXPECT_EQ(p.switches[0].depth, 21);
  EXPECT_EQ(p.switches[1].gas, "O2");
  EXPECT_EQ(p.switches[1].depth, 6);
  // The path starts at the surface at run time 0 and has a point per segment.
  ASSERT_EQ(p.path.size(), 10u);
  EXPECT_EQ(p.path.front().runtime, 0);
  EXPECT_EQ(p.path.front().depth, 0);
  EXPECT_EQ(p.path[1].runtime, 1.5);
  EXPECT_EQ(p.path[1].depth, 30);
  EXPECT_EQ(p.path.back().runtime, 33);
  EXPECT_EQ(p.path.back().depth, 0);
  EXPECT_EQ(p.ceiling.size(), 9u);
  EXPECT_EQ(p.ceiling[1].depth, 5);
  // A plan that continues the live dive starts where the diver is.
  plan::PlanResult live = hand_plan();
  live.dives[0].start_depth = 30;
  EXPECT_EQ(plan_profile(live).path.front().depth, 30);
}

// The numbers of a recorded call ("fill_rect 26 -20.8 27 -21.2").
std::vector<double> args_of(const std::string& call) {
  std::vector<double> v;
  const char* s = call.c_str() + call.find(' ');
  double x = 0;
  int used = 0;
  while (std::sscanf(s, " %lf%n", &x, &used) == 1) {
    v.push_back(x);
    s += used;
  }
  return v;
}

// The index of the first call equal to c at or after `from`.
std::size_t find_call(const RecordingGraphics& g, const std::string& c, std::size_t from = 0) {
  const auto it = std::find(g.calls.begin() + static_cast<std::ptrdiff_t>(from), g.calls.end(), c);
  return static_cast<std::size_t>(it - g.calls.begin());
}

// The last colour chosen before call i.
std::string colour_before(const RecordingGraphics& g, std::size_t i) {
  while (i-- > 0)
    if (g.calls[i].rfind("colour ", 0) == 0) return g.calls[i];
  return "";
}

TEST(PlanProfile, DrawsStopBarsWithLabelsAndSwitchMarksWithGasNames) {
  RecordingGraphics g;
  draw_plan_profile(g, plan_profile(hand_plan()));
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[0], "enter_graphics");

  // Each stop: a green bar over its minutes, centred on its depth (y = -depth),
  // then its label "depth/minutes".
  struct {
    const char* label;
    double from, to, depth;
  } stops[] = {{"graphics_text 21/1", 26, 27, 21}, {"graphics_text 6/4", 28, 32, 6}};
  for (const auto& s : stops) {
    const std::size_t at = find_call(g, s.label);
    ASSERT_LT(at, g.calls.size()) << s.label;
    std::size_t bar = at;
    while (bar > 0 && g.calls[bar].rfind("fill_rect ", 0) != 0) --bar;
    const std::vector<double> r = args_of(g.calls[bar]);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], s.from);
    EXPECT_EQ(r[2], s.to);
    EXPECT_NEAR((r[1] + r[3]) / 2, -s.depth, 1e-9);
    EXPECT_GT(r[1], r[3]);
    EXPECT_EQ(colour_before(g, bar), "colour 10") << s.label;
  }
  // Each switch: a cyan vertical stroke through its point, then the gas name.
  struct {
    const char* gas;
    double runtime, depth;
  } switches[] = {{"graphics_text EAN50", 26, 21}, {"graphics_text O2", 28, 6}};
  for (const auto& sw : switches) {
    const std::size_t at = find_call(g, sw.gas);
    ASSERT_LT(at, g.calls.size()) << sw.gas;
    ASSERT_GE(at, 3u);
    const std::vector<double> from = args_of(g.calls[at - 3]), to = args_of(g.calls[at - 2]);
    EXPECT_EQ(g.calls[at - 3].rfind("move_to ", 0), 0u);
    EXPECT_EQ(g.calls[at - 2].rfind("line_to ", 0), 0u);
    EXPECT_EQ(from[0], sw.runtime);
    EXPECT_EQ(to[0], sw.runtime);
    EXPECT_NEAR((from[1] + to[1]) / 2, -sw.depth, 1e-9);
    EXPECT_EQ(colour_before(g, at - 3), "colour 11") << sw.gas;
  }
  // The ceiling in red, one line per segment after the first point; the path
  // in white after it, from the surface.
  const std::size_t red = find_call(g, "colour 12");
  ASSERT_LT(red, g.calls.size());
  EXPECT_EQ(std::count_if(g.calls.begin() + static_cast<std::ptrdiff_t>(red) + 2,
                          g.calls.begin() + static_cast<std::ptrdiff_t>(red) + 10,
                          [](const std::string& c) { return c.rfind("line_to ", 0) == 0; }),
            8);
  EXPECT_EQ(g.calls[red + 10], "colour 15");
  EXPECT_EQ(g.calls[red + 11], "move_to 0 0");
  EXPECT_EQ(g.calls[red + 12], "line_to 1.5 -30");
}

}  // namespace
}  // namespace kelp
