// Saturation decompression (SAT): the four procedures against the published
// figures for a 30 m storage depth and hand calculations at the branch edges,
// the excursion limits and dialogue, and the state the excursion leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "procedures/saturation.hpp"

namespace kelp::procedures {
namespace {

constexpr double kFtPerM = 3.28083;

TEST(SatTimes, OlderProceduresAtTheirBranches) {
  using B = Usn1991Times::Branch;
  struct Case {
    double depth;
    Band mt92;
    double mt92_06, mt92_05, mt92_shallow;
    Band normam;
    double normam_first, normam_shallow;
    B usn;
    double usn_first, usn_tts;
  } cases[] = {
      {10, Band::Below, 0, 0, 10.0, Band::Below, 0, 14.999250, B::Shallow, 16.494882, 0},
      {15, Band::AtLimit, 0, 0, 0, Band::Below, 0, 22.498875, B::Shallow, 24.492323, 0},
      {20, Band::Above, 3.750094, 4.166667, 0, Band::AtLimit, 0, 0, B::Mid, 5.591811, 30.991811},
      {100, Band::Above, 63.751594, 70.833333, 0, Band::Above, 66.666667, 0, B::Deep, 29.972011, 115.222011},
  };
  for (const Case& c : cases) {
    const Mt92Times m = mt92_times(c.depth);
    EXPECT_EQ(m.band, c.mt92) << c.depth;
    EXPECT_NEAR(m.to_limit_po2_06, c.mt92_06, 1e-6) << c.depth;
    EXPECT_NEAR(m.to_limit_po2_05, c.mt92_05, 1e-6) << c.depth;
    EXPECT_NEAR(m.to_surface, c.mt92_shallow, 1e-6) << c.depth;
    const Normam15Times n = normam15_times(c.depth);
    EXPECT_EQ(n.band, c.normam) << c.depth;
    EXPECT_NEAR(n.to_limit, c.normam_first, 1e-6) << c.depth;
    EXPECT_NEAR(n.to_surface, c.normam_shallow, 1e-6) << c.depth;
    const Usn1991Times u = usn1991_times(c.depth);
    EXPECT_EQ(u.branch, c.usn) << c.depth;
    EXPECT_NEAR(u.first_leg, c.usn_first, 1e-6) << c.depth;
    EXPECT_NEAR(u.tts, c.usn_tts, 1e-6) << c.depth;
  }
}

// Branches of 2018 (first leg to 200 ft at 1.8288 m/h, to 100 ft at 1.524,
// to 50 ft at 1.2192, to the surface at 0.9144), travel split into 16-h days:
//   100 m: A = 37.4768 / 1.8288 = 20.4926, T = A + 20 + 12.5 + 16.7 = 69.6926,
//          4 days + 5.6926 h, complete 101.6926
//   62.5232 m: the double nearest 62.5232 lies above the decimal limit in
//          binary128, so branch 1 with A = 0, T = 20 + 12.5 + 16.7 = 49.2,
//          3 days + 1.2 h, complete 73.2
//   62.5 m: A = 31.2384 / 1.524 = 20.4976, T = A + 29.2 = 49.6976, 3 days + 1.6976 h
//   30 m: A = 14.3692 / 1.2192 = 11.7858, T = 28.4858, 1 day + 12.4858 h
//   15 m: A = 15 / 0.9144 = 16.4042 = T, 1 day + 0.4042 h
//   10 m: A = T = 10.9361, no day split
TEST(SatTimes, Usn2018BranchesAndDaySplit) {
  struct Case {
    double depth;
    int branch;
    double first, tts;
    bool split;
    long long days;
    double last_day, complete;
  } cases[] = {
      {100, 0, 20.492563, 69.692563, true, 4, 5.692563, 101.692563},
      {62.5232, 0, 0, 49.2, true, 3, 1.2, 73.2},
      {62.5, 1, 20.497638, 49.697638, true, 3, 1.697638, 73.697638},
      {30, 2, 11.785761, 28.485761, true, 1, 12.485761, 36.485761},
      {15, 3, 16.404199, 16.404199, true, 1, 0.404199, 24.404199},
      {10, 3, 10.936133, 10.936133, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Usn2018Schedule s = usn2018_schedule(c.depth, kFtPerM);
    EXPECT_EQ(s.branch, c.branch) << c.depth;
    EXPECT_NEAR(s.feet, c.depth * kFtPerM, 1e-9) << c.depth;
    EXPECT_NEAR(s.first_leg, c.first, 1e-6) << c.depth;
    EXPECT_NEAR(s.tts, c.tts, 1e-6) << c.depth;
    EXPECT_EQ(s.day_split, c.split) << c.depth;
    EXPECT_EQ(s.days, c.days) << c.depth;
    EXPECT_NEAR(s.last_day, c.last_day, 1e-6) << c.depth;
    EXPECT_NEAR(s.complete, c.complete, 1e-6) << c.depth;
  }
}

TEST(SatExcursion, LimitsByStorageBand) {
  struct Case {
    double feet;
    std::optional<double> shallowest, deepest;
  } cases[] = {
      {20.0, std::nullopt, 57},  // no upward band below 30 ft; DOWN[0]
      {30.0, 8, 70},        // UP[0], DOWN[1]
      {39.9, 8, 70},        // UP[0], DOWN[1]
      {40.0, 15, 83},       // UP[1], DOWN[2]
      {98.4249, 53, 146},   // 30 m: UP[6], DOWN[7]
      {229.6581, 160, 300}, // 70 m: UP[19], DOWN[20]
      {845.0, 713, 969},    // UP[81]; DOWN[82], the published 969 below its neighbour
      {850.0, 722, 1000},   // DOWN[83], the last entry
      {850.1, 722, std::nullopt},
      {999.9, 850, std::nullopt},  // UP[96], the last entry
      {1000.0, std::nullopt, std::nullopt},  // would be UP[97]: past the table
      {1049.8656, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const ExcursionLimits lim = excursion_limits(c.feet);
    EXPECT_EQ(lim.shallowest, c.shallowest) << c.feet;
    EXPECT_EQ(lim.deepest, c.deepest) << c.feet;
  }
}

TEST(SatExcursion, TravelTime) {
  struct Case {
    double storage, target;
    long long minutes;
  } cases[] = {
      {98.4249, 53, 23},    // trunc(45.42 / 2) + 1
      {98.4249, 100, 1},    // trunc(-0.79) + 1: a slightly deeper target
      {98.4249, 200, -49},  // trunc(-50.79) + 1
      {300, 160, 71},       // trunc(70) + 1
  };
  for (const Case& c : cases) EXPECT_EQ(excursion_travel_minutes(c.storage, c.target), c.minutes);
}


// Storage depths beyond 9999 m (or not a number) are not computed; the
// counts of the schedules stay whole numbers for any finite input.
TEST(Saturation, StorageDepthsWithinReach) {
  EXPECT_TRUE(saturation_depth_in_reach(9999));
  EXPECT_FALSE(saturation_depth_in_reach(10000));
  EXPECT_FALSE(saturation_depth_in_reach(9e99));
  EXPECT_FALSE(saturation_depth_in_reach(std::nan("")));
  // 9999 m: (9999 - 62.5232) / 1.8288 + 49.2 = 5482.5 h, 342 days of 16 h.
  const Usn2018Schedule s = usn2018_schedule(9999, 3.28083);
  EXPECT_EQ(s.days, 342);
  EXPECT_EQ(excursion_travel_minutes(1e300, 0), 1'000'000'000'000'000);
  EXPECT_EQ(excursion_travel_minutes(0, 1e300), -1'000'000'000'000'000);
  EXPECT_FALSE(excursion_limits(std::nan("")).shallowest.has_value());
}
}  // namespace
}  // namespace kelp::procedures
