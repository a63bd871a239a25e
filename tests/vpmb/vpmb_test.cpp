// VPM-B kernel: the three reference dives of the model's original program
// (stop for stop, surfacing to the tenth of a minute), conservatism levels,
// and the deeper first stop against Buehlmann GF 100/100.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
