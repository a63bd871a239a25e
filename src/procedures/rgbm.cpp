#include "procedures/rgbm.hpp"

#include <string>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"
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

void cmd_rgbm_simulator(Session& s) {
  Console& c = s.con;
  c.line(std::string(" ") + " ... which # of the repetitive dives" + " shall be simulated? ");
  const int n = static_cast<int>(ask_int(c, std::string(" ") + "as a simple integer: N = 1 ... 12 ",
                                         Answer::NextLine, 2, [](long long v) {
                                           return v >= kRgbmFirstDive && v <= kRgbmLastDive;
                                         }));
  const RgbmMatrix m = rgbm_matrix(s.st.MAXDEPTH, n);
  c.line(X(1) + " dive number (#): " + I(n, 2) + " reduction factor CHI 3 = " + F(m.chi3, 5, 3) + "   ");
  c.line(X(1) + " Matrix of the bubble factors (GF)" + " = CHI1*CHI2*CHI3: ");
  // The column header is written flush left.
  c.line(std::string("Delta P (in [m])  ") + "0m,   5m,   10m,  15m," + "  20m,  25m," +
         "  30m,  35m,  40m,  45m,  50m,  55m,  60m");
  for (int row = 0; row < kRgbmIntervals; ++row) {
    std::string l = X(1) + " SI= " + I((row + 1) * kRgbmIntervalStep, 3) + "[min] ";
    for (double v : m.factor[row]) l += X(1) + F(v, 5, 3);
    c.line(l + X(1));
  }
}

}  // namespace kelp::procedures
