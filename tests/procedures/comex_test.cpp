// COMEX bounce and saturation estimates (CP, CS): the constant, end-depth
// times, stops and totals against hand calculations and the published bounce
// example, and the lambda prompt of both procedures.
#include <gtest/gtest.h>

#include <string>

#include "procedures/comex.hpp"

namespace kelp::procedures {
namespace {


// 30 min at 50 m, lambda 97 (x 10^6):
//   C = 30^2.5 * 50^4 / 97e6 = 4929.503 * 6.25e6 / 97e6 = 317.6226
//   to 0.75 m: C (1/0.75 - 1/50) = 417.14; to 3 m: C (1/3 - 1/50) = 99.50
//   N = trunc(50 * 0.6 / 3) = 10, stops 3 ... 33 m, stop d: C (1/(d-1) - 1/(d+1)),
//   3 m: C / 4 = 79.41; 33 m: C * 2 / (32 * 34) = 0.58; sum 119.45
TEST(ComexSchedule, BounceThirtyMinutesAtFiftyMetres) {
  const ComexSchedule r = comex_schedule(30, 50, 97, 1e6);
  EXPECT_EQ(r.cplambda, 97e6);
  EXPECT_NEAR(r.constant, 317.6226, 1e-4);
  const double tts[] = {417.1, 205.4, 152.5, 120.7, 99.5};
  for (std::size_t i = 0; i < kComexEndDepths.size(); ++i) EXPECT_NEAR(r.tts[i], tts[i], 0.05) << i;
  const double stops[] = {79.4, 18.1, 7.9, 4.4, 2.8, 2.0, 1.4, 1.1, 0.9, 0.7, 0.6};
  ASSERT_EQ(r.stops.size(), std::size(stops));
  for (std::size_t i = 0; i < std::size(stops); ++i) {
    EXPECT_EQ(r.stops[i].depth, 3 * static_cast<int>(i + 1));
    EXPECT_NEAR(r.stops[i].minutes, stops[i], 0.05) << i;
  }
  EXPECT_NEAR(r.total, 119.4526, 1e-4);
}

// N = trunc(D * 0.6 / 3) + 1 stops; the 0.6 is a binary128 constant, so 50 m
// gives exactly 10 (a double 0.6 would give 9.999... and lose a stop).
TEST(ComexSchedule, NumberOfStopsFollowsTheMaximumDepth) {
  struct Case {
    double depth;
    std::size_t stops;
  } cases[] = {{6.1, 2}, {10.0, 3}, {49.9, 10}, {50.0, 11}, {100.0, 21}};
  for (const Case& c : cases) {
    const ComexSchedule r = comex_schedule(30, c.depth, 97, 1e6);
    ASSERT_EQ(r.stops.size(), c.stops) << c.depth;
    EXPECT_EQ(r.stops.back().depth, 3 * static_cast<int>(c.stops)) << c.depth;
  }
}

// 10000 min at 100 m, lambda 1 (x 10^12): C = 10000^2.5 * 100^4 / 1e12 = 1e6;
// N = 20, 21 stops; sum of 1/(3i-1) - 1/(3i+1) for i = 1..21 = 0.3850653
TEST(ComexSchedule, SaturationConstantAndTotal) {
  const ComexSchedule r = comex_schedule(10000, 100, 1, 1e12);
  EXPECT_NEAR(r.constant, 1e6, 1e-6);
  EXPECT_NEAR(r.tts[0], 1323333.33, 0.01);  // 1e6 (1/0.75 - 1/100)
  EXPECT_NEAR(r.tts[4], 323333.33, 0.01);   // 1e6 (1/3 - 1/100)
  EXPECT_EQ(r.stops.size(), 21u);
  EXPECT_NEAR(r.total, 385065.33, 0.01);
}


// The deepest stop is 3 (trunc(0.6 D / 3) + 1): 9603 m for 16000 m, 10203 m
// for 17000 m. Beyond 9999 m no stop is computed.
TEST(Comex, StopsBeyondTheDeepestStopAreNotComputed) {
  EXPECT_TRUE(comex_stops_in_reach(50));
  EXPECT_TRUE(comex_stops_in_reach(16000));
  EXPECT_FALSE(comex_stops_in_reach(17000));
  EXPECT_FALSE(comex_stops_in_reach(9e99));
  const ComexSchedule r = comex_schedule(6, 9e99, 97, kBounceLambdaScale);
  EXPECT_TRUE(r.too_deep);
  EXPECT_TRUE(r.stops.empty());
  EXPECT_EQ(comex_schedule(6, 16000, 97, kBounceLambdaScale).stops.size(), 3201u);
}
}  // namespace
}  // namespace kelp::procedures
