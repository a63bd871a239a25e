// RGBM-style simulator of repetitive dives (command RS): the bubble reduction
// factors CHI1 (surface interval), CHI2 (surface interval and depth
// difference) and CHI3 (number of the repetitive dive), whose product scales
// the tolerated supersaturation like a gradient factor. Computes only.
#pragma once

#include <array>


namespace kelp::procedures {

// Rows: surface intervals 15, 30, ..., 105 min; columns: depth differences
// 0, 5, ..., 60 m.
inline constexpr int kRgbmIntervals = 7;
inline constexpr int kRgbmDepthSteps = 13;
inline constexpr int kRgbmIntervalStep = 15;  // min
inline constexpr int kRgbmDepthStep = 5;      // m

// The repetitive dives the simulator accepts: N = 1 ... 12.
inline constexpr int kRgbmFirstDive = 1;
inline constexpr int kRgbmLastDive = 12;

struct RgbmMatrix {
  double chi3 = 0;
  // factor[row][col] = CHI1(SI) * CHI2(SI, dP) * CHI3(N)
  std::array<std::array<double, kRgbmDepthSteps>, kRgbmIntervals> factor{};
};

// The bubble factors for repetitive dive number n after a dive to maxdepth
// metres (ambient pressure taken as maxdepth / 10 + 1 bar), in binary128.
RgbmMatrix rgbm_matrix(double maxdepth, int n);

}  // namespace kelp::procedures
