// The ascent step A: the deepest ceiling and the deep-stop proposals, the stage
// checks with their messages, the bookkeeping and protocol record, and the
// Schreiner ascent with its four-decimal table, against hand calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/commands.hpp"
#include "support/dive_state.hpp"
#include "tissue/ascent.hpp"
#include "tissue/kernel.hpp"

namespace kelp {
namespace {

using test::StringSession;

const double kBpm = 998.403 * 9.80665 / 100000;

TEST(AscentStep, ProposalsAtFortyMetresWithoutCeiling) {
  StringSession rig;
  ProfileState& st = rig.st();
  st.DEPTH = 40;
  st.MAXDEPTH = 40;
  st.DIVETIME = 25;  // the tensions stay at surface saturation: every ceiling 0
  const auto out = rig.run(cmd_ascent, "41.\n");
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[0], " maximal ceiling:   0.00");
  // ((40 / 10 + 1) / 2 - 1) * 10 = 15; trunc((40 + 0) / 2) = 20
  EXPECT_EQ(out[1], " Proposal Haldane 2:1 [m] =  15.00");
  EXPECT_EQ(out[2], " Proposal Hills, B. A.: DEEP STOP [m] =    20");
  // 40 - 2^(-25/tau) * (50 - 8 / 0.7902), 50 - 10.12402 = 39.87598:
  // tau 10: 40 - 0.176777 * 39.87598 = 32.95; 20: 40 - 0.420448 * 39.87598 = 23.23;
  // 30: 40 - 0.561231 * 39.87598 = 17.62
  EXPECT_EQ(out[3], " PDIS for TAU = 10 min:  32.95 [m]");
  EXPECT_EQ(out[4], " PDIS for TAU = 20 min:  23.23 [m]");
  EXPECT_EQ(out[5], " PDIS for TAU = 30 min:  17.62 [m]");
  // Compartments 6, 7, 8 at surface saturation: KM weighted by 0.800472 bar N2
  // and 0.000005 bar He is a hair faster than the N2 rate, TM = 38.2996,
  // 54.2994, 76.9992 min; PDISM = 40 - 2^(-25/TM) * (50 - 7.9 / 0.7905)
  // = 40 - 2^(-25/TM) * 40.00632: 14.55, 10.92, 8.06.
  EXPECT_EQ(out[6], " PDIS for TAU =  38.30 min:  14.55 [m]");
  EXPECT_EQ(out[7], " PDIS for TAU =  54.30 min:  10.92 [m]");
  EXPECT_EQ(out[8], " PDIS for TAU =  77.00 min:   8.06 [m]");
  EXPECT_EQ(out[9], " Input of deco stage in meter & cm (m.cm): 41.");
  EXPECT_EQ(out[10], " stage too close to surface, use \"D\" to descent!!");
}

TEST(AscentStep, ProposalsNeedTwelveMetresBelowTheCeiling) {
  struct {
    double depth, ceil;
    bool shown;
  } cases[] = {
      {10, 3, false},  // (10 + 3) / 2 = 6.5 < 3 + 6
      {15, 3, true},   // 9 >= 9: exactly 12 m below
      {14.9, 3, false},
      {12, 0, true},
      {11.9, 0, false},
  };
  for (const auto& c : cases) {
    StringSession rig;
    rig.st().DEPTH = c.depth;
    rig.st().CEIL[4] = c.ceil;
    const tissue::AscentProposals p = tissue::ascent_proposals(rig.st());
    EXPECT_EQ(p.shown, c.shown) << c.depth << " " << c.ceil;
    EXPECT_EQ(p.ceilmax, c.ceil);
  }
}

TEST(AscentStep, TenMetresWithThreeMetreCeilingShowsOnlyTheCeiling) {
  StringSession rig;
  rig.st().DEPTH = 10;
  rig.st().CEIL[2] = 3.0;
  const auto out = rig.run(cmd_ascent, "10.\n");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], " maximal ceiling:   3.00");
  EXPECT_EQ(out[1], " Input of deco stage in meter & cm (m.cm): 10.");
}

TEST(AscentStep, StageChecks) {
  using tissue::StageCheck;
  struct {
    double stage;
    StageCheck expected;
  } cases[] = {
      {3.0, StageCheck::Accepted},  // exactly at the deepest ceiling
      {2.9, StageCheck::AboveCeiling},
      {0.0, StageCheck::AboveCeiling},
      {9.9, StageCheck::Accepted},
      {10.0, StageCheck::NotShallower},
      {12.0, StageCheck::NotShallower},
  };
  StringSession rig;
  rig.st().DEPTH = 10;
  for (const auto& c : cases) EXPECT_EQ(tissue::check_stage(rig.st(), c.stage, 3.0), c.expected) << c.stage;
}

