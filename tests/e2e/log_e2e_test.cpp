// `kelp log` through the real program: the table, the exit status and one
// line for a bad file, and the picture (red where the diver was above the
// ceiling, the GF99 curve, the heat map below the profile).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "output/graphics.hpp"
#include "output/plot_png.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

using test::run_binary;
using test::TempHome;

std::string fixture(const std::string& name) { return std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/" + name; }

// Pixels of a colour in a band of rows (y from y0 to y1, exclusive).
int count(const test::Png& png, Rgb c, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < png.width(); ++x) n += png.at(x, y) == c;
  return n;
}

TEST(LogProgram, TableAndExitStatus) {
  const auto ok = run_binary({"log", fixture("multigas.uddf")}, "");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out.rfind(" dive d1   2026-06-01T10:00:00\n", 0), 0u) << ok.out;
  EXPECT_NE(ok.out.find(" ceiling at GF 100/100: never above it\n"), std::string::npos);
  TempHome dir;
  const auto bad = dir.path() / "cut.uddf";
  std::ofstream(bad) << test::read_file(fixture("multigas.uddf")).substr(0, 900);
  const auto r = run_binary({"log", bad.string()}, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind(bad.string() + ": dive 1: line ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("malformed XML"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  const auto help = run_binary({"--help"}, "");
  EXPECT_NE(help.out.find("kelp log FILE"), std::string::npos);
}

TEST(LogProgram, PictureShowsTheTimeAboveTheCeiling) {
  TempHome dir;
  struct {
    const char* file;
    bool red;
  } cases[] = {{"broken_ceiling.csv", true}, {"multigas.csv", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto png = dir.path() / (std::string(c.file) + ".png");
    const auto r = run_binary({"log", fixture(c.file), "--png", png.string()}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    const test::Png p(png);
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width(), kPlotWidth);
    // Below the two text rows: the profile, then the heat map.
    const int top = 2 * kCellHeight, middle = kPlotHeight * 2 / 3;
    EXPECT_EQ(count(p, kPalette[kRed], top, middle) > 0, c.red);
    EXPECT_GT(count(p, kPalette[kCyan], top, middle), 20);   // GF99
    EXPECT_GT(count(p, kPalette[kGreen], middle, kPlotHeight), 500);  // heat map cells
  }
}

}  // namespace
}  // namespace kelp
