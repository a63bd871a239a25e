// `kelp plan --png FILE` as a process: the picture of the plan is written
// where asked, for print (stops in dark green, the switch to EAN50 in dark
// magenta, on white below the title, header and legend rows), and a file that cannot be written is one line on the
// error stream with exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "output/graphics.hpp"
#include "output/plot_png.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

// Below the title, at most six header rows and the legend.
int pixels_below_legend(const test::Png& p, int colour) {
  int n = 0;
  for (int row = 9; row <= 30; ++row) n += p.count_in_cells(test::palette(colour), row, 1, 91);
  return n;
}

// A stop of the plan as the CSV gives it.
struct CsvStop {
  double depth, minutes, runtime;
};

// The picture's window box for a dive from the surface of this length, whose
// deepest point (depth or ceiling) is a whole number of depth ticks: 10 %
// of the run time to the left, 12 % to the right, 55 % of the depth above
// the surface for the text rows and 8 % below the deepest point.
test::Box box_of(double runtime, double depth) { return {-0.10 * runtime, -1.08 * depth, 1.12 * runtime, 0.55 * depth}; }

// The picture prints: white paper, a black title, and each stop a dark green
// bar centred on its depth over its minutes, taken from the plan's own CSV.
TEST(PlanPicture, KelpPlanPngWritesTheProfileDarkOnWhite) {
  test::TempHome dir;
  const auto png = dir.path() / "dive.png";
  const test::BinaryRun r =
      test::run_binary({"plan", "--level", "40:30", "--deco", "50", "--format", "csv", "--png", png.string()}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  test::Png p(png);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), kPlotWidth);
  EXPECT_GT(pixels_below_legend(p, kDarkGreen), 0);
  EXPECT_GT(pixels_below_legend(p, kDarkMagenta), 0);
  EXPECT_GT(pixels_below_legend(p, kDarkBlue), 0);
  EXPECT_EQ(pixels_below_legend(p, kGreen) + pixels_below_legend(p, kYellow) + pixels_below_legend(p, kCyan), 0);
  EXPECT_GT(p.count_in_cells(test::palette(kBlack), 1, 1, 91), 0);

  std::vector<CsvStop> stops;
  double end = 0, deepest = 0;
  std::istringstream csv(r.out);
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
    if (f.size() < 9 || f[0] == "dive") continue;
    end = std::stod(f[4]);
    deepest = std::max({deepest, std::stod(f[2]), std::stod(f[8])});
    if (f[1] == "stop") stops.push_back({std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
  }
  ASSERT_FALSE(stops.empty()) << r.out;
  ASSERT_EQ(deepest, 40.0);  // 40 m on ticks of 5 m
  const test::Box box = box_of(end, deepest);
  // The longest stop, in the middle of its bar.
  const CsvStop longest = *std::max_element(stops.begin(), stops.end(),
                                            [](const CsvStop& a, const CsvStop& b) { return a.minutes < b.minutes; });
  const int x = box.px(longest.runtime - longest.minutes / 2), y = box.py(-longest.depth);
  EXPECT_EQ(p.at(x, y), test::palette(kDarkGreen)) << longest.depth << " m at " << longest.runtime;
  // Paper: a corner, and the water below the deepest point.
  EXPECT_EQ(p.at(kPlotWidth - 1, kPlotHeight - 1), test::palette(kWhite));
  EXPECT_EQ(p.at(box.px(end / 2), box.py(-1.04 * deepest)), test::palette(kWhite));
}

TEST(PlanPicture, UnwritablePngIsOneLineAndStatusOne) {
  test::TempHome dir;
  const auto png = dir.path() / "no-such-dir" / "dive.png";
  const test::BinaryRun r = test::run_binary({"plan", "--level", "30:20", "--png", png.string()}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelp plan: --png: " + png.string() + " not written: the directory " + png.parent_path().string() +
                       " does not exist\n");
}

}  // namespace
}  // namespace kelp
