// The plan picture as calls on the graphics mode: a plan made by hand (30 m,
// up to a switch to EAN50 at 21 m with a 1-minute stop, a switch to oxygen
// at 6 m with a 4-minute stop) becomes a path from the surface, one ceiling
// point per segment, a dark green bar and a depth/minutes label per stop and
// a dark magenta mark with the gas name per switch, on white paper under the
// title and the lines that say how the plan was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "output/plan_profile.hpp"
#include "output/plan_settings.hpp"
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
  // The label's minutes are the table's: the climb of a minute from the
  // level (25 to 26) counts to the stop at 21 m (25 to 27).
  EXPECT_EQ(p.stops[0].minutes, 2);
  EXPECT_EQ(p.stops[1].from, 28);
  EXPECT_EQ(p.stops[1].to, 32);
  EXPECT_EQ(p.stops[1].depth, 6);
  // So does the minute of the move up from the stop at 21 m to the stop at
  // 6 m (27 to 32).
  EXPECT_EQ(p.stops[1].minutes, 5);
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

  // Each stop: a dark green bar over its minutes, centred on its depth
  // (y = -depth), then its label "depth/minutes" with the table's minutes.
  struct {
    const char* label;
    double from, to, depth;
  } stops[] = {{"graphics_text 21/2", 26, 27, 21}, {"graphics_text 6/5", 28, 32, 6}};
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
    EXPECT_EQ(colour_before(g, bar), "colour 2") << s.label;
  }
  // Each switch: a dark magenta vertical stroke through its point, then the gas name.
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
    EXPECT_EQ(colour_before(g, at - 3), "colour 5") << sw.gas;
  }
  // The ceiling in dark red, one line per segment after the first point; the
  // path in dark blue after it, from the surface.
  const std::size_t red = find_call(g, "colour 4");
  ASSERT_LT(red, g.calls.size());
  EXPECT_EQ(std::count_if(g.calls.begin() + static_cast<std::ptrdiff_t>(red) + 2,
                          g.calls.begin() + static_cast<std::ptrdiff_t>(red) + 10,
                          [](const std::string& c) { return c.rfind("line_to ", 0) == 0; }),
            8);
  EXPECT_EQ(g.calls[red + 10], "colour 1");
  EXPECT_EQ(g.calls[red + 11], "move_to 0 0");
  EXPECT_EQ(g.calls[red + 12], "line_to 1.5 -30");
}

// Print style: before any text or line the whole window is painted white
// (colour 15), and every later stroke, bar and text is in a dark colour of
// the palette (black, dark blue, green, red, magenta), never white, yellow
// or a light colour that fades on paper.
TEST(PlanProfile, IsDrawnDarkOnWhitePaper) {
  RecordingGraphics g;
  draw_plan_profile(g, plan_profile(hand_plan()));
  std::size_t window = g.calls.size();
  for (std::size_t i = 0; i < g.calls.size(); ++i)
    if (g.calls[i].rfind("window ", 0) == 0) {
      window = i;
      break;
    }
  ASSERT_LT(window + 2, g.calls.size());
  EXPECT_EQ(g.calls[window + 1], "colour 15");
  EXPECT_EQ(args_of(g.calls[window + 2]), args_of(g.calls[window]));
  EXPECT_EQ(g.calls[window + 2].rfind("fill_rect ", 0), 0u);
  for (std::size_t i = 0; i < window; ++i) EXPECT_NE(g.calls[i].rfind("text ", 0), 0u) << g.calls[i];
  const int dark[] = {0, 1, 2, 4, 5};
  for (std::size_t i = window + 3; i < g.calls.size(); ++i) {
    const std::string& c = g.calls[i];
    if (c.rfind("colour ", 0) != 0 && c.rfind("text_colour ", 0) != 0) continue;
    const int index = static_cast<int>(args_of(c).at(0));
    EXPECT_NE(std::find(std::begin(dark), std::end(dark), index), std::end(dark)) << c;
  }
}

