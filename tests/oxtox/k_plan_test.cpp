// The K-value plan: remaining times from the quadratic against hand figures,
// the target-pO2 prompt, and the ratio and time lines at and beyond K max.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "oxtox/exposure.hpp"
#include "oxtox/k_plan.hpp"
#include "oxtox/k_plan_q.hpp"
#include "support/dive_state.hpp"

namespace kelp {
namespace {

// One 20-minute step at 30 m on air, accounted as the D command does.
void twenty_minutes_at_thirty(ProfileState& st) {
  test::soak(st, 30, 20);
  oxtox::account_step(st, oxtox::StepKind::Dive);
}

TEST(KPlan, RemainingTimesAfterTwentyMinutesAtThirtyMetres) {
  // pO2 = 0.2095 * 3.950297 bar / 1.01325 = 0.816765 atm;
  // KCNSSUM = 20 * 0.816765^3.4 = 10.04986, KPOTSUM = (20/60) * 0.816765^2.285 = 0.209904.
  // At 1.6 atm: t = (sqrt(K max) - KCNSSUM) / 1.6^3.4, 1.6^3.4 = 4.943197:
  // (161.5797 - 10.0499) / 4.943197 = 30.654 min, then 46.926, 87.713, 131.039;
  // pulmonary (sqrt(K max) - KPOTSUM) / 1.6^2.285, 1.6^2.285 = 2.926942:
  // (15.62050 - 0.20990) / 2.926942 = 5.2651 h and (34.92850 - 0.20990) / 2.926942 = 11.8617 h.
  ProfileState st;
  program_start(st);
  twenty_minutes_at_thirty(st);
  EXPECT_NEAR(st.KCNSSUM, 10.04986, 1e-5);
  const oxtox::KPlan plan = oxtox::k_plan(st, 1.6);
  const double cns[] = {30.654216, 46.926025, 87.713270, 131.038569};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(*plan.cns[i].remaining, cns[i], 1e-5) << i;
  EXPECT_NEAR(*plan.pot[0].remaining, 5.265083, 1e-5);
  EXPECT_NEAR(*plan.pot[1].remaining, 11.861728, 1e-5);
}

TEST(KPlan, QuadraticEqualsTheClosedForm) {
  // (sum + t p^(c/2))^2 = K max  =>  t = (sqrt(K max) - sum) / p^(c/2).
  struct {
    double sum, p, kmax;
  } cases[] = {{0, 1.6, 26108}, {10.05, 1.4, 58571}, {3.7, 2.5, 432700}, {0.21, 1.3, 1220}};
  for (auto& c : cases) {
    const std::optional<double> t = oxtox::remaining_time(c.sum * c.sum, c.sum, c.p, 6.8Q, c.kmax);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, (std::sqrt(c.kmax) - c.sum) / std::pow(c.p, 3.4), 1e-9 * *t);
  }
  EXPECT_FALSE(oxtox::remaining_time(26108, std::sqrt(26108.0), 1.6, 6.8Q, 26108));
}

}  // namespace
}  // namespace kelp
