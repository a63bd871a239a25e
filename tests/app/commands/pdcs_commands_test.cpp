// P(DCS) estimators: the square profile and the seven models against an
// independent evaluation of the published formulas for 20 minutes at 30 m on
// air, the TTS prompt, the precondition and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/commands.hpp"
#include "risk/pdcs.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using Started = test::StringSession;

TEST(Pdcs, TtsPromptHasTwoImpliedDecimals) {
  // "30" is 0.30 min; "-1." asks again (the whole prompt); "x" asks again.
  Started r("-1.\nx\n30\n");
  test::soak(r.s.st, 30, 20);
  cmd_pdcs(r.s);
  const std::vector<std::string> out = r.out();
  const std::string prompt = " Input of the prognosed TTS (for methods IVa  and IVb) in min: ";
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[0], prompt);
  EXPECT_EQ(out[2], prompt);
  EXPECT_EQ(out[4], prompt);
  EXPECT_EQ(out[5], "30");
  // IVa with TTS 0.30: 0.0251407 (with 0: 0.0252430, with 30 min: 0.0178388).
  EXPECT_EQ(out[13], " Method IVa: NEDU Report 12/2004,           P(DCS) =  0.02514");
}

TEST(Pdcs, Screen) {
  Started r("0.30\n");
  test::soak(r.s.st, 30, 20);
  cmd_pdcs(r.s);
  std::vector<std::string> out = r.out();
  out.erase(out.begin(), out.begin() + 2);  // prompt and answer
  const std::string sep = "  " + std::string(60, '*');
  const std::vector<std::string> want = {
      " Method I:   Southerland 1992,              P(DCS) =  0.02019",
      " Method II:  PME enhanced 6 Compartments,   P(DCS) =  0.09117",
      sep,
      " Method III: Stat. Tables Part VI,  Model 4 P(DCS) =  0.19342",
      " Method III: lower error margin,            P(DCS) =  0.00990",
      " Method III: upper eror margin,             P(DCS) =  0.41103",
      sep,
      " Method IVa: NEDU Report 12/2004,           P(DCS) =  0.02514",
  };
  ASSERT_EQ(out.size(), 24u);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(out[8].rfind(" Method IVa: lower error margin,            P(DCS) = ", 0), 0u);
  EXPECT_EQ(out[10], " Method IVb: Combined Model,                P(DCS) =  0.02574");
  EXPECT_EQ(out[13], sep);
  EXPECT_EQ(out[14], " Method Va:  NEDU Report 03/2009,           P(DCS) =  0.01267");
  EXPECT_EQ(out[17], sep);
  EXPECT_EQ(out[18], " Method Vb:  NEDU Report 03/2009,           P(DCS) =  0.00714");
  EXPECT_EQ(out[20].rfind(" Method Vb:  upper error margin,            P(DCS) = ", 0), 0u);
  EXPECT_EQ(out[21], "");
  EXPECT_EQ(out[22], " SDEV =  0.06268                            MEAN   =  0.05364");
  EXPECT_EQ(out[23], sep);
}

TEST(Pdcs, NeedsALoggedDive) {
  const Command* c = match_command("PDCS");
  ASSERT_NE(c, nullptr);
  ProfileState st;
  program_start(st);
  EXPECT_FALSE(c->needs(st));
  test::soak(st, 10, 10);
  EXPECT_TRUE(c->needs(st));
  for (const char* w : {"pdcs", "BPA ", "bpa ", "RE  ", "re  "}) EXPECT_EQ(match_command(w)->needs, c->needs) << w;
}

TEST(Pdcs, RiskCommandsRightAfterStartUpDoNothing) {
  // No dive logged: PDCS, BPA and RE are refused by the command table; DS
  // finds PrT 0 below 13. Each answers with the next prompt.
  const std::string out = test::run_script("start\nPDCS\nbpa\nRE\nds\nDS\nq\n");
  EXPECT_NE(out.find(" what next?PDCS\n what next?bpa\n what next?RE\n what next?ds\n what next?DS\n what next?q\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace kelp
