// Program start and reset: start-up values, rate constants, saved copies and
// what CLR restores and keeps.
#include <gtest/gtest.h>

#include "state/profile_state.hpp"
#include "base/quad.hpp"

namespace kelp {
namespace {

TEST(ProfileState, StartUpValues) {
  ProfileState st;
  program_start(st);
  EXPECT_EQ(st.N2LABEL, "ZH-L 16C  ");
  EXPECT_EQ(st.HELABEL, "ZH-L 16A  ");
  EXPECT_DOUBLE_EQ(st.FTPERM, 3.28083);
  EXPECT_DOUBLE_EQ(st.FSWUSN, 32.6336);
  EXPECT_DOUBLE_EQ(st.TAUN2[0], 4.0);
  EXPECT_DOUBLE_EQ(st.TAUN2[15], 635.0);
  EXPECT_DOUBLE_EQ(st.TAUHE[0], 1.51);
  EXPECT_DOUBLE_EQ(st.TAUHE[15], 240.03);
  EXPECT_DOUBLE_EQ(st.AHE[7], 0.6502);
  EXPECT_DOUBLE_EQ(st.BHE[7], 0.8553);
  EXPECT_EQ(st.KN2[0], dbl(M_LN2q / 4.0Q));
  EXPECT_EQ(st.KHE[15], dbl(M_LN2q / q(240.03)));
  EXPECT_EQ(st.KN2SAVE, st.KN2);
  EXPECT_EQ(st.TAUHESAVE, st.TAUHE);
  for (int i = 0; i < kCompartments; ++i) {
    EXPECT_DOUBLE_EQ(st.PN2[i], 0.7902 * 1.013);
    EXPECT_DOUBLE_EQ(st.PHE[i], 0.000005 * 1.013);
    EXPECT_DOUBLE_EQ(st.PSUM[i], st.PN2[i] + st.PHE[i]);
    EXPECT_DOUBLE_EQ(st.PTOL[i], 0.58);
    EXPECT_EQ(st.CEIL[i], 0.0);
    EXPECT_EQ(st.GFHIN2[i], 1.0);
  }
  EXPECT_DOUBLE_EQ(st.PO2MAX, 0.2095 * 1.013);
  EXPECT_FALSE(st.NUMSOL);
  EXPECT_EQ(st.PROGMODE, ProgMode::None);
  EXPECT_EQ(st.FIRSTSTOP, 3.0);
}

TEST(ProfileState, ResetRestoresSavedHalfTimesAndKeepsTheChosenMatrix) {
  ProfileState st;
  program_start(st);
  // a matrix chosen later: its copies are the saved ones
  st.TAUN2SAVE[3] = 20.0;
  st.KN2SAVE[3] = ln2_over(20.0);
  st.AN2[3] = 0.5;
  st.N2LABEL = "USN 1965  ";
  // then scaled, and a dive under way
  st.TAUN2[3] = 10.0;
  st.DEPTH = 30;
  st.PN2[0] = 3.0;
  st.BSAFE = true;
  st.RHO = 1025;
  reset(st);
  EXPECT_EQ(st.TAUN2[3], 20.0);
  EXPECT_EQ(st.AN2[3], 0.5);
  EXPECT_EQ(st.N2LABEL, "USN 1965  ");
  EXPECT_FALSE(st.BSAFE);
  EXPECT_DOUBLE_EQ(st.PN2[0], 0.7902 * 1.013);
  // the highest pO2 starts as air at the depth still held
  EXPECT_DOUBLE_EQ(st.PO2MAX, 0.2095 * (998.403 * 9.80665 / 100000 * 30 + 1.013));
  zero_profile(st);
  EXPECT_EQ(st.DEPTH, 0.0);
}

}  // namespace
}  // namespace kelp
