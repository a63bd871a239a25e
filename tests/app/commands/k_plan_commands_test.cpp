// The K-value plan: remaining times from the quadratic against hand figures,
// the target-pO2 prompt, and the ratio and time lines at and beyond K max.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "oxtox/exposure.hpp"
#include "oxtox/k_plan.hpp"
#include "output/protocol.hpp"
#include "support/dive_state.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

using Started = test::StringSession;

// One 20-minute step at 30 m on air, accounted as the D command does.
void twenty_minutes_at_thirty(ProfileState& st) {
  test::soak(st, 30, 20);
  oxtox::account_step(st, oxtox::StepKind::Dive);
}

TEST(KPlan, ScreenAfterTwentyMinutesAtThirtyMetres) {
  Started r("160\n");
  twenty_minutes_at_thirty(r.s.st);
  cmd_k_plan(r.s);
  // K CNS-OT = 10.04986^2 = 101.0; K P-OT = 0.209904^2 = 0.044.
  // Ratios 101.0 / 26108 = .0039, / 58571 = .0017, / 196811 = .0005, / 432700 = .0002.
  const std::vector<std::string> want = {
      "  K-Value Plan: CNS-OT & P-OT",
      "  Target pO2, default = 1.6: ",
      "  in [atm] !!!  160",
      "  topical K CNS-OT:      101.0        topical K P-OT:      0.0",
      " ****  K max values  ****************** CNS-OT: ",
      "  1% risk:   26108.  2% risk:   58571.  4% risk:  196811.  6% risk:  432700.",
      "  percent of K max dose: ",
      "  1% risk: .004  2% risk: .002  4% risk: .001  6% risk: .000",
      "  max. time [min] for 1% CNS risk:   30.7",
      "  max. time [min] for 2% CNS risk:   46.9",
      "  max. time [min] for 4% CNS risk:   87.7",
      "  max. time [min] for 6% CNS risk:  131.0",
      " ****  K max values P-OT:  244      1220 **** ",
      "  percent of K max dose: ",
      "  -2% delta VC: .000 -10% delta VC: .000",
      "  max. time [h] for - 2 % delta VC:   5.265",
      "  max. time [h] for - 10 % delta VC:  11.862",
  };
  EXPECT_EQ(r.out(), want);
}

TEST(KPlan, TargetPo2Prompt) {
  // Two implied decimals: "16" is 0.16 atm (refused), "160" is 1.60.
  struct {
    const char* input;
    int prompts;
    double p;
  } cases[] = {
      {"16\n160\n", 2, 1.6},
      {"\n", 1, 1.6},           // empty: the default
      {"0\n", 1, 1.6},          // 0: the default
      {"6.01\n0.49\n-1.\n6.\n", 4, 6.0},
      {"0.5\n", 1, 0.5},
      {"1,4\n1.4\n", 2, 1.4},  // the comma ends the field after "1": 0.01 atm, refused
  };
  for (auto& c : cases) {
    Started r(c.input);
    cmd_k_plan(r.s);
    const std::string out = r.con.take_output();
    EXPECT_EQ(test::occurrences(out, "in [atm]"), static_cast<std::size_t>(c.prompts)) << c.input;
    // With all K values 0 the 1 % time is sqrt(26108) / P^3.4.
    char want[64];
    std::snprintf(want, sizeof want, "%6.1f", std::sqrt(26108.0) / std::pow(c.p, 3.4));
    EXPECT_NE(out.find(std::string("CNS risk: ") + want), std::string::npos) << c.input << out;
  }
}

TEST(KPlan, RightAfterAReset) {
  // All K values 0: ratios ".000"; CNS times sqrt(K max) / 1.6^3.4 =
  // 161.5797 / 4.943197 = 32.69 min ... 657.80 / 4.943197 = 133.07 min;
  // pulmonary sqrt(K max) / 1.6^2.285 = 15.62050 / 2.926942 = 5.337 h and
  // 34.92850 / 2.926942 = 11.933 h.
  Started r("\n");
  cmd_k_plan(r.s);
  const std::vector<std::string> out = r.out();
  ASSERT_EQ(out.size(), 17u);
  EXPECT_EQ(out[7], "  1% risk: .000  2% risk: .000  4% risk: .000  6% risk: .000");
  EXPECT_EQ(out[8], "  max. time [min] for 1% CNS risk:   32.7");
  EXPECT_EQ(out[11], "  max. time [min] for 6% CNS risk:  133.1");
  EXPECT_EQ(out[14], "  -2% delta VC: .000 -10% delta VC: .000");
  EXPECT_EQ(out[15], "  max. time [h] for - 2 % delta VC:   5.337");
  EXPECT_EQ(out[16], "  max. time [h] for - 10 % delta VC:  11.933");
}

TEST(KPlan, LevelReachedPrintsNoTimeAndAsterisks) {
  Started r("\n");
  ProfileState& st = r.s.st;
  st.KCNSSUM = std::sqrt(58571.0);
  st.KCNSOT = 58571;  // exactly the 2 % dose; the 1 % dose is passed
  st.KPOTSUM = std::sqrt(244.0);
  st.KPOT = 244;
  cmd_k_plan(r.s);
  const std::vector<std::string> out = r.out();
  // 58571 / 196811 = .2976, / 432700 = .1354; 244 / 1220 = .200.
  EXPECT_EQ(out[7], "  1% risk: ****  2% risk: ****  4% risk: .298  6% risk: .135");
  EXPECT_EQ(out[8].rfind("  max. time [min] for 4% CNS risk: ", 0), 0u) << out[8];
  EXPECT_EQ(out[9].rfind("  max. time [min] for 6% CNS risk: ", 0), 0u) << out[9];
  EXPECT_EQ(out[12], "  -2% delta VC: **** -10% delta VC: .200");
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[13].rfind("  max. time [h] for - 10 % delta VC: ", 0), 0u) << out[13];
}

}  // namespace
}  // namespace kelp
