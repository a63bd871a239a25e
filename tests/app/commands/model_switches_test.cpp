// MX, LAT, TA and BSC: the balanced matrix rows, the latency flag, the
// temperature stages of the half-times and the shunt correction of the
// tensions.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.hpp"
#include "base/quad.hpp"
#include "app/commands/coeff_session.hpp"
#include "state/default_matrices.hpp"
#include "coeff/matrix_select.hpp"
#include "coeff/model_switches.hpp"

namespace kelp::coeff {
namespace {

using test::CoeffSession;
using test::count_lines;
using test::has_line;
using test::lines_of;

// Start-up tensions: pN2 = 0.7902 * 1.013 = 0.8004726, pHe = 0.000005 * 1.013.
constexpr double kPn2 = 0.8004726;

// ---- MX ----

TEST(BalancedMatrix, HeadingAndStartUpRows) {
  // MX reads no input; it prints three heading lines and then one row per compartment.
  CoeffSession t("");
  const std::string out = t.run(cmd_balanced_matrix);
  const auto lines = lines_of(out);
  ASSERT_EQ(lines.size(), 3u + kCompartments);
  EXPECT_EQ(lines[0], "  actual coefficient matrix  balanced for mix gas! ");
  EXPECT_EQ(lines[1], "            A * ,        B * ,         TAU *");
  EXPECT_EQ(lines[2], " " + std::string(55, '='));
  // pHe / (pN2 + pHe) = 0.000005065 / 0.8004777 = 6.3274e-6;
  // tau 16: (635 pN2 + 240.03 pHe) / (pN2 + pHe) = 635 - 394.97 * 6.3274e-6 = 634.99750
  EXPECT_EQ(lines[3], " Nr.:  1 1.2599 A *  0.5050 B *      4.0000 TAU balanced ");
  // Rows start at index 3, so index 18 is compartment 16.
  EXPECT_EQ(lines[18], " Nr.: 16 0.2327 A *  0.9653 B *    634.9975 TAU balanced ");
}

// The tensions 1.5 and 1.0 in compartment 1 weight the ZH-L16C N2 and ZH-L16A He coefficients.
TEST(BalancedMatrix, WeightsByTheTensionsAndStoresAmixBmix) {
  CoeffSession t("");
  ProfileState& st = t.st();
  st.PN2[0] = 1.5;
  st.PHE[0] = 1.0;
  // The full state is copied before MX so that everything apart from AMIX and BMIX can be compared
  // afterwards.
  const ProfileState before = st;
  const std::string out = t.run(cmd_balanced_matrix);
  // a = (1.2599 * 1.5 + 1.7424 * 1.0) / 2.5 = 3.63225 / 2.5 = 1.4529; b = (0.5050 * 1.5 +
  // 0.4245) / 2.5 = 0.4728; tau = (4.0 * 1.5 + 1.51) / 2.5 = 3.004
  EXPECT_TRUE(has_line(out, " Nr.:  1 1.4529 A *  0.4728 B *      3.0040 TAU balanced ")) << out;
  // MX stores the weighted a and b it prints in AMIX and BMIX.
  EXPECT_NEAR(st.AMIX[0], 1.4529, 1e-12);
  EXPECT_NEAR(st.BMIX[0], 0.4728, 1e-12);
  // nothing else moves
  EXPECT_EQ(st.PN2, before.PN2);
  EXPECT_EQ(st.PTOL, before.PTOL);
  EXPECT_EQ(st.CEIL, before.CEIL);
  EXPECT_EQ(st.TAUN2, before.TAUN2);
}

TEST(BalancedMatrix, ShowsTheNewMatrixAndTheScaledHalfTimes) {
  // ZH-L12 (N2 option 8), compartment 1: a = 2.2 - (2.2 - 1.7424) * 6.3274e-6
  // = 2.199997, b = 0.82 - (0.82 - 0.4245) * 6.3274e-6 = 0.819998.
  // W with VO2 1.25 and WF 1.0 halves the N2 half-time of compartment 4:
  // 18.5 / 2 = 9.25; weighted with 6.99 for He: 9.25 - 2.26 * 6.3274e-6 = 9.249986;
  // a = 0.9 + 0.1458 * 6.3274e-6, b = 0.835 - 0.1127 * 6.3274e-6.
  CoeffSession t("8\n1.25\n1.0\n");
  // The order matters: NC takes 8, W takes 1.25 and 1.0, and only then does MX weight the already
  // scaled half-times.
  t.run(cmd_n2_matrix);
  t.run(cmd_workload);
  const std::string out = t.run(cmd_balanced_matrix);
  // A He share of 6.3274e-6 is too small to show in four decimals, so a and b print as the plain
  // ZH-L12 values.
  EXPECT_TRUE(has_line(out, " Nr.:  1 2.2000 A *  0.8200 B *      2.6500 TAU balanced ")) << out;
  EXPECT_TRUE(has_line(out, " Nr.:  4 0.9000 A *  0.8350 B *      9.2500 TAU balanced ")) << out;
}

// ---- LAT ----

TEST(Latency, TogglesTheFlag) {
  // Each call flips LATFLAG and prints its new state; a new session starts with it off.
  CoeffSession t("");
  EXPECT_EQ(t.run(cmd_latency), " LATENCY = ON\n");
  EXPECT_TRUE(t.st().LATFLAG);
  EXPECT_EQ(t.run(cmd_latency), " LATENCY = OFF\n");
  EXPECT_FALSE(t.st().LATFLAG);
}

// ---- TA ----

const std::string kTaRefusal = " Temperature Adaption only with:  inert gas-off gasing (= ascent)!  ";
const std::string kTaPrompt = " Input temperature adaption: 0 = normal 1 = cool, 2 = cold ";

// Both cases have the current depth equal to the maximum depth (at the surface and at 30 m); TA
// refuses, never reads the answer "1" and leaves the ZH-L16C half-times.
TEST(TemperatureAdaption, RefusedUnlessAscendedFromTheDeepestPoint) {
  struct Case {
    double maxdepth, depth;
  } cases[] = {{0, 0}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxdepth);
    CoeffSession t("1\n");
    t.st().MAXDEPTH = c.maxdepth;
    t.st().DEPTH = c.depth;
    EXPECT_EQ(t.run(cmd_temperature_adaption), kTaRefusal + "\n");
    EXPECT_EQ(t.st().TAUN2, kZhl16cN2.tau);
  }
}

// The half-times of compartments 5, 6, 7, 8, 10 and 11 after a series of stages.
struct StageCase {
  const char* name;
  const char* input;  // answers to successive TA commands
  // Number of TA runs, each taking one answer from the input.
  int commands;
  // Expected half-times of compartments 5, 6, 7, 8, 10 and 11, in that order.
  std::array<double, 6> n2, he;
};

const StageCase kStageCases[] = {
    {"cool", "1\n", 1, {27, 44, 54.3, 82, 148, 187}, {10.21, 18, 20.53, 33, 58, 70.69}},
    {"cold", "2\n", 1, {27, 58, 54.3, 95, 153, 187}, {10.21, 24, 20.53, 38, 60, 70.69}},
    {"stage 3", "3\n", 1, {45, 60, 90, 104, 155, 197}, {17, 24, 27, 38, 60, 76}},
    // stage 1 sets 6, 8 and 10 only: 5, 7 and 11 stay at stage 3
    {"cool after stage 3", "3\n1\n", 2, {45, 44, 90, 82, 148, 197}, {17, 18, 27, 33, 58, 76}},
    {"normal after stage 3", "3\n0\n", 2, {27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},
};

// DEPTH 6 below a MAXDEPTH of 30 allows TA; each stage must set both tau and the matching rate
// constant for both gases.
TEST(TemperatureAdaption, StagesSetTheirHalfTimesAndRateConstants) {
  constexpr int kComps[] = {5, 6, 7, 8, 10, 11};
  for (const StageCase& c : kStageCases) {
    SCOPED_TRACE(c.name);
    CoeffSession t(c.input);
    ProfileState& st = t.st();
    st.MAXDEPTH = 30;
    st.DEPTH = 6;
    for (int n = 0; n < c.commands; ++n) t.run(cmd_temperature_adaption);
    for (int j = 0; j < 6; ++j) {
      const int i = kComps[j] - 1;
      EXPECT_EQ(st.TAUN2[i], c.n2[j]) << "N2 compartment " << kComps[j];
      EXPECT_EQ(st.TAUHE[i], c.he[j]) << "He compartment " << kComps[j];
      EXPECT_EQ(st.KN2[i], dbl(M_LN2q / q(c.n2[j])));
      EXPECT_EQ(st.KHE[i], dbl(M_LN2q / q(c.he[j])));
    }
    // the other compartments are not touched
    EXPECT_EQ(st.TAUN2[8], 109.0);
    EXPECT_EQ(st.TAUHE[3], 6.99);
  }
}

// After NC picks DECO 2000, stage 0 writes the start-up half-times 27, 146 and 187 into
// compartments 5, 10 and 11, while compartment 9 keeps the DECO 2000 value of 114.
TEST(TemperatureAdaption, NormalStagePutsStartUpHalfTimesIntoAnotherMatrix) {
  CoeffSession t("2\n0\n");
  ProfileState& st = t.st();
  t.run(cmd_n2_matrix);  // DECO 2000: compartment 5 has 26.5 min
  st.MAXDEPTH = 30;
  st.DEPTH = 6;
  t.run(cmd_temperature_adaption);
  EXPECT_EQ(st.TAUN2[4], 27.0);
  EXPECT_EQ(st.TAUN2[9], 146.0);
  EXPECT_EQ(st.TAUN2[10], 187.0);
  EXPECT_EQ(st.TAUN2[8], 114.0);  // not a temperature compartment: stays DECO 2000
}

// The answers 4, 9 and x each bring the prompt back; the final 2 is cold, which sets compartment 6
// to 58, as in the cold stage case.
TEST(TemperatureAdaption, AnswersOutsideTheStagesRepeatThePrompt) {
  CoeffSession t("4\n9\nx\n2\n");
  t.st().MAXDEPTH = 30;
  t.st().DEPTH = 6;
  const std::string out = t.run(cmd_temperature_adaption);
  EXPECT_EQ(count_lines(out, kTaPrompt), 4) << out;
  EXPECT_EQ(t.st().TAUN2[5], 58.0);
}

// ---- BSC ----

const std::string kBscPrompt = "  Shunt Correction in PERCENT (>3.00, <7.00)?";

TEST(ShuntCorrection, FivePercentRaisesTheShuntedCompartmentsOnly) {
  // "5" is 0.05 percent (two implied decimals) and re-asked; "500" is 5.00.
  CoeffSession t("5\n500\n");
  ProfileState& st = t.st();
  const ProfileState before = st;
  const std::string out = t.run(cmd_shunt_correction);
  // The output holds only the two prompts and their echoes; an accepted value prints no message.
  EXPECT_EQ(out, kBscPrompt + "5\n" + kBscPrompt + "500\n");
  // 0.8004726 * 1.05 = 0.84049623; 0.000005065 * 1.05 = 0.00000531825
  for (int i = 0; i < kCompartments; ++i) {
    const int n = i + 1;
    // The shunt raises N2 in compartments 5 to 10 and He in compartments 3 to 14, but it does not
    // recompute the sums, tolerated pressures or ceilings.
    EXPECT_NEAR(st.PN2[i], (n >= 5 && n <= 10) ? 0.84049623 : kPn2, 1e-12) << n;
    EXPECT_NEAR(st.PHE[i], (n >= 3 && n <= 14) ? 0.00000531825 : 0.000005065, 1e-17) << n;
  }
  EXPECT_EQ(st.PSUM, before.PSUM);
  EXPECT_EQ(st.PTOL, before.PTOL);
  EXPECT_EQ(st.CEIL, before.CEIL);
}

// Both bounds are inclusive: 2.0 and 8.0 are taken, 1.99, 8.01 and -500 are refused, and a taken
// value multiplies compartment 5 by 1 + percent / 100.
TEST(ShuntCorrection, AcceptsTwoToEightPercent) {
  struct Case {
    const char* typed;
    bool accepted;
    double factor;
  } cases[] = {
      {"2.0", true, 1.02}, {"8.0", true, 1.08}, {"5.00", true, 1.05}, {"1.99", false, 1}, {"8.01", false, 1},
      {"-500", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // a refused value brings the prompt back; the 0 then ends the command
    CoeffSession t(std::string(c.typed) + "\n0\n");
    const std::string out = t.run(cmd_shunt_correction);
    // In refused cases the message comes at the latest from the closing 0.
    EXPECT_EQ(out.find("Shunt NOT corrected!") != std::string::npos, !c.accepted) << out;
    EXPECT_NEAR(t.st().PN2[4], kPn2 * c.factor, 1e-12);
  }
}

// A 0 or an empty answer prints the prompt, its echo, the refusal message and a blank line, and
// leaves the start-up tension unchanged.
TEST(ShuntCorrection, ZeroOrEmptyLeavesTheTensions) {
  for (const char* typed : {"0", ""}) {
    SCOPED_TRACE(typed);
    CoeffSession t(std::string(typed) + "\n");
    const std::string out = t.run(cmd_shunt_correction);
    EXPECT_EQ(out, kBscPrompt + typed + "\n Shunt NOT corrected!\n\n");
    EXPECT_EQ(t.st().PN2[4], 0.7902 * 1.013);
  }
}

TEST(ShuntCorrection, RepeatedCorrectionsMultiply) {
  CoeffSession t("500\n500\n");
  t.run(cmd_shunt_correction);
  t.run(cmd_shunt_correction);
  // 0.8004726 * 1.05 * 1.05 = 0.8825210415
  EXPECT_NEAR(t.st().PN2[9], 0.8825210415, 1e-12);
}

}  // namespace
}  // namespace kelp::coeff
