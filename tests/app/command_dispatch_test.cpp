// What the command processor adds around the routines: the prognoses after an
// ascent below 4 m, the depth choice of ASY and OC, and the preconditions.
#include <gtest/gtest.h>

#include "base/fixed_format.hpp"
#include "support/commands.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::run_script;

bool shows(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// Start-up, one dive step of 10 minutes at 10 m, then the commands.
std::string after_ten_metres(const std::string& commands) {
  return run_script("c\nD\n10.\n10.\n" + commands + "Q\n");
}

TEST(CommandDispatch, PrognosisFollowsAnAscentOnlyBelowFourMetres) {
  EXPECT_FALSE(shows(after_ten_metres("A\n4.0\n"), " deco prognosis: "));
  const std::string deeper = after_ten_metres("A\n4.1\n");
  EXPECT_TRUE(shows(deeper, "  deco prognosis: "));
  // no ceiling, all compartments within their limits: one 3 m stop of
  // trunc(0 + 3/9) + 1 = 1 minute; TTS trunc(4.1/9) + 1 = 1
  EXPECT_TRUE(shows(deeper, "    3m stop  prognosis deco time:      1.0"));
  EXPECT_TRUE(shows(deeper, " TTS =      1.0"));
  // a refused stage leaves the diver at 10 m: the prognosis still follows
  EXPECT_TRUE(shows(after_ten_metres("A\n20.\n"), "  deco prognosis: "));
}

TEST(CommandDispatch, AscentChainAddsTheGradientFactorSchedule) {
  const std::string plain = after_ten_metres("A\n6.\n");
  EXPECT_FALSE(shows(plain, "deco prognosis with gradient factors"));
  const std::string gf = after_ten_metres("GF\n0.85\n0.3\nA\n6.\n");
  EXPECT_TRUE(shows(gf, "  deco prognosis: "));
  EXPECT_TRUE(shows(gf, "deco prognosis with gradient factors"));
  EXPECT_LT(gf.find("  deco prognosis: "), gf.find("deco prognosis with gradient factors"));
}

TEST(CommandDispatch, AsyAndOcChooseTheirFormByDepth) {
  // at the surface: the NDL tables
  const std::string surface = run_script("c\nASY\n0\nOC\n0\nQ\n");
  EXPECT_TRUE(shows(surface, " NDL table, asymmetrical desaturation! "));
  EXPECT_TRUE(shows(surface, " NDL table with OXYGEN CORRECTION! "));
  // at 2 m: nothing at all
  const std::string two = after_ten_metres("A\n2.0\nASY\nOC\n");
  EXPECT_FALSE(shows(two, "NDL table"));
  EXPECT_FALSE(shows(two, "asymmetrial"));
  // deeper than 4 m: the prognoses
  const std::string deep = after_ten_metres("ASY\n");
  EXPECT_TRUE(shows(deep, " deco prognosis, asymmetrial! "));
  EXPECT_FALSE(shows(deep, "NDL table"));
}

TEST(CommandDispatch, PreconditionsAreSilent) {
  // no dive yet: PDCS, BPA, RE, CP, CS, SAT, S, PMRC, AD, TBM print nothing
  const std::string none = run_script("c\nPDCS\nBPA\nRE\nCP\nCS\nSAT\nS\nPMRC\nAD\nTBM\nQ\n");
  for (const char* cmd : {"PDCS", "BPA", "RE", "CP", "CS", "SAT", "S", "PMRC", "AD", "TBM"})
    EXPECT_TRUE(shows(none, std::string(" what next?") + cmd + "\n what next?")) << cmd;
  // RL needs the surface and at most 0.5 % helium
  const std::string rl = run_script("c\nM\n0.21\n0.01\nRL\nQ\n");
  EXPECT_TRUE(shows(rl, " what next?RL\n what next?"));
  // after 10 minutes at 10 m PDCS runs
  EXPECT_TRUE(shows(after_ten_metres("PDCS\n0\n"), " Method I:"));
}

}  // namespace
}  // namespace kelp

namespace kelp {
namespace {

// Every spelling in the table reaches a routine: none is answered with
// "what???", and each finds its own entry.
TEST(CommandTable, EverySpellingDispatches) {
  for (const Command& c : command_table())
    for (std::string_view sp : c.spellings) {
      if (sp.empty()) continue;
      EXPECT_EQ(match_command(pad(sp, 4)), &c) << sp;
    }
}

// Typed words reach the routine they name, in either spelling; a word in
// mixed case or one that only starts like a command is not understood.
TEST(CommandTable, TypedWordsReachTheirRoutines) {
  struct {
    const char* typed;
    const char* first_text;  // what the routine prints first
  } cases[] = {
      {"D", " Input of BOTTOM DEPTH in [meter & cm] (m.cm): "},
      {"d", " Input of BOTTOM DEPTH in [meter & cm] (m.cm): "},
      {"O2", " Input of O2 half-time in minutes.0: "},
      {"o2", " Input of O2 half-time in minutes.0: "},
      {"O", " I: 1  desaturation time: "},
      {"LS", " Input depth of last stop: "},
      {"ls", " Input depth of last stop: "},
      {"L", " Input of ambient air-pressure in Bar"},
      {"DI", " Input of specific density   (fresh- or sea water): "},
      {"te", " Input of average water temperature "},
      {"LAT", " LATENCY = ON"},
      {"B", " Buehlmann table correction factor set!"},
      {"HELP", "  KELP Version 3_11:      02/2024"},
      {"??", "  KELP Version 3_11:      02/2024"},
      {"GAS", " no gases set: PLAN and CMP breathe the mix of M alone"},
      {"gas", " no gases set: PLAN and CMP breathe the mix of M alone"},
      {"PLAN", " PLAN: ENTER = continue this dive, N = new dive, ? = usage: "},
      {"plan", " PLAN: ENTER = continue this dive, N = new dive, ? = usage: "},
      {"CMP", " CMP: the schedules start deeper than 4 m (D and A first)"},
      {"cmp", " CMP: the schedules start deeper than 4 m (D and A first)"},
  };
  for (const auto& c : cases) {
    const std::string out = run_script(std::string("c\n") + c.typed + "\n");
    const std::string after = " what next?" + std::string(c.typed) + "\n";
    const std::size_t at = out.find(after);
    ASSERT_NE(at, std::string::npos) << c.typed;
    EXPECT_EQ(out.compare(at + after.size(), std::string(c.first_text).size(), c.first_text), 0)
        << c.typed << ": " << out.substr(at, 120);
  }
  for (const char* word : {"Nc", "nC", "Ds", "Help", "DEEP", "X", "%", "!!", "Gas", "Plan", "Cmp", "GA", "PLA", "CM"}) {
    const std::string out = run_script(std::string("c\n") + word + "\n");
    EXPECT_NE(out.find(" what next?" + std::string(word) + "\n    what???\n"), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace kelp
