// The figures of warnings and refusals: a figure beside the limit it passes
// is printed so that it reads as beyond that limit.
#include <gtest/gtest.h>

#include <limits>

#include "plan/figures.hpp"

namespace kelp::plan {
namespace {

TEST(PlanFigures, AFigureReadsAsBeyondTheLimitItPasses) {
  const struct {
    double value, limit;
    int decimals;
    const char* shown;
    const char* limit_shown;
  } cases[] = {
      // Parted at the usual decimals: printed as ever, the limit without its zeros.
      {2.0218, 1.6, 2, "2.02", "1.6"},
      {38.9, 30, 0, "39", "30"},
      {0.13, 0.16, 2, "0.13", "0.16"},
      // 5.2196 g/L is "5.2" at one decimal: one more.
      {5.2196, 5.2, 1, "5.22", "5.2"},
      // 0.15908 bar is "0.16" at two: one more.
      {0.15908, 0.16, 2, "0.159", "0.16"},
      // A depth of 57 m beside the MOD 56.67 m: both "57" in whole metres.
      {57, 56.6667, 0, "57.0", "56.7"},
      // 30.4 m beside 30 m.
      {30.4, 30, 0, "30.4", "30"},
      // Closer than three more decimals: the last one rounded away from the limit.
      {5.2000001, 5.2, 1, "5.2001", "5.2"},
      {0.15999999, 0.16, 2, "0.15999", "0.16"},
      // On the limit: nothing to part.
      {1.6, 1.6, 2, "1.60", "1.6"},
  };
  for (const auto& c : cases) {
    const Beyond b = beyond(c.value, c.limit, c.decimals);
    EXPECT_EQ(b.value, c.shown) << c.value << " beside " << c.limit;
    EXPECT_EQ(b.limit, c.limit_shown) << c.value << " beside " << c.limit;
  }
  EXPECT_EQ(beyond(std::numeric_limits<double>::infinity(), 80, 0).value, "beyond any limit");
}

}  // namespace
}  // namespace kelp::plan
