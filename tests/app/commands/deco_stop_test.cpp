// The stop step E: required stop time per compartment (99 while on-gassing, 0
// within the limit, the logarithmic time plus 3 / AR), the refusals, the stop
// itself and the end of the dive at the surface, against hand calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/commands.hpp"
#include "support/dive_state.hpp"
#include "tissue/deco_stop.hpp"

namespace kelp {
namespace {

using test::StringSession;

const double kBpm = 998.403 * 9.80665 / 100000;

// At 6 m on pure nitrogen-oxygen (no helium at all): compartments 2, 5 and 16
// loaded, the others at surface saturation.
void six_metres_after_a_deco_dive(ProfileState& st) {
  st.FHE = 0;
  st.PHE.fill(0);
  st.DEPTH = 6;
  st.MAXDEPTH = 40;
  st.DIVETIME = 50;
  st.PN2[1] = 2.5;
  st.PN2[4] = 2.5;
  st.PN2[15] = 1.8;
}

TEST(DecoStop, RequiredStopTimesAtSixMetresTowardsThree) {
  StringSession rig;
  six_metres_after_a_deco_dive(rig.st());
  const auto out = rig.run(cmd_stop, "3.\n0\n");
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0], " Input of target deco stage [meter & centimeter]:  (m.cm): 3.");
  // PI = 0.7902 * (6 * 0.0979098 + 1.013 - 0.063) = 1.214900; at 3 m P = 1.306730.
  // Compartment 1 holds 0.800473 < PI: still taking up gas, 99.
  EXPECT_EQ(out[1], " I: 1 TAU N2:   4. TAU He:   2. TAU sum:   4.00  deco time:     99.0");
  // Compartment 2: MVAL = 1.306730 / 0.6514 + 1.0 = 3.006 > 2.5: within the limit, 0.
  EXPECT_EQ(out[2], " I: 2 TAU N2:   8. TAU He:   3. TAU sum:   8.00  deco time:      0.0");
  // Compartment 5: MVAL = 1.306730 / 0.8126 + 0.62 = 2.228085;
  // -ln((2.228085 - 1.2149) / (2.5 - 1.2149)) / (ln 2 / 27) = 9.2606, + 3/9 = 9.594.
  EXPECT_EQ(out[5], " I: 5 TAU N2:  27. TAU He:  10. TAU sum:  27.00  deco time:      9.6");
  // Compartment 16: MVAL = 1.306730 / 0.9653 + 0.2327 = 1.586403;
  // -ln(0.371503 / 0.585100) / (ln 2 / 635) = 416.121, + 0.333 = 416.45.
  EXPECT_EQ(out[16], " I:16 TAU N2: 635. TAU He: 240. TAU sum: 635.00  deco time:    416.5");
  EXPECT_EQ(out[17], " deco stop: how long? (min): 0");

  const tissue::StopTimes t = tissue::required_stop_times(rig.st(), 3.0);
  EXPECT_EQ(t.rows, kCompartments);
  EXPECT_FALSE(t.unreachable);
  EXPECT_EQ(t.row[0].time, 99.0);
  EXPECT_EQ(t.row[1].time, 0.0);
  EXPECT_NEAR(t.row[4].time, 9.260553846 + 3.0 / 9, 1e-8);
  EXPECT_NEAR(t.row[15].time, 416.121363552 + 3.0 / 9, 1e-7);
}

TEST(DecoStop, ZeroStopTimeChangesNothing) {
  StringSession rig;
  ProfileState& st = rig.st();
  six_metres_after_a_deco_dive(st);
  const CompArray pn2 = st.PN2;
  rig.run(cmd_stop, "3.\n0\n");
  EXPECT_EQ(st.PN2, pn2);
  EXPECT_EQ(st.SEGTIME, 0.0);
  EXPECT_EQ(st.DIVETIME, 50.0);
  EXPECT_TRUE(rig.protocol().empty());
}

TEST(DecoStop, StopOffgassesAndRecords) {
  StringSession rig;
  ProfileState& st = rig.st();
  six_metres_after_a_deco_dive(st);
  rig.run(cmd_stop, "3.\n10\n");
  EXPECT_EQ(st.SEGTIME, 10.0);
  EXPECT_EQ(st.DIVETIME, 60.0);
  EXPECT_EQ(st.DEPTH, 6.0);
  // Compartment 5: 1.2149 + (2.5 - 1.2149) e^(-10 ln2 / 27) = 2.209033;
  // Ptol = (2.209033 - 0.62) * 0.8126 = 1.291248, ceiling (1.291248 - 1.013) / 0.0979098 = 2.842 m.
  EXPECT_NEAR(st.PN2[4], 2.2090327205, 1e-9);
  EXPECT_NEAR(st.PTOL[4], 1.2912479886, 1e-9);
  EXPECT_NEAR(st.CEIL[4], 2.8418783322, 1e-8);
  const auto records = rig.protocol();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 28), " E    6.0     10.0     60.0 ");
}

