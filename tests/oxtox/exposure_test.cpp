// The oxygen and gas accounts of a profile step, checked against hand
// calculations of the NOAA CNS clock, OTU, K values, ESOT, PRT and gas.
#include <gtest/gtest.h>

#include <cmath>

#include "oxtox/exposure.hpp"
#include "state/profile_state.hpp"

namespace kelp::oxtox {
namespace {

ProfileState fresh() {
  ProfileState st;
  program_start(st);
  return st;
}

TEST(ProtocolAccount, TwentyMinutesAtThirtyMetresOnAir) {
  ProfileState st = fresh();
  st.DEPTH = 30;
  st.SEGTIME = 20;
  st.DIVETIME = 20;
  st.MAXDEPTH = 30;
  const double pamb = 998.403 * 9.80665 / 100000 * 30 + 1.013;
  const double po2 = 0.2095 * pamb;  // 0.8276 bar, 0.8168 atm
  const double atm = po2 / 1.01325;
  const double gas = account_step(st, StepKind::Dive);
  EXPECT_NEAR(gas, pamb * 25 * 20, 1e-9);                   // 1975.15 L
  EXPECT_NEAR(st.CNS, 20 * 100.0 / 360, 1e-12);             // 0.8-0.9 atm bin
  EXPECT_NEAR(st.OTU, 20 * std::pow((po2 - 0.5) / 0.5, 0.83), 1e-12);
  EXPECT_NEAR(st.OTU, 14.08, 0.01);
  EXPECT_NEAR(st.KCNSOT, std::pow(20 * std::pow(atm, 3.4), 2), 1e-9);
  EXPECT_NEAR(st.KCNSOT, 101.0, 0.05);
  EXPECT_NEAR(st.KPOT, 0.044, 0.0005);
  EXPECT_NEAR(st.ESOT, 20 * std::pow(atm, 2.285), 1e-12);
  EXPECT_NEAR(st.PRT, std::sqrt(20.0) * pamb, 1e-12);
  EXPECT_DOUBLE_EQ(st.PO2MAX, po2);
}

TEST(ProtocolAccount, CnsBinEdges) {
  struct {
    double po2_bar;
    double limit;
  } cases[] = {
      {0.55 * 1.01325, 570},        // the 0.55 atm threshold counts with 570
      {0.7 * 1.01325, 570},         // upper bounds belong to their bin
      {0.7 * 1.01325 + 1e-9, 450},
      {1.6 * 1.01325, 45},          // exactly 1.6 atm
      {1.6 * 1.01325 + 1e-9, 40},   // just above
      {2.5 * 1.01325, 10},
      {2.6 * 1.01325, 5},
  };
  for (auto& c : cases) EXPECT_EQ(cns_limit_minutes(c.po2_bar), c.limit) << c.po2_bar;

  // Just below 0.55 atm the clock does not run.
  ProfileState st = fresh();
  st.FO2 = 1.0;
  st.PAIR = 0.55 * 1.01325 - 1e-6;
  st.SEGTIME = 10;
  account_step(st, StepKind::Mark);
  EXPECT_EQ(st.CNS, 0.0);
  st.PAIR = 0.55 * 1.01325;
  account_step(st, StepKind::Mark);
  EXPECT_NEAR(st.CNS, 10 * 100.0 / 570, 1e-12);
}

TEST(ProtocolAccount, OtuStartsAtHalfABar) {
  ProfileState st = fresh();
  st.FO2 = 1.0;
  st.SEGTIME = 30;
  st.PAIR = 0.5;  // exactly 0.5 bar: counts, adds 0
  account_step(st, StepKind::Mark);
  EXPECT_EQ(st.OTU, 0.0);
  st.PAIR = 0.4999;
  account_step(st, StepKind::Mark);
  EXPECT_EQ(st.OTU, 0.0);
  st.PAIR = 1.0;  // 1 bar for 30 min: 30 OTU
  account_step(st, StepKind::Mark);
  EXPECT_NEAR(st.OTU, 30.0, 1e-12);
}

TEST(ProtocolAccount, SurfaceIntervalDecaysTheAccounts) {
  ProfileState st = fresh();
  st.CNS = 40;
  st.KCNSSUM = 10;
  st.KCNSOT = 100;
  st.KPOTSUM = 2;
  st.KPOT = 4;
  st.ESOT = 50;
  st.PO2MAX = 1.4;
  st.DEPTH = 0;
  st.SEGTIME = 90;  // one O2 half-time
  const double po2 = 0.2095 * 1.013, atm = po2 / 1.01325;
  const double gas = account_step(st, StepKind::Dive);
  EXPECT_EQ(gas, 0.0);
  EXPECT_NEAR(st.CNS, 20.0, 1e-12);  // below 0.55 atm nothing added, then halved
  const double kcns = std::pow(10 + 90 * std::pow(atm, 3.4), 2) * std::exp(-0.079 * 90);
  EXPECT_NEAR(st.KCNSOT, kcns, 1e-9);
  EXPECT_NEAR(st.KCNSSUM, std::sqrt(kcns), 1e-9);
  const double kpot = std::pow(2 + 1.5 * std::pow(atm, 2.285), 2) * std::exp(-1.5) * 0.079;
  EXPECT_NEAR(st.KPOT, kpot, 1e-9);
  EXPECT_NEAR(st.KPOTSUM, std::sqrt(kpot), 1e-9);
  const double esot = (50 + 90 * std::pow(atm, 2.285)) * std::exp((0.21 - 0.192 * 1.4 / 1.01325) * 1.5);
  EXPECT_NEAR(st.ESOT, esot, 1e-9);
}

TEST(ProtocolAccount, AscentIsChargedAtTheMaximumDepth) {
  ProfileState st = fresh();
  st.MAXDEPTH = 30;
  st.DEPTH = 0;
  st.SEGTIME = 30.0 / 9;
  st.DIVETIME = 25 + 30.0 / 9;
  const double gas = account_step(st, StepKind::Ascent);
  EXPECT_NEAR(gas, (998.403 * 9.80665 / 100000 * 30 + 1.013) * 25 * 30.0 / 9, 1e-9);
  EXPECT_DOUBLE_EQ(st.ASCSTART, 25.0);
  EXPECT_EQ(st.CNS, 0.0);  // no decay on an ascent record
}

// A step typed with a negative time has no square root: the pressure-root-
// time index keeps its value instead of becoming NaN.
TEST(ProtocolAccount, NegativeTimeAddsNoPressureRootTime) {
  ProfileState st = fresh();
  st.PRT = 32.0;
  st.DEPTH = -20;
  st.SEGTIME = -5;
  account_step(st, StepKind::Dive);
  EXPECT_EQ(st.PRT, 32.0);
}

}  // namespace
}  // namespace kelp::oxtox
