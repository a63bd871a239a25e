#include "procedures/rgbm.hpp"

#include "base/quad.hpp"

namespace kelp::procedures {

namespace {

// Bubble reduction factors of the reduced-gradient bubble model, as used for
// repetitive-dive gradient factors (SI: surface interval, min; dp: depth
// difference, m; p: approximate ambient pressure of the dive, bar):
//   CHI1(SI)     = 1 - 0.45 e^(-(SI - 30)^2 / 900)
//   CHI2(SI, dp) = 1 - 0.45 (1 - e^(-0.1 dp / p)) e^(-(SI - 60)^2 / 3600)
//   CHI3(N)      = 0.7 + 0.3 e^(-N / 12)
quad chi1(quad si) {
  const quad x = si - 30;
  return 1 - 0.45Q * exp_q(-(x * x) / 900);
}

quad chi2(quad si, quad dp, quad p) {
  // Without a depth difference the bubble term 1 - e^0 is 0 whatever the
  // pressure, also where dp / p has no value (a dive at -10 m gives p = 0).
  if (dp == 0) return 1;
  const quad x = si - 60;
  return 1 - 0.45Q * (1 - exp_q(-0.1Q * dp / p)) * exp_q(-(x * x) / 3600);
}

quad chi3(int n) { return 0.7Q + 0.3Q * exp_q(-static_cast<quad>(n) / 12); }

}  // namespace

RgbmMatrix rgbm_matrix(double maxdepth, int n) {
  RgbmMatrix m;
  const quad p = q(maxdepth) / 10 + 1;
  const quad c3 = chi3(n);
  m.chi3 = dbl(c3);
  for (int row = 0; row < kRgbmIntervals; ++row) {
    const quad si = (row + 1) * kRgbmIntervalStep;
    for (int col = 0; col < kRgbmDepthSteps; ++col) {
      const quad dp = col * kRgbmDepthStep;
      m.factor[row][col] = dbl(chi1(si) * chi2(si, dp, p) * c3);
    }
  }
  return m;
}

}  // namespace kelp::procedures