TEST(DecoStop, LimitsAfterTheStopUseTheCoefficientsOfBefore) {
  StringSession rig;
  ProfileState& st = rig.st();
  st.FHE = 0;
  st.DEPTH = 6;
  st.PN2[6] = 1.0;
  st.PHE[6] = 1.0;  // helium leaves faster than nitrogen
  rig.run(cmd_stop, "3.\n10\n");
  // Before the stop: a = (0.4410 + 0.7305) / 2 = 0.58575, b = (0.8693 + 0.8279) / 2 = 0.8486
  EXPECT_DOUBLE_EQ(st.AMIX[6], (0.4410 + 0.7305) / 2);
  EXPECT_DOUBLE_EQ(st.BMIX[6], (0.8693 + 0.8279) / 2);
  EXPECT_NEAR(st.PTOL[6], (st.PN2[6] + st.PHE[6] - 0.58575) * 0.8486, 1e-12);
  EXPECT_DOUBLE_EQ(st.PSUM[6], st.PN2[6] + st.PHE[6]);
}

TEST(DecoStop, TargetTooCloseToSurfaceEndsAfterTheCompartmentsBefore) {
  StringSession rig;
  ProfileState& st = rig.st();
  st.FHE = 0;
  st.PHE.fill(0);
  st.DEPTH = 30;
  st.PN2[1] = 3.5;
  const CompArray pn2 = st.PN2;
  // Compartment 2 may carry 1.013 / 0.6514 + 1.0 = 2.555 bar at the surface,
  // less than PI = 3.0717 at 30 m: it can never reach the target.
  const auto out = rig.run(cmd_stop, "0\n");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].substr(0, 6), " I: 1 ");
  EXPECT_EQ(out[2], " Error: deco stage too close to surface!");
  EXPECT_EQ(st.PN2, pn2);
  EXPECT_EQ(st.AMIX[1], 1.0);  // handled
  EXPECT_EQ(st.AMIX[2], 0.0);  // after the failing compartment: untouched
  EXPECT_TRUE(rig.protocol().empty());
}

TEST(DecoStop, TargetDeeperThanDepthIsRefused) {
  struct {
    const char* typed;
    bool refused;
  } cases[] = {
      {"3\n0\n", false},  // 0.3 m, shallower than 1 m
      {"3.\n", true},
      {"1.1\n", true},
      {"1.\n0\n", false},
  };
  for (const auto& c : cases) {
    StringSession rig;
    rig.st().DEPTH = 1.0;
    rig.st().MAXDEPTH = 10;
    const auto out = rig.run(cmd_stop, c.typed);
    EXPECT_EQ(out.size() == 2 && out[1] == "  take target deco stage lower!", c.refused) << c.typed;
    EXPECT_EQ(rig.st().MAXDEPTH, 10.0);
  }
}

TEST(DecoStop, TargetZeroAtTheSurfaceEndsTheDive) {
  StringSession rig;
  ProfileState& st = rig.st();
  test::soak(st, 12, 30);
  st.DEPTH = 0;
  st.SEGTIME = 1.3;
  st.DIVETIME = 31.3;
  rig.run(cmd_stop, "0\n60\n");
  EXPECT_EQ(st.MAXDEPTH, 0.0);
  EXPECT_EQ(st.DIVETIME, 60.0);
  EXPECT_EQ(st.SEGTIME, 60.0);
  const auto records = rig.protocol();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 28), " E    0.0     60.0     60.0 ");

  // A target of 0 below the surface does not end the dive.
  StringSession deeper;
  deeper.st().DEPTH = 3;
  deeper.st().MAXDEPTH = 20;
  deeper.st().DIVETIME = 40;
  deeper.run(cmd_stop, "0\n5\n");
  EXPECT_EQ(deeper.st().MAXDEPTH, 20.0);
  EXPECT_EQ(deeper.st().DIVETIME, 45.0);
}

}  // namespace
}  // namespace kelp
