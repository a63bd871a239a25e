// The RGBM bubble-factor matrix of repetitive dives (RS): the factors against
// hand calculations, the dive-number prompt and the printed matrix.
#include <gtest/gtest.h>

#include "support/commands.hpp"

#include "procedures/rgbm.hpp"
#include "app/commands/procedure_session.hpp"

namespace kelp::procedures {
namespace {

using test::count_prefix;
using test::find_line;
using test::run_procedure;

// MAXDEPTH 30 m, dive 1 (P = 30 / 10 + 1 = 4 bar):
//   CHI3 = 0.7 + 0.3 e^(-1/12) = 0.7 + 0.3 * 0.920044 = 0.976013
//   SI 60: CHI1 = 1 - 0.45 e^-1 = 0.834454
//          dP 60: CHI2 = 1 - 0.45 (1 - e^-1.5) = 1 - 0.45 * 0.776870 = 0.650409
//   SI 30: CHI1 = 0.55
//          dP 60: CHI2 = 1 - 0.45 * 0.776870 * e^-0.25 = 1 - 0.272260 = 0.727740
TEST(RgbmDialogue, RefusesZeroThirteenAndUnreadableThenPrintsTheMatrix) {
  const auto run = run_procedure(cmd_rgbm_simulator, "0\n13\nx\n1\n", 30);
  const auto& l = run.lines;
  ASSERT_GE(l.size(), 1u);
  EXPECT_EQ(l[0], "  ... which # of the repetitive dives shall be simulated? ");
  EXPECT_EQ(count_prefix(l, " as a simple integer: N = 1 ... 12 "), 4);
  const int chi = find_line(l, "  dive number (#):  1 reduction factor CHI 3 = 0.976   ");
  ASSERT_GE(chi, 0);
  ASSERT_EQ(l.size(), static_cast<std::size_t>(chi) + 3 + kRgbmIntervals);
  EXPECT_EQ(l[chi + 1], "  Matrix of the bubble factors (GF) = CHI1*CHI2*CHI3: ");
  EXPECT_EQ(l[chi + 2],
            "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m");
  // " SI= " I3 "[min] " then 13 times " " F5.3, then " ": 1 + 5 + 3 + 6 + 13 * 6 + 1 columns.
  const std::string& si30 = l[chi + 4];
  const std::string& si60 = l[chi + 6];
  EXPECT_EQ(si30.size(), 94u);
  EXPECT_EQ(si30.substr(0, 21), "  SI=  30[min]  0.537");
  EXPECT_EQ(si30.substr(87), " 0.391 ");
  EXPECT_EQ(si60.substr(0, 21), "  SI=  60[min]  0.814");
  EXPECT_EQ(si60.substr(87), " 0.530 ");
  EXPECT_EQ(l[chi + 3].substr(0, 15), "  SI=  15[min] ");
  EXPECT_EQ(l[chi + 9].substr(0, 15), "  SI= 105[min] ");
}

}  // namespace
}  // namespace kelp::procedures
