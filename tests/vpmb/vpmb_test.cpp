// VPM-B kernel: the three reference dives of the model's original program
// (stop for stop, surfacing to the tenth of a minute), conservatism levels,
// the deeper first stop against Buehlmann GF 100/100, and the ascent ceiling
// with the gradients a schedule works with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "prognosis/schedule.hpp"
#include "prognosis/variants.hpp"
#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "vpmb/vpmb.hpp"

namespace {

using namespace kelp;
using namespace kelp::vpmb;

// The reference environment: 1.0 bar at the surface, exactly 0.1 bar per metre.
constexpr Environment kReference{1.0, 0.1};

const Mix kTrimix1545{0.15, 0.45, 0.40};
const Mix kNitrox36{0.36, 0.0, 0.64};
const Mix kOxygen{1.0, 0.0, 0.0};

Settings radii(double n2, double he) {
  Settings s;
  s.radius_n2 = n2;
  s.radius_he = he;
  return s;
}

// A stop as the original program prints it: depth, stop time and run time
// truncated to whole numbers.
struct Printed {
  int depth, time, run;
};

std::vector<Printed> stops_of(const Schedule& s) {
  std::vector<Printed> out;
  for (std::size_t n = 0; n < s.rows.size(); ++n) {
    const dive::Segment& r = s.rows[n];
    if (r.kind == dive::SegmentKind::Stop) {
      out.push_back({static_cast<int>(r.depth), static_cast<int>(s.printed_time[n]), static_cast<int>(r.runtime)});
    }
  }
  return out;
}

std::vector<Printed> table(const std::vector<int>& depth, const std::vector<int>& time, const std::vector<int>& run) {
  std::vector<Printed> out;
  for (std::size_t i = 0; i < depth.size(); ++i) out.push_back({depth[i], time[i], run[i]});
  return out;
}

void expect_stops(const Schedule& s, const std::vector<Printed>& want) {
  ASSERT_TRUE(s.status.ok()) << s.status.text;
  const std::vector<Printed> got = stops_of(s);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].depth, want[i].depth) << "stop " << i + 1;
    EXPECT_EQ(got[i].time, want[i].time) << "stop " << i + 1 << " at " << want[i].depth;
    EXPECT_EQ(got[i].run, want[i].run) << "stop " << i + 1 << " at " << want[i].depth;
  }
}

double tenth(double x) { return std::round(x * 10.0) / 10.0; }

// 80 m on trimix 15/45 until run time 30 after a descent at 23 m/min.
std::vector<Leg> eighty_metres() {
  return {Leg::change(0, 80, 23, 0), Leg::stay_until(80, 30, 0)};
}

TEST(VpmbReference, TrimixWithTwoDecoGases) {
  Diver d = surface_diver(radii(0.6, 0.5), kReference);
  const Schedule s = plan_dive(d, eighty_metres(), {{80, 0, 10, 3}, {33, 1, 10, 3}, {6, 2, 3, 3}},
                               {kTrimix1545, kNitrox36, kOxygen}, kReference, radii(0.6, 0.5));
  expect_stops(s, table({54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3},
                        {1, 1, 1, 2, 2, 2, 3, 2, 1, 2, 3, 4, 4, 7, 8, 13, 13, 23},
                        {33, 34, 35, 37, 39, 41, 44, 46, 47, 49, 52, 56, 60, 67, 75, 88, 101, 124}));
  EXPECT_DOUBLE_EQ(tenth(s.deco_zone), 64.8);
  EXPECT_DOUBLE_EQ(s.deepest_stop, 63.0);
  ASSERT_FALSE(s.rows.empty());
  EXPECT_EQ(s.rows.front().kind, dive::SegmentKind::Ascent);
  EXPECT_DOUBLE_EQ(s.rows.front().depth, 54.0);
  EXPECT_DOUBLE_EQ(tenth(s.printed_time.front()), 2.6);
  EXPECT_DOUBLE_EQ(tenth(s.rows.front().runtime), 32.6);
  EXPECT_DOUBLE_EQ(tenth(s.surface_time), 125.0);
}

