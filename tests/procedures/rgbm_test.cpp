// The RGBM bubble-factor matrix of repetitive dives (RS): the factors against
// hand calculations, the dive-number prompt and the printed matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "procedures/rgbm.hpp"

namespace kelp::procedures {
namespace {


// MAXDEPTH 30 m, dive 1 (P = 30 / 10 + 1 = 4 bar):
//   CHI3 = 0.7 + 0.3 e^(-1/12) = 0.7 + 0.3 * 0.920044 = 0.976013
//   SI 60: CHI1 = 1 - 0.45 e^-1 = 0.834454
//          dP 60: CHI2 = 1 - 0.45 (1 - e^-1.5) = 1 - 0.45 * 0.776870 = 0.650409
//   SI 30: CHI1 = 0.55
//          dP 60: CHI2 = 1 - 0.45 * 0.776870 * e^-0.25 = 1 - 0.272260 = 0.727740
TEST(RgbmMatrix, ThirtyMetresFirstDiveAgainstHandCalculation) {
  const RgbmMatrix m = rgbm_matrix(30, 1);
  EXPECT_NEAR(m.chi3, 0.976013, 1e-6);
  struct Case {
    int row, col;
    double expected;
  } cases[] = {
      {3, 0, 0.834454 * 0.976013},             // SI 60, dP 0: 0.814438
      {3, 12, 0.834454 * 0.650409 * 0.976013},  // SI 60, dP 60: 0.529718
      {1, 0, 0.55 * 0.976013},                  // SI 30, dP 0: 0.536807
      {1, 12, 0.55 * 0.727740 * 0.976013},      // SI 30, dP 60: 0.390656
  };
  for (const Case& c : cases) EXPECT_NEAR(m.factor[c.row][c.col], c.expected, 2e-6) << c.row << "," << c.col;
}

TEST(RgbmMatrix, ThirtyMinuteIntervalIsTheLowestRow) {
  const RgbmMatrix m = rgbm_matrix(30, 1);
  for (int col = 0; col < kRgbmDepthSteps; ++col)
    for (int row = 0; row < kRgbmIntervals; ++row)
      if (row != 1) {
        EXPECT_LT(m.factor[1][col], m.factor[row][col]) << row << "," << col;
      }
}

TEST(RgbmMatrix, DeeperDiveBringsTheDepthFactorCloserToOne) {
  const RgbmMatrix shallow = rgbm_matrix(30, 1), deep = rgbm_matrix(60, 1);
  for (int row = 0; row < kRgbmIntervals; ++row) {
    EXPECT_DOUBLE_EQ(deep.factor[row][0], shallow.factor[row][0]);  // dP 0: CHI2 = 1
    for (int col = 1; col < kRgbmDepthSteps; ++col) EXPECT_GT(deep.factor[row][col], shallow.factor[row][col]);
  }
}


// A maximum depth of -10 m gives P = 0: without a depth difference the
// bubble term is 0 whatever P, so the first column is CHI1 CHI3.
//   SI 15: CHI1 = 1 - 0.45 e^-0.25 = 1 - 0.45 * 0.778801 = 0.649540
//   dive 1: CHI3 = 0.976013, product 0.649540 * 0.976013 = 0.633959
TEST(RgbmMatrix, NoDepthDifferenceAtZeroPressure) {
  const RgbmMatrix m = rgbm_matrix(-10, 1);
  EXPECT_NEAR(m.factor[0][0], 0.633959, 1e-6);
  for (const auto& row : m.factor)
    for (double v : row) EXPECT_TRUE(std::isfinite(v));
}
}  // namespace
}  // namespace kelp::procedures