TEST(AscentStep, RefusedStageChangesNothing) {
  struct {
    const char* typed;
    std::vector<std::string> message;
  } cases[] = {
      {"2.9\n", {"          deco stage too close to surface: ", "          go below ceiling! "}},
      {"12.\n", {" stage too close to surface, use \"D\" to descent!!"}},
  };
  for (const auto& c : cases) {
    StringSession rig;
    ProfileState& st = rig.st();
    test::soak(st, 10, 30);
    st.CEIL[3] = 3.0;
    const ProfileState before = st;
    const auto out = rig.run(cmd_ascent, c.typed);
    ASSERT_EQ(out.size(), 2 + c.message.size());
    for (std::size_t j = 0; j < c.message.size(); ++j) EXPECT_EQ(out[2 + j], c.message[j]);
    EXPECT_EQ(st.DEPTH, before.DEPTH);
    EXPECT_EQ(st.SEGTIME, before.SEGTIME);
    EXPECT_EQ(st.DIVETIME, before.DIVETIME);
    EXPECT_EQ(st.PN2, before.PN2);
    EXPECT_EQ(st.PTOL, before.PTOL);
    EXPECT_TRUE(rig.protocol().empty());
  }
}

TEST(AscentStep, StageAtTheCeilingIsTakenAndStageWithoutPointIsDecimetres) {
  struct {
    const char* typed;
    double stage;
  } cases[] = {{"3.0\n", 3.0}, {"3\n", 0.3}, {"30\n", 3.0}};
  for (const auto& c : cases) {
    StringSession rig;
    rig.st().DEPTH = 10;
    rig.st().CEIL[0] = c.stage;  // the deepest ceiling right at the stage
    rig.run(cmd_ascent, c.typed);
    EXPECT_EQ(rig.st().DEPTH, c.stage) << c.typed;
  }
}

TEST(AscentStep, NineMetresToTheSurfaceInOneMinute) {
  StringSession rig;
  ProfileState& st = rig.st();
  test::soak(st, 9, 30);
  rig.run(cmd_ascent, "0\n");
  EXPECT_EQ(st.SEGTIME, 1.0);  // 9 m at 9 m/min
  EXPECT_EQ(st.DIVETIME, 31.0);
  EXPECT_EQ(st.DEPTH, 0.0);
  EXPECT_EQ(st.MAXDEPTH, 9.0);  // the dive is still under way
  const auto records = rig.protocol();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 33), " A    0.0      1.0     31.0  0.79");
}

TEST(AscentStep, ThirtyMetresToSixAfterTwentyMinutes) {
  StringSession rig;
  ProfileState& st = rig.st();
  test::soak(st, 30, 20);
  const double p30 = st.PN2[0];
  const auto out = rig.run(cmd_ascent, "6.\n");
  // 24 m at 9 m/min: 2.667 min; PI0N2 = 0.7902 * (3.950297 - 0.063) = 3.072
  const std::string head = " deco stage:    6.00   ascent time: ,     2.7  P insp N2:  3.072  P insp He:  0.000";
  // ceiling, Haldane, Hills, 3 + 3 PDIS lines, prompt, head line, 16 rows
  ASSERT_EQ(out.size(), 9u + 1 + 1 + 16);
  EXPECT_EQ(out[10], head);
  // Compartment 1 by the Schreiner equation, t = 24/9, k = ln 2 / 4,
  // R = -0.7902 * 0.0979098 * 9 = -0.696316 bar/min:
  // 3.071742 + R (t - (1 - e^-kt) / k) + (3.000765 - 3.071742) e^-kt = 2.65711;
  // Ptol = (2.65713 - 1.2599) * 0.505 = 0.7056, ceiling negative: 0.
  EXPECT_EQ(out[11], " Nr.:  1 2.6571 P N2 0.0000 P HE Sum.=  2.6571 Ceil. m=   0.00   Putol:  0.706");
  EXPECT_NEAR(st.SEGTIME, 24.0 / 9, 1e-15);
  EXPECT_NEAR(st.DIVETIME, 20 + 24.0 / 9, 1e-13);

  // The same ascent as many short stays at the pressure of each moment.
  const double k = std::log(2.0) / 4, t = 24.0 / 9, pi0 = 0.7902 * (30 * kBpm + 1.013 - 0.063);
  const double r = -0.7902 * kBpm * 9;
  const int n = 100000;
  double p = p30;
  for (int j = 0; j < n; ++j) {
    const double pi = pi0 + r * (j + 0.5) * t / n;
    p = pi + (p - pi) * std::exp(-k * t / n);
  }
  EXPECT_NEAR(st.PN2[0], p, 1e-8);
}

}  // namespace
}  // namespace kelp