TEST(VpmbReference, RepetitivePairWithSmallSteps) {
  const Settings s = radii(0.8, 0.7);
  Diver d = surface_diver(s, kReference);
  const Schedule first = plan_dive(d, eighty_metres(), {{80, 0, 10, 1.5}, {6, 0, 10, 6}}, {kTrimix1545}, kReference, s);
  expect_stops(first,
               table({57, 55, 54, 52, 51, 49, 48, 46, 45, 43, 42, 40, 39, 37, 36, 34, 33, 31,
                      30, 28, 27, 25, 24, 22, 21, 19, 18, 16, 15, 13, 12, 10, 9, 7, 6},
                     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                      3, 2, 3, 3, 4, 5, 4, 5, 7, 7, 8, 11, 12, 15, 18, 23, 518},
                     {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 51, 53,
                      56, 58, 61, 64, 68, 73, 77, 82, 89, 96, 104, 115, 127, 142, 160, 183, 701}));
  EXPECT_DOUBLE_EQ(tenth(first.deco_zone), 64.8);
  EXPECT_DOUBLE_EQ(first.deepest_stop, 64.5);
  EXPECT_DOUBLE_EQ(tenth(first.surface_time), 701.6);

  surface_interval(d, first, 60, kReference, s);
  const Schedule second = plan_dive(d, eighty_metres(), {{80, 0, 10, 3}, {33, 1, 10, 3}, {6, 2, 10, 6}},
                                    {kTrimix1545, kNitrox36, kOxygen}, kReference, s);
  expect_stops(second, table({57, 54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6},
                             {1, 1, 1, 2, 2, 2, 3, 3, 2, 2, 2, 4, 4, 5, 8, 10, 16, 93},
                             {33, 34, 35, 37, 39, 41, 44, 47, 49, 51, 53, 57, 61, 66, 74, 84, 100, 193}));
  EXPECT_DOUBLE_EQ(tenth(second.deco_zone), 64.8);
  EXPECT_DOUBLE_EQ(second.deepest_stop, 63.0);
  EXPECT_DOUBLE_EQ(tenth(second.surface_time), 193.6);
}

TEST(VpmbReference, MultiLevelTrimixWithASecondDescent) {
  const Settings s = radii(0.6, 0.5);
  Diver d = surface_diver(s, kReference);
  const std::vector<Leg> dive = {Leg::change(0, 80, 23, 0),  Leg::stay_until(80, 30, 0),
                                     Leg::change(80, 60, 23, 0), Leg::stay_until(60, 45, 0),
                                     Leg::change(60, 90, 23, 0), Leg::stay_until(90, 60, 0)};
  const Schedule sch = plan_dive(d, dive, {{90, 0, 10, 3}}, {kTrimix1545}, kReference, s);
  expect_stops(sch, table({63, 60, 57, 54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3},
                          {1, 1, 1, 2, 2, 3, 3, 4, 4, 6, 7, 8, 11, 13, 18, 23, 30, 45, 69, 111, 204},
                          {63, 64, 65, 67, 69, 72, 75, 79, 83, 89, 96, 104, 115, 128, 146, 169, 199, 244, 313, 424,
                           628}));
  EXPECT_DOUBLE_EQ(tenth(sch.deco_zone), 71.6);
  EXPECT_DOUBLE_EQ(sch.deepest_stop, 69.0);
  EXPECT_DOUBLE_EQ(tenth(sch.surface_time), 628.3);
}

TEST(VpmbConservatism, LevelsScaleTheBaseRadii) {
  // Base radii 0.55 / 0.45 micron times 1.00, 1.05, 1.12, 1.22, 1.35.
  static const struct {
    int level;
    double n2, he;
  } cases[] = {{0, 0.55, 0.45}, {1, 0.5775, 0.4725}, {2, 0.616, 0.504}, {3, 0.671, 0.549}, {4, 0.7425, 0.6075}};
  for (const auto& c : cases) {
    const Radii r = conservatism_radii(c.level);
    EXPECT_NEAR(r.n2, c.n2, 1e-12) << "+" << c.level;
    EXPECT_NEAR(r.he, c.he, 1e-12) << "+" << c.level;
  }
}

TEST(VpmbConservatism, LowerLevelNeverLengthensASchedule) {
  const Environment sea{1.013, 0.1};
  static const struct {
    double depth, minutes;
    Mix bottom;
  } dives[] = {{40, 30, {0.21, 0.0, 0.79}}, {60, 20, {0.18, 0.45, 0.37}}, {90, 25, {0.12, 0.60, 0.28}}};
  for (const auto& dive : dives) {
    double shorter_tts = 0;
    double shorter_first = 0;
    for (int level = 0; level <= 4; ++level) {
      Settings s;
      const Radii r = conservatism_radii(level);
      s.radius_n2 = r.n2;
      s.radius_he = r.he;
      Diver d = surface_diver(s, sea);
      const Schedule sch = plan_dive(
          d, {Leg::change(0, dive.depth, 20, 0), Leg::stay(dive.depth, dive.minutes, 0)},
          ascent_rows(dive.depth, 0, {{1, 21}, {2, 6}}, 10, 3, 3), {dive.bottom, {0.50, 0.0, 0.50}, kOxygen}, sea, s);
      ASSERT_TRUE(sch.status.ok()) << sch.status.text;
      if (level > 0) {
        EXPECT_GE(sch.tts, shorter_tts) << dive.depth << " m, +" << level;
        EXPECT_GE(sch.first_stop, shorter_first) << dive.depth << " m, +" << level;
      }
      shorter_tts = sch.tts;
      shorter_first = sch.first_stop;
    }
  }
}

