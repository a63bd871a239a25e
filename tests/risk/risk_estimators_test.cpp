// Risk estimators (RE): the EOD, EOD2, OTF and VKT formulas against an
// independent evaluation for a set state, the statistics of the probabilities
// in [0, 1), and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "risk/risk_estimators.hpp"
#include "risk/risk_fixtures.hpp"
#include "support/temp_home.hpp"
#include "tissue/kernel.hpp"

namespace kelp {
namespace {

using test::loaded;

TEST(RiskEstimators, LoadedStateAgainstHandFigures) {
  // MPS = 2.0; MPT = (2 - 0.2327) * 0.9653 - 0.5119 * 0.9267 = 1.231597
  // (compartment 16); MPM = 2 / 0.5050 + 1.2599 = 5.220296 (compartment 1).
  // Pmax = 3.950297, X = (2 - 1.013) / 1.013 = 0.974334, T = 40.
  // EOD 0.698 X - 0.698 e^(-32.4) = 0.680085; MIN 0.404348; MAX 0.955821.
  // EOD2 0.243583, 0.048717, 0.438450.
  // OTF: J0 = 0.35 + 0.00125 * 30 = 0.3875, K0 = 1/20, e^(-(2 - 1.231597)/3.950297) = 0.823234:
  // 0.3875 * 0.823234 + 0.025 (1 - e^(-2)) = 0.340619; MIN 0.273280; MAX 0.142277.
  // Statistics of 0.680085, 0.243583, 0.340619: mean 0.421429, deviation 0.187138.
  // VKT I (0.025 + 0.00375) e^((5.220296 - 2) / 3.950297) + 0.0015 (1 - e^(-40/30)) = 0.066069;
  // VKT II 0.05 X - 0.05 e^(-2) = 0.041950; mean 0.054010, deviation 0.012060.
  const risk::RiskEstimates r = risk::risk_estimates(loaded());
  struct {
    const char* what;
    double got, want;
  } cases[] = {
      {"EOD", r.eod.central, 0.6800849},       {"EOD MIN", r.eod.lower, 0.4043485},
      {"EOD MAX", r.eod.upper, 0.9558213},     {"EOD2", r.eod2.central, 0.2435834},
      {"EOD2 MIN", r.eod2.lower, 0.0487167},   {"EOD2 MAX", r.eod2.upper, 0.4384501},
      {"OTF", r.otf.central, 0.3406188},       {"OTF MIN", r.otf.lower, 0.2732795},
      {"OTF MAX", r.otf.upper, 0.1422774},     {"VI mean", r.method_vi.mean, 0.4214290},
      {"VI sdev", r.method_vi.sdev, 0.1871383}, {"VKT I", r.vkt1, 0.0660691},
      {"VKT II", r.vkt2, 0.0419499},           {"VKT mean", r.vkt.mean, 0.0540095},
      {"VKT sdev", r.vkt.sdev, 0.0120596},
  };
  for (auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-7) << c.what;
}

TEST(RiskEstimators, ZeroAscentStartAndNoEarlierStepMakeTheBracketsOne) {
  // ASCSTART 0: OTF = 0.3875 * 0.823234 + 0.025 = 0.344002.
  // DIVETIME = SEGTIME: VKT I = 0.02875 * e^(3.220296 / 3.950297) + 0.0015 = 0.066465.
  ProfileState st = loaded();
  st.ASCSTART = 0;
  st.SEGTIME = st.DIVETIME;
  const risk::RiskEstimates r = risk::risk_estimates(st);
  EXPECT_NEAR(r.otf.central, 0.3440022, 1e-7);
  EXPECT_NEAR(r.vkt1, 0.0664645, 1e-7);
}

TEST(RiskEstimators, SurfaceTensionsGiveNegativeEod) {
  // Start-up tensions: X = (0.7902 * 1.013 + 0.000005 * 1.013 - 1.013) / 1.013 = -0.209795;
  // EOD = 0.698 X - 0.698 e^(-0.81 * 10) = -0.146437 - 0.000212 = -0.146649.
  ProfileState st;
  program_start(st);
  st.MAXDEPTH = 10;
  st.DIVETIME = 10;
  const risk::RiskEstimates r = risk::risk_estimates(st);
  EXPECT_NEAR(r.eod.central, -0.146649, 1e-6);
  for (double v : {r.eod.central, r.eod.lower, r.eod.upper, r.eod2.central, r.eod2.lower, r.eod2.upper})
    EXPECT_LT(v, 0.0);
}

TEST(RiskStatistics, OnlyProbabilitiesInTheUnitRangeCount) {
  struct {
    std::vector<double> values;
    double mean, sdev;
  } cases[] = {
      {{0.2, 0.4}, 0.3, 0.1},
      {{1.0, 0.2, 0.4}, 0.3, 0.1},        // exactly 1 is left out
      {{0.0, 0.6}, 0.3, 0.3},             // exactly 0 is counted
      {{-0.1, 0.25, 1.5}, 0.25, 0.0},     // one value: deviation 0
      {{-0.1, 1.0, 2.0}, 0.0, 0.0},       // none: 0 for both
  };
  for (auto& c : cases) {
    const risk::MeanSdev m = risk::mean_sdev_of_probabilities(c.values);
    EXPECT_NEAR(m.mean, c.mean, 1e-15);
    EXPECT_NEAR(m.sdev, c.sdev, 1e-15);
  }
  // Over all values: 1, 2, 3, 4 -> mean 2.5, deviation sqrt(1.25).
  const double all[] = {1, 2, 3, 4};
  EXPECT_DOUBLE_EQ(risk::mean_sdev(all).sdev, std::sqrt(1.25));
}

}  // namespace
}  // namespace kelp
