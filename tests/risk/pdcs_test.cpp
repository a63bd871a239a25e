// P(DCS) estimators: the square profile and the seven models against an
// independent evaluation of the published formulas for 20 minutes at 30 m on
// air, the TTS prompt, the precondition and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/pdcs.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {


TEST(Pdcs, SquareProfileOfTwentyMinutesAtThirtyMetres) {
  // Pmax = 998.403 * 9.80665 / 100000 * 30 + 1.013 = 3.950297 bar,
  // D = 3.950297 * 32.638 = 128.9298 fswa, PI = 0.790205 * (3.950297 - 0.063) = 3.071761 bar.
  ProfileState st;
  program_start(st);
  test::soak(st, 30, 20);
  const risk::SquareProfile sp = risk::square_profile(st);
  EXPECT_NEAR(sp.pmax, 3.950297, 1e-6);
  EXPECT_NEAR(sp.d, 128.929782, 1e-6);
  EXPECT_NEAR(sp.pi, 3.071761, 1e-6);
  EXPECT_NEAR(sp.pi0, 0.790205 * 1.013, 1e-12);
  EXPECT_EQ(sp.t, 20.0);
  // Half-time 10 min after 20 min: three quarters of the way from PI0 to PI.
  EXPECT_NEAR(sp.tension(10), sp.pi0 + 0.75 * (sp.pi - sp.pi0), 1e-12);
}

TEST(Pdcs, SevenModelsAfterTwentyMinutesAtThirtyMetres) {
  // The published formulas evaluated outside the program (Python, double) for
  // Pmax 3.950297, T 20, D 128.9298, PI 3.071761, PI0 0.800478, AR 9, TTS 0.30:
  // I logistic(-25.95 + 6.64 ln Pmax + 5.31 ln T - 0.33 ln^2 T) = 0.0201885
  // (the figure logistic(-3.88225) = 0.02019); II 0.0911696; III 0.1934199,
  // 0.0099033, 0.4110266; IVa 0.0251407; IVb 0.0257376; Va 0.0126653;
  // Vb 0.0071417; mean of the seven 0.0536376, deviation 0.0626757.
  ProfileState st;
  program_start(st);
  test::soak(st, 30, 20);
  const risk::PdcsEstimates r = risk::pdcs_estimates(risk::square_profile(st), 9.0, 0.30);
  struct {
    const char* what;
    double got, want;
  } cases[] = {
      {"I", r.m1, 0.0201885},          {"II", r.m2, 0.0911696},           {"III", r.m3.central, 0.1934199},
      {"III low", r.m3.lower, 0.0099033}, {"III up", r.m3.upper, 0.4110266}, {"IVa", r.m4a.central, 0.0251407},
      {"IVb", r.m4b.central, 0.0257376},  {"Va", r.m5a.central, 0.0126653}, {"Vb", r.m5b.central, 0.0071417},
      {"mean", r.stats.mean, 0.0536376},  {"sdev", r.stats.sdev, 0.0626757},
  };
  for (auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-7) << c.what;
  // Error margins bracket their central line where the model is monotone.
  EXPECT_LT(r.m4a.lower, r.m4a.central);
  EXPECT_GT(r.m4a.upper, r.m4a.central);
}

TEST(Pdcs, SaturatedCompartmentsGiveThePlainWeightedSums) {
  // After a very long box every p(h) is PI. Method II: sum g = 0.07952,
  // 0.07952 * (3.071761 - 1.013) / 1.013 = 0.161612. Method III: B =
  // (3.950297 - 1.013) / 2 = 1.468649, (PI - B) / B = 1.091556; central
  // weights 1.025 * 0.176 + 1.025 * 0.00117 + 0.00735 = 0.188949 -> 0.206249,
  // lower 0.012994 -> 0.014184, upper 0.396046 -> 0.432307.
  const risk::SquareProfile sp{1.013, 3.950297, 1e5, 128.93, 0.800478, 3.071761};
  const risk::PdcsEstimates r = risk::pdcs_estimates(sp, 9.0, 0);
  EXPECT_NEAR(r.m2, 0.161612, 1e-6);
  EXPECT_NEAR(r.m3.central, 0.206249, 1e-6);
  EXPECT_NEAR(r.m3.lower, 0.014184, 1e-6);
  EXPECT_NEAR(r.m3.upper, 0.432307, 1e-6);
}

TEST(Pdcs, AscentRateOnlyEntersMethodVa) {
  ProfileState st;
  program_start(st);
  test::soak(st, 30, 20);
  const risk::SquareProfile sp = risk::square_profile(st);
  const risk::PdcsEstimates a = risk::pdcs_estimates(sp, 9.0, 5), b = risk::pdcs_estimates(sp, 18.0, 5);
  EXPECT_EQ(a.m5b.central, b.m5b.central);
  EXPECT_EQ(a.m4a.central, b.m4a.central);
  // f = -0.03: a faster ascent lowers the central Va estimate.
  EXPECT_LT(b.m5a.central, a.m5a.central);
}

}  // namespace
}  // namespace kelp
