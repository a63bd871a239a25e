// The dive step D: depth and time input, dive bookkeeping, the protocol
// record before the update, the table-corrected inspired pressures and the
// two-decimal compartment table, against hand calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/commands.hpp"
#include "tissue/dive.hpp"
#include "tissue/kernel.hpp"

namespace kelp {
namespace {

using test::StringSession;

// Bar per metre of water at the start-up density and gravity.
const double kBpm = 998.403 * 9.80665 / 100000;

TEST(DiveStep, ThirtyMetresTwentyMinutesTable) {
  StringSession rig;
  const auto out = rig.run(cmd_dive, "30.\n20.\n");
  // PAMB = 0.0979098 * 30 + 1.013 = 3.950297; PINSPN2 = 0.7902 * (3.950297 - 0.063)
  // = 3.071742; PINSPHE = 0.000005 * 3.887297 = 0.0000194.
  ASSERT_GE(out.size(), 22u);
  EXPECT_EQ(out[0], " Input of BOTTOM DEPTH in [meter & cm] (m.cm): 30.");
  EXPECT_EQ(out[1], " Input of DIVE TIME in minutes (min.): 20.");
  EXPECT_EQ(out[2], " P amb:  3.950 P insp N2:  3.072 P insp He:  0.000");
  EXPECT_EQ(out[3], " maximal depth=  30.0 m    total dive time=     20.0 ");
  EXPECT_EQ(out[4], "  current depth:  30.0 m    current time:        20.0");
  EXPECT_EQ(out[5], " - - - - - - - - - - - - - - - - - - - - - - - -");
  // Compartment 1 (4 min): 3.071742 + (0.800473 - 3.071742) * 2^-5 = 3.000765;
  // Ptol = (3.000784 - 1.2599) * 0.5050 = 0.879, below 1.013: ceiling 0.
  EXPECT_EQ(out[6], " Nr.:  1 3.00 P N2 0.00 P HE Sum.=  3.00 Ceil. m=   0.0 Putol:  0.88");
  // Compartment 2 (8 min): 3.071742 - 2.271269 * 2^-2.5 = 2.670234;
  // Ptol = (2.670254 - 1.0) * 0.6514 = 1.0880, ceiling (1.0880 - 1.013) / 0.09791 = 0.77 m.
  EXPECT_EQ(out[7], " Nr.:  2 2.67 P N2 0.00 P HE Sum.=  2.67 Ceil. m=   0.8 Putol:  1.09");
  EXPECT_EQ(out.size(), 22u);

  const ProfileState& st = rig.st();
  const double pin2 = 0.7902 * (kBpm * 30 + 1.013 - 0.063);
  EXPECT_NEAR(st.PN2[0], pin2 + (0.7902 * 1.013 - pin2) * std::pow(2.0, -5), 1e-12);
  EXPECT_NEAR(st.CEIL[1], ((st.PSUM[1] - st.AMIX[1]) * st.BMIX[1] - 1.013) / kBpm, 1e-12);
  EXPECT_NEAR(st.PINSPHE, 0.000005 * (kBpm * 30 + 1.013 - 0.063), 1e-15);
}

TEST(DiveStep, ImpliedDecimals) {
  struct {
    const char* typed;
    double depth, time;
  } cases[] = {
      {"30\n25\n", 3.0, 2.5},
      {"30.\n25.\n", 30.0, 25.0},
      {"30.0\n25.0\n", 30.0, 25.0},
      {"305\n5\n", 30.5, 0.5},
  };
  for (const auto& c : cases) {
    StringSession rig;
    rig.run(cmd_dive, c.typed);
    EXPECT_DOUBLE_EQ(rig.st().DEPTH, c.depth) << c.typed;
    EXPECT_DOUBLE_EQ(rig.st().SEGTIME, c.time) << c.typed;
  }
}

TEST(DiveStep, UnreadableAnswerAsksAgain) {
  StringSession rig;
  const auto out = rig.run(cmd_dive, "x\n12.\nabc\n3.\n");
  EXPECT_EQ(out[0], " Input of BOTTOM DEPTH in [meter & cm] (m.cm): x");
  EXPECT_EQ(out[1], " Input of BOTTOM DEPTH in [meter & cm] (m.cm): 12.");
  EXPECT_EQ(out[3], " Input of DIVE TIME in minutes (min.): 3.");
  EXPECT_EQ(rig.st().DEPTH, 12.0);
  EXPECT_EQ(rig.st().SEGTIME, 3.0);
}

TEST(DiveStep, DiveBookkeeping) {
  StringSession rig;
  ProfileState& st = rig.st();
  rig.run(cmd_dive, "20.\n10.\n");  // a new dive
  EXPECT_EQ(st.MAXDEPTH, 20.0);
  EXPECT_EQ(st.DIVETIME, 10.0);
  rig.run(cmd_dive, "25.\n5.\n");  // deeper: the maximum follows
  EXPECT_EQ(st.MAXDEPTH, 25.0);
  EXPECT_EQ(st.DIVETIME, 15.0);
  rig.run(cmd_dive, "10.\n5.\n");  // shallower: the maximum stays
  EXPECT_EQ(st.MAXDEPTH, 25.0);
  EXPECT_EQ(st.DIVETIME, 20.0);
  st.MAXDEPTH = 0;  // the dive ended (E at the surface): the next D starts afresh
  rig.run(cmd_dive, "12.\n7.\n");
  EXPECT_EQ(st.MAXDEPTH, 12.0);
  EXPECT_EQ(st.DIVETIME, 7.0);
}

TEST(DiveStep, ProtocolRecordIsTheExampleRecord) {
  StringSession rig;
  rig.run(cmd_dive, "30.\n20.\n");
  const auto records = rig.protocol();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], " D   30.0     20.0     20.0  0.79 0.21 0.00    6.    14.     101.      0.    1975.1");
}