// The title names the deepest depth of the dive (the live dive's, when it
// went deeper than the plan that continues it) and each dive's own run time
// and TTS; the header the model, the gases with their switch depths, the
// rates and stops, the water, the air pressure and the program.
TEST(PlanProfile, TitleAndHeaderSayWhatThePlanIs) {
  plan::PlanResult r = hand_plan();
  r.settings.gf_lo = 0.3;
  r.settings.gf_hi = 0.85;
  r.settings.ascent_rate = 9;
  r.settings.last_stop = 3;
  r.settings.stop_step = 3;
  r.gases = {{plan::Mix::of(0.21, 0), plan::GasRole::Bottom, std::nullopt},
             {plan::Mix::of(0.5, 0), plan::GasRole::Deco, std::nullopt},
             {plan::Mix::of(1.0, 0), plan::GasRole::Deco, 6.0}};
  r.water_density = 1030;
  r.air_pressure = 1.01325;
  const PlanProfile one = plan_profile(r, {"kelp 9.9.9-test", 0});
  EXPECT_EQ(one.title, " KELP dive plan:  max. depth  30.0 m   run time 33 min   TTS 8 min");
  // The header lines of the table, those that fit side by side sharing a
  // row of the picture's 91 columns.
  ASSERT_EQ(one.header.size(), 4u);
  EXPECT_EQ(one.header[0], " plan by kelp 9.9.9-test   model: Buehlmann ZH-L16, GF 30/85");
  // EAN50 by the MOD rule: (1.6 / 0.5 - 1) x 10 = 22 m, down to the 3 m grid: 21 m.
  EXPECT_EQ(one.header[1], " gases: air bottom, EAN50 deco from 21 m, O2 deco from 6 m");
  EXPECT_EQ(one.header[2], " rates: descent 20 m/min, ascent 9 m/min   stops: every 3 m, last stop 3 m");
  EXPECT_EQ(one.header[3], " water: salt 1030 kg/m3, air pressure 1.01325 bar   SAC: bottom 25 L/min, deco 25 L/min");
  // Each row is made of the table's header lines, none written a second way.
  const std::vector<std::string> lines = plan_header_lines(r, {"kelp 9.9.9-test", "", {}});
  for (const std::string& l : lines) {
    bool found = false;
    for (const std::string& row : one.header) found = found || row.find(l) != std::string::npos;
    EXPECT_TRUE(found) << l;
  }
  for (const std::string& l : one.header) EXPECT_LE(l.size(), static_cast<std::size_t>(kPlotWidth / kCellWidth));

  // The live dive went to 40 m; the plan continues it from 30 m.
  EXPECT_EQ(plan_profile(r, {"", 40}).title.substr(0, 36), " KELP dive plan:  max. depth  40.0 m");

  // A second dive of 20 minutes at 18 m after 60 minutes at the surface:
  // run time 22 and TTS 2 of its own, not 33 + 60 + 22.
  plan::DivePlan second;
  second.surface_before = 60;
  second.segments.push_back(plan::Segment::of(plan::SegmentKind::Level, 18, 20, 20, plan::Mix::air()));
  second.segments.push_back(plan::Segment::of(plan::SegmentKind::Ascent, 0, 2, 22, plan::Mix::air()));
  second.totals.runtime = 22;
  second.totals.tts = 2;
  r.dives.push_back(second);
  const PlanProfile two = plan_profile(r);
  EXPECT_EQ(two.title, " KELP dive plan:  max. depth  30.0 m   run time / TTS [min]: 33 / 8,  22 / 2");
  // On the time axis the second dive follows the surface interval.
  EXPECT_EQ(two.path.back().runtime, 33 + 60 + 22);

  r.settings.model = plan::Model::Vpmb;
  r.settings.conservatism = 2;
  EXPECT_NE(plan_profile(r).header[0].find("   model: VPM-B, conservatism +2, critical radii N2"), std::string::npos)
      << plan_profile(r).header[0];
}

// A plan shown in feet is drawn in feet: 30 m = 98.4 ft, the stops at 21 m
// = 68.9 ft and 6 m = 19.7 ft, the header's stops every 3 m = 9.84 ft.
TEST(PlanProfile, ImperialPictureIsDrawnInFeet) {
  plan::PlanResult r = hand_plan();
  r.water_density = 1030;
  r.air_pressure = 1.01325;
  const PlanProfile p = plan_profile(r, {"", 0, "rested", UnitSystem::Imperial});
  EXPECT_EQ(p.depth_unit, "ft");
  EXPECT_EQ(p.title, " KELP dive plan:  max. depth  98.4 ft   run time 33 min   TTS 8 min");
  ASSERT_EQ(p.stops.size(), 2u);
  EXPECT_NEAR(p.stops[0].depth, 21 / 0.3048, 1e-9);
  EXPECT_NEAR(p.stops[1].depth, 6 / 0.3048, 1e-9);
  EXPECT_NEAR(p.path[1].depth, 30 / 0.3048, 1e-9);
  bool stops_line = false;
  for (const std::string& row : p.header) stops_line = stops_line || row.find("stops: every 9.84 ft, last stop 9.84 ft") != std::string::npos;
  EXPECT_TRUE(stops_line);
  RecordingGraphics g;
  draw_plan_profile(g, p);
  bool legend = false;
  for (const std::string& c : g.calls) legend = legend || c.find("depth [ft]") != std::string::npos;
  EXPECT_TRUE(legend);
}

}  // namespace
}  // namespace kelp
