// COMEX bounce and saturation estimates (CP, CS): the constant, end-depth
// times, stops and totals against hand calculations and the published bounce
// example, and the lambda prompt of both procedures.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.hpp"
#include "procedures/comex.hpp"
#include "app/commands/procedure_session.hpp"

namespace kelp::procedures {
namespace {

using test::count_prefix;
using test::run_procedure;

// 30 min at 50 m, lambda 97 (x 10^6):
//   C = 30^2.5 * 50^4 / 97e6 = 4929.503 * 6.25e6 / 97e6 = 317.6226
//   to 0.75 m: C (1/0.75 - 1/50) = 417.14; to 3 m: C (1/3 - 1/50) = 99.50
//   N = trunc(50 * 0.6 / 3) = 10, stops 3 ... 33 m, stop d: C (1/(d-1) - 1/(d+1)),
//   3 m: C / 4 = 79.41; 33 m: C * 2 / (32 * 34) = 0.58; sum 119.45
TEST(ComexDialogue, BounceTranscript) {
  const auto run = run_procedure(cmd_comex_bounce, "97.\n", 50, 30);
  const std::vector<std::string> expected = {
      "  COMEX procedure for BOUNCE DIVES  !!!! ",
      " Input COMEX procedure parameter LAMBDA ",
      " as decimal * 10 EXP 6!   70. <= LAMBDA <= 250. :97.",
      " time:  30.00 MAX D:  50.00 CPLAMBDA:  97.00 CONSTANT: 317.623",
      "  max. TTS:        417.1 procedure end @ m:  0.8",
      "  max. TTS:        205.4 procedure end @ m:  1.5",
      "  max. TTS:        152.5 procedure end @ m:  2.0",
      "  max. TTS:        120.7 procedure end @ m:  2.5",
      "  max. TTS:         99.5 procedure end @ m:  3.0",
      " **********************",
      " **********************",
      " standard deco stops:  ",
      "   3.m deco stop:          79.4 min",
      "   6.m deco stop:          18.1 min",
      "   9.m deco stop:           7.9 min",
      "  12.m deco stop:           4.4 min",
      "  15.m deco stop:           2.8 min",
      "  18.m deco stop:           2.0 min",
      "  21.m deco stop:           1.4 min",
      "  24.m deco stop:           1.1 min",
      "  27.m deco stop:           0.9 min",
      "  30.m deco stop:           0.7 min",
      "  33.m deco stop:           0.6 min",
      "  TTS:          119.5",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(ComexDialogue, SaturationTextsAndHours) {
  // 900 min at 100 m, lambda 10: C = 900^2.5 * 100^4 / 1e13 = 24300000 * 1e8 / 1e13 = 243;
  // to 0.75 m: 243 (1/0.75 - 1/100) = 321.57; to 3 m: 243 (1/3 - 1/100) = 78.57;
  // total 243 * 0.3850653 = 93.57 min = 1.56 h
  const auto run = run_procedure(cmd_comex_saturation, "10.\n", 100, 900);
  const auto& l = run.lines;
  ASSERT_GE(l.size(), 9u);
  EXPECT_EQ(l[0], "  COMEX procedure for SAT DIVES");
  EXPECT_EQ(l[1], " Input COMEX procedure parameter LAMBDA  ");
  EXPECT_EQ(l[2], " as decimal * 10 EXP 12!       1. <= Lambda <= 1000. :10.");
  EXPECT_EQ(l[3], " time: ,900.00 MAX D: 100.00 CPLAMBDA:  10.00 CONSTANT: 243.000");
  EXPECT_EQ(l[4], "  max. TTS:        321.6 procedure stop @ m:   0.8");
  EXPECT_EQ(l[8], "  max. TTS:         78.6 procedure stop @ m:   3.0");
  EXPECT_EQ(l.back(), "  TTS:           93.6 (h =)          1.6");
}

// The lambda prompt: read with 2 implied decimals in 5 (bounce) or 7
// (saturation) columns; 0 or empty takes 97; the accepted range is wider
// than the one the prompt names.
TEST(ComexDialogue, LambdaPrompt) {
  struct Case {
    bool saturation;
    const char* input;
    int prompts;
    const char* shown;  // CPLAMBDA field of the constant line (lambda again)
  } cases[] = {
      {false, "\n", 1, " 97.00"},
      {false, "97\n97.\n", 2, " 97.00"},  // 97 reads as 0.97
      {false, "59.99\n60.\n", 2, " 60.00"},
      {false, "275.5\n275.\n", 2, "275.00"},
      {false, "275.01\n", 1, "275.00"},  // cut to its first five columns: 275.0
      {false, "x\n70.\n", 2, " 70.00"},
      {true, "\n", 1, " 97.00"},
      {true, "0.99\n1.\n", 2, "  1.00"},
      {true, "1000.01\n1000.\n", 2, "******"},  // 1000.00 needs seven columns
  };
  for (const Case& c : cases) {
    const auto run = run_procedure(c.saturation ? cmd_comex_saturation : cmd_comex_bounce, c.input, 50, 30);
    const std::string prompt = c.saturation ? " as decimal * 10 EXP 12!" : " as decimal * 10 EXP 6!";
    EXPECT_EQ(count_prefix(run.lines, prompt), c.prompts) << c.input;
    const std::string& l = run.lines.at(2 + c.prompts);
    const std::size_t at = l.find(" CPLAMBDA: ");
    ASSERT_NE(at, std::string::npos) << l;
    EXPECT_EQ(l.substr(at + 11, 6), c.shown) << c.input;
  }
}

TEST(ComexCommands, RunOnlyAfterALoggedDive) {
  ProfileState st;
  program_start(st);
  for (const char* word : {"CP  ", "cp  ", "CS  ", "cs  "}) {
    const Command* cmd = match_command(word);
    ASSERT_NE(cmd, nullptr) << word;
    EXPECT_EQ(cmd->run, word[1] == 'P' || word[1] == 'p' ? cmd_comex_bounce : cmd_comex_saturation);
    struct Case {
      double maxdepth, divetime;
      bool runs;
    } cases[] = {{0, 0, false}, {6.0, 30, false}, {6.1, 5.0, false}, {6.1, 5.1, true}};
    for (const Case& c : cases) {
      st.MAXDEPTH = c.maxdepth;
      st.DIVETIME = c.divetime;
      EXPECT_EQ(cmd->needs(st), c.runs) << word << c.maxdepth << " " << c.divetime;
    }
  }
}

}  // namespace
}  // namespace kelp::procedures