TEST(DiveStep, TableCorrectionMovesTensionsNotTheShownPressures) {
  StringSession rig;
  ProfileState& st = rig.st();
  st.BSAFE = true;
  const auto out = rig.run(cmd_dive, "30.\n20.\n");
  EXPECT_EQ(out[2], " P amb:  3.950 P insp N2:  3.072 P insp He:  0.000");
  // Corrected depth 1.03 * 30 + 1 = 31.9 m: PAMB' = 31.9 * 0.0979098 + 1.013 = 4.136325,
  // PINSPN2' = 0.7902 * (4.136325 - 0.063) = 3.218742.
  const double pc = 31.9 * kBpm + 1.013;
  const double pin2 = 0.7902 * (pc - 0.063);
  EXPECT_NEAR(st.PN2[0], pin2 + (0.7902 * 1.013 - pin2) * std::pow(2.0, -5), 1e-12);
  EXPECT_NEAR(st.PINSPHE, 0.000005 * (pc - 0.063), 1e-15);
  EXPECT_NEAR(tissue::table_corrected_pamb(30, 998.403, 9.80665, 1.013), pc, 1e-14);
}

TEST(DiveStep, ZeroTimeKeepsTensionsAndRecomputesLimits) {
  StringSession rig;
  ProfileState& st = rig.st();
  const CompArray pn2 = st.PN2, phe = st.PHE;
  rig.run(cmd_dive, "30.\n0\n");
  EXPECT_EQ(st.PN2, pn2);
  EXPECT_EQ(st.PHE, phe);
  // At surface saturation (0.8005 bar) compartment 1 is below its a
  // coefficient: (0.8005 - 1.2599) * 0.505 < 0, shown as 0.00 with ceiling
  // 0.0. Compartment 16: (0.8005 - 0.2327) * 0.9653 = 0.548 bar, not 0.58.
  EXPECT_EQ(st.PTOL[0], 0.0);
  EXPECT_EQ(st.CEIL[0], 0.0);
  EXPECT_NEAR(st.PTOL[15], (st.PSUM[15] - st.AMIX[15]) * st.BMIX[15], 1e-15);
  EXPECT_NEAR(st.PTOL[15], 0.548, 0.001);
}

}  // namespace
}  // namespace kelp
