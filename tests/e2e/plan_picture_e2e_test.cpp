// `kelp plan --png FILE` as a process: the picture of the plan is written
// where asked (stops in green, the switch to EAN50 in cyan, below the title
// and legend rows), and a file that cannot be written is one line on the
// error stream with exit status 1.
#include <gtest/gtest.h>

#include "output/graphics.hpp"
#include "output/plot_png.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

int pixels_below_legend(const test::Png& p, int colour) {
  int n = 0;
  for (int row = 3; row <= 30; ++row) n += p.count_in_cells(test::palette(colour), row, 1, 91);
  return n;
}

TEST(PlanPicture, KelpPlanPngWritesTheProfile) {
  test::TempHome dir;
  const auto png = dir.path() / "dive.png";
  const test::BinaryRun r = test::run_binary({"plan", "--level", "40:30", "--deco", "50", "--png", png.string()}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  test::Png p(png);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), kPlotWidth);
  EXPECT_GT(pixels_below_legend(p, kGreen), 0);
  EXPECT_GT(pixels_below_legend(p, kCyan), 0);
  EXPECT_GT(pixels_below_legend(p, kWhite), 0);
}

TEST(PlanPicture, UnwritablePngIsOneLineAndStatusOne) {
  test::TempHome dir;
  const auto png = dir.path() / "no-such-dir" / "dive.png";
  const test::BinaryRun r = test::run_binary({"plan", "--level", "30:20", "--png", png.string()}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelp plan: --png: " + png.string() + " not written: the file cannot be written\n");
}

}  // namespace
}  // namespace kelp