TEST(VpmbVersusBuehlmann, FirstStopDeeperThanGf100On60MetresTrimix) {
  // 60 m for 20 minutes on trimix 18/45, reached at once, in the program's
  // start-up environment.
  ProfileState st;
  program_start(st);
  st.FO2 = 0.18;
  st.FHE = 0.45;
  st.FN2 = 0.37;
  test::soak(st, 60, 20);
  ASSERT_EQ(st.GFHI, 1.0);
  ASSERT_EQ(st.GFLO, 1.0);
  const prognosis::Schedule buehlmann = prognosis::run_schedule(st, prognosis::gradient_factor_policy(st));

  const Settings s;  // radii 0.6 / 0.5
  const Environment env{st.PAIR, st.bar_per_metre()};
  Diver d = surface_diver(s, env);
  Walk w;
  instant_descent(d, w, 60, env, s);
  walk(d, w, Leg::stay(60, 20, 0), {{0.18, 0.45, 0.37}}, env, s);
  const Schedule vpm = decompress(d, w, ascent_rows(60, 0, {}, st.AR, 3, 3), {{0.18, 0.45, 0.37}}, env, s);
  ASSERT_TRUE(vpm.status.ok()) << vpm.status.text;
  EXPECT_GT(vpm.first_stop, buehlmann.first_stop);
}

// A last stop between two grid depths (4.5 m, as LS allows at the prompt):
// 40 m on air to run time 40 stops on the 3 m grid down to 6 m, then at
// 4.5 m until the surface is clear; never at 3 m.
TEST(VpmbLastStop, OffTheGridHoldsAndNothingIsShallower) {
  const Settings s = radii(0.6, 0.5);
  const Mix air{0.21, 0.0, 0.79};
  Diver d = surface_diver(s, kReference);
  const Schedule sc = plan_dive(d, {Leg::change(0, 40, 20, 0), Leg::stay_until(40, 40, 0)},
                                ascent_rows(40, 0, {}, 10, 3, 4.5), {air}, kReference, s);
  ASSERT_TRUE(sc.status.ok()) << sc.status.text;
  std::vector<double> stops;
  for (const dive::Segment& r : sc.rows)
    if (r.kind == dive::SegmentKind::Stop) stops.push_back(r.depth);
  ASSERT_GE(stops.size(), 2u);
  EXPECT_DOUBLE_EQ(stops.back(), 4.5);
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    EXPECT_GE(stops[i], 6.0);
    EXPECT_NEAR(std::fmod(stops[i] + 1e-9, 3.0), 0.0, 1e-6) << stops[i];
  }
  EXPECT_DOUBLE_EQ(sc.rows.back().depth, 0.0);
}

// 50 m on air to run time 30 in the reference water.
Walk fifty_metres(Diver& d, const Settings& s) {
  Walk w;
  for (const Leg& leg : {Leg::change(0, 50, 20, 0), Leg::stay_until(50, 30, 0)})
    walk(d, w, leg, {Mix{0.21, 0.0, 0.79}}, kReference, s);
  return w;
}

