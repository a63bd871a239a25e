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
  for (const Row& r : s.rows) {
    if (r.kind == Row::Stop) {
      out.push_back({static_cast<int>(r.depth), static_cast<int>(r.time), static_cast<int>(r.run_time)});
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
  ASSERT_TRUE(s.ok) << s.error;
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
std::vector<Segment> eighty_metres() {
  return {Segment::change(0, 80, 23, 0), Segment::stay_until(80, 30, 0)};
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
  EXPECT_EQ(s.rows.front().kind, Row::Ascent);
  EXPECT_DOUBLE_EQ(s.rows.front().depth, 54.0);
  EXPECT_DOUBLE_EQ(tenth(s.rows.front().time), 2.6);
  EXPECT_DOUBLE_EQ(tenth(s.rows.front().run_time), 32.6);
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
  const std::vector<Segment> dive = {Segment::change(0, 80, 23, 0),  Segment::stay_until(80, 30, 0),
                                     Segment::change(80, 60, 23, 0), Segment::stay_until(60, 45, 0),
                                     Segment::change(60, 90, 23, 0), Segment::stay_until(90, 60, 0)};
  const Schedule sch = plan_dive(d, dive, {{90, 0, 10, 3}}, {kTrimix1545}, kReference, s);
  expect_stops(sch, table({63, 60, 57, 54, 51, 48, 45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3},
                          {1, 1, 1, 2, 2, 3, 3, 4, 4, 6, 7, 8, 11, 13, 18, 23, 30, 45, 69, 111, 204},
                          {63, 64, 65, 67, 69, 72, 75, 79, 83, 89, 96, 104, 115, 128, 146, 169, 199, 244, 313, 424,
                           628}));
  EXPECT_DOUBLE_EQ(tenth(sch.deco_zone), 71.6);
  EXPECT_DOUBLE_EQ(sch.deepest_stop, 69.0);
  EXPECT_DOUBLE_EQ(tenth(sch.surface_time), 628.3);
}

}  // namespace