// An ascent kept in the walk goes on: the schedule made at the end of its
// first stop is the rest of the same schedule (its first stop for Boyle's
// law, the phase-volume times from the same entry into the decompression
// zone, so the gradients the critical-volume loop settles on within its
// minute and the same stops to the minute); a fresh schedule from there
// would size its bubbles afresh at that stop and count its phase-volume
// times only from there, and surface earlier. The walk keeps it while the diver is in
// the decompression zone, and drops it when a leg ends with every
// compartment below the ambient pressure: after hours at the stop on air,
// or after going down again.
TEST(VpmbAscentKept, GoesOnInTheZoneAndEndsOutOfIt) {
  const Settings s = radii(0.6, 0.5);
  const std::vector<Mix> air{{0.21, 0.0, 0.79}};
  const std::vector<AscentRow> rows{{50, 0, 10, 3}};
  Diver d = surface_diver(s, kReference);
  Walk w = fifty_metres(d, s);
  const Schedule sc = decompress(d, w, rows, air, kReference, s);
  ASSERT_TRUE(sc.status.ok()) << sc.status.text;
  ASSERT_GT(sc.first_stop, 0.0);
  keep_ascent(w, sc);
  ASSERT_TRUE(w.ascent);

  ASSERT_GE(sc.rows.size(), 2u);
  ASSERT_EQ(sc.rows[1].kind, dive::SegmentKind::Stop);
  walk(d, w, Leg::change(50, sc.first_stop, 10, 0), air, kReference, s);
  walk(d, w, Leg::stay_until(sc.first_stop, sc.rows[1].runtime, 0), air, kReference, s);
  ASSERT_TRUE(w.ascent) << "in the zone at the first stop";
  std::vector<AscentRow> from_stop = rows;
  from_stop.front().depth = sc.first_stop;
  const Schedule on = decompress(d, w, from_stop, air, kReference, s);
  ASSERT_TRUE(on.status.ok()) << on.status.text;
  for (int i = 0; i < kCompartments; ++i) EXPECT_NEAR(on.gradients.n2[i], sc.gradients.n2[i], 0.01) << i + 1;
  EXPECT_DOUBLE_EQ(on.first_stop, sc.first_stop);
  std::vector<std::pair<double, double>> want, got;
  for (std::size_t i = 2; i < sc.rows.size(); ++i)
    if (sc.rows[i].kind == dive::SegmentKind::Stop) want.push_back({sc.rows[i].depth, sc.rows[i].runtime});
  for (const dive::Segment& r : on.rows)
    if (r.kind == dive::SegmentKind::Stop) got.push_back({r.depth, r.runtime});
  EXPECT_EQ(got, want);

  Walk fresh = w;
  fresh.ascent.reset();
  const Schedule afresh = decompress(d, fresh, from_stop, air, kReference, s);
  ASSERT_TRUE(afresh.status.ok()) << afresh.status.text;
  EXPECT_LT(afresh.surface_time, sc.surface_time - 1.0);

  Diver stayed = d;
  Walk long_stay = w;
  walk(stayed, long_stay, Leg::stay(sc.first_stop, 600, 0), air, kReference, s);
  EXPECT_FALSE(long_stay.ascent);
  Diver down = d;
  Walk deeper = w;
  walk(down, deeper, Leg::change(sc.first_stop, 50, 20, 0), air, kReference, s);
  EXPECT_FALSE(deeper.ascent);
}

}  // namespace

// The ascent ceiling by hand: a compartment may hold its tensions plus the
// other gases (102 mmHg, 1.3599 msw) up to the ambient pressure plus its
// gradient, the helium and nitrogen gradients weighted by the two tensions;
// the deepest compartment sets the ceiling. In salt water at 1.01325 bar a
// metre is 1030 x 9.80665 / 10000 msw.
TEST(VpmbCeiling, DeepestCompartmentUnderWeightedGradients) {
  const double other = 102.0 / 760.0 * 10.1325;
  static const struct {
    Environment env;
    double he, n2, g_he, g_n2;  // msw
    double ceiling;             // m
  } cases[] = {
      {{1.0, 0.1}, 0.0, 20.0, 7.0, 5.0, 20.0 + other - 5.0 - 10.0},
      {{1.0, 0.1}, 10.0, 10.0, 7.0, 5.0, 20.0 + other - 6.0 - 10.0},
      {{1.0, 0.1}, 12.0, 4.0, 8.0, 4.0, 16.0 + other - 7.0 - 10.0},
      {{1.01325, 1030 * 9.80665 / 1e5}, 0.0, 30.0, 6.0, 6.0,
       (30.0 + other - 6.0 - 10.1325) / (1030 * 9.80665 / 1e4)},
  };
  for (const auto& c : cases) {
    CompArray he{}, n2{};
    Gradients g;
    for (int i = 0; i < kCompartments; ++i) {
      // Every other compartment lies 2 msw lower: the deepest sets the ceiling.
      const double lower = i == 7 ? 0.0 : 2.0;
      he[i] = c.he * (c.he + c.n2 - lower) / (c.he + c.n2);
      n2[i] = c.n2 * (c.he + c.n2 - lower) / (c.he + c.n2);
      g.he[i] = c.g_he;
      g.n2[i] = c.g_n2;
    }
    EXPECT_NEAR(ascent_ceiling(he, n2, g, c.env, Settings{}), c.ceiling, 1e-9) << c.he << "/" << c.n2;
  }
}

// Boyle's law by hand: a bubble of radius r = 2 gamma / G at the first
// stop's pressure P1 keeps (P + 2 gamma / r) r^3 as it rises to P2; the
// gradient there is 2 gamma over the grown radius. At or below the first
// stop the schedule's own gradients hold.
TEST(VpmbCeiling, GradientsTowardAStopFollowBoylesLaw) {
  Schedule sc;
  sc.first_stop = 30;
  for (int i = 0; i < kCompartments; ++i) {
    sc.gradients.he[i] = 4.0 + 0.25 * i;
    sc.gradients.n2[i] = 3.0 + 0.25 * i;
  }
  const Settings s;
  auto grown = [&](double g_msw, double p1_msw, double p2_msw) {
    const double pa = 101325.0 / 10.1325;  // Pa per msw
    const double two_gamma = 2.0 * s.gamma;
    const double r1 = two_gamma / (g_msw * pa);
    const double p1 = p1_msw * pa, p2 = p2_msw * pa;
    const double keep = (p1 + two_gamma / r1) * r1 * r1 * r1;
    double lo = r1, hi = 2.0 * r1;
    for (int k = 0; k < 200; ++k) {
      const double r = (lo + hi) / 2;
      ((p2 + two_gamma / r) * r * r * r < keep ? lo : hi) = r;
    }
    return two_gamma / lo / pa;
  };
  for (const double next : {40.0, 30.0, 27.0, 15.0, 0.0}) {
    const Gradients g = gradients_toward(sc, next, kReference, s);
    for (int i = 0; i < kCompartments; ++i) {
      const double want_he = next >= 30 ? sc.gradients.he[i] : grown(sc.gradients.he[i], 40.0, next + 10.0);
      const double want_n2 = next >= 30 ? sc.gradients.n2[i] : grown(sc.gradients.n2[i], 40.0, next + 10.0);
      EXPECT_NEAR(g.he[i], want_he, 1e-4) << next << " m, compartment " << i + 1;
      EXPECT_NEAR(g.n2[i], want_n2, 1e-4) << next << " m, compartment " << i + 1;
      if (next < 30) {
        EXPECT_LT(g.n2[i], sc.gradients.n2[i]);
      }
    }
  }
  // No first stop: the gradients as they are.
  sc.first_stop = 0;
  EXPECT_EQ(gradients_toward(sc, 0, kReference, s).n2, sc.gradients.n2);
}

// Each stop of the reference dive is held until the ceiling under the
// gradients toward the next stop lies at or above it, and no longer than a
// minute past that.
TEST(VpmbCeiling, ReferenceStopsEndWhenTheNextStopIsClear) {
  const Settings s = radii(0.6, 0.5);
  const std::vector<Mix> mixes{kTrimix1545, kNitrox36, kOxygen};
  const std::vector<AscentRow> rows{{80, 0, 10, 3}, {33, 1, 10, 3}, {6, 2, 3, 3}};
  Diver d = surface_diver(s, kReference);
  Walk w;
  for (const Leg& leg : eighty_metres()) walk(d, w, leg, mixes, kReference, s);
  const Schedule sc = decompress(d, w, rows, mixes, kReference, s);
  ASSERT_TRUE(sc.status.ok()) << sc.status.text;
  // Walk the schedule's rows with the model's own walk and look at each stop's end.
  Diver at = d;
  Walk ww = w;
  for (std::size_t n = 0; n + 1 < sc.rows.size(); ++n) {
    const dive::Segment& r = sc.rows[n];
    const int mix = static_cast<int>(std::find(mixes.begin(), mixes.end(), r.gas) - mixes.begin());
    if (r.kind == dive::SegmentKind::Ascent) {
      walk(at, ww, Leg::change(ww.depth, r.depth, r.depth < 6 ? 3 : 10, mix), mixes, kReference, s);
      continue;
    }
    const double next = sc.rows[n + 1].depth;
    const Gradients g = gradients_toward(sc, next, kReference, s);
    Diver before_last_minute = at;
    Walk w_before = ww;
    walk(before_last_minute, w_before, Leg::stay(r.depth, r.duration - 1.0, mix), mixes, kReference, s);
    walk(at, ww, Leg::stay(r.depth, r.duration, mix), mixes, kReference, s);
    EXPECT_LE(ascent_ceiling(at.he, at.n2, g, kReference, s), next + 1e-4) << "stop at " << r.depth;
    if (r.duration > 1.0 + 1e-9) {
      EXPECT_GT(ascent_ceiling(before_last_minute.he, before_last_minute.n2, g, kReference, s), next - 1e-4)
          << "stop at " << r.depth << " held a minute too long";
    }
  }
}
