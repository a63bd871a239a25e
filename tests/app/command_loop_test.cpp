// The command processor on strings: start screens, matching of command
// words, built-ins, help, status, CLR and the end of a run.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/commands.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;
using test::run_script;
using test::StringSession;

using test::has_line;
using test::occurrences;

// run_script types "my dive" at the comment prompt and then Q, so the output begins with that
// echoed comment, the banner, and later the farewell that Q prints.
TEST(CommandLoop, StartScreensAndFarewell) {
  std::string out = run_script("my dive\nQ\n");
  auto ls = lines_of(out);
  // comment prompt (typed line echoed), two empty lines, the banner
  ASSERT_GE(ls.size(), 8u);
  EXPECT_EQ(ls[0], "   Comment:  my dive");
  EXPECT_EQ(ls[1], "");
  EXPECT_EQ(ls[2], "");
  EXPECT_EQ(ls[3], "      " + std::string(44, '*'));
  EXPECT_EQ(ls[4], "       KELP V 3_11 is NOT backwards compatible !!");
  EXPECT_EQ(ls[5], "      " + std::string(44, '*'));
  EXPECT_EQ(ls[6], "");
  EXPECT_EQ(ls[7], "");
  // rfind with position 0 checks only that the line starts with this text, so anything after the
  // date is ignored.
  EXPECT_EQ(ls[8].rfind("            KELP Version 3_10       02/2024", 0), 0u);
  EXPECT_NE(out.find(" what next?Q\n See you later alligator\n\n"
                     " Always keep in mind the \"20 % Bug\" of your divecomputer!\n"),
            std::string::npos);
}

TEST(CommandLoop, MatchingIsCaseSensitiveOverFourColumns) {
  struct {
    const char* typed;
    bool help;
  } cases[] = {
      {"?", true}, {"??", true}, {"HELP", true}, {"help", true},
      {"HELPME", true},   // only four characters are read
      {"Help", false},    // mixed case
      {" ?", false},      // a leading blank stays in place
      {"", false},        // empty word
      {"?x", false},
  };
  for (auto& c : cases) {
    // The extra newline answers the Enter wait between the help pages; for words that are not
    // understood it is just one more line. End of input then ends the run as Q does.
    std::string out = run_script(std::string("c\n") + c.typed + "\n\n");
    EXPECT_EQ(has_line(out, " ?    = info, help"), c.help) << "'" << c.typed << "'";
    EXPECT_EQ(out.find(std::string(" what next?") + c.typed + "\n    what???") != std::string::npos, !c.help)
        << "'" << c.typed << "'";
  }
  // match_command takes a word padded to four columns. Z and z reach the same routine, while "ZZ
  // " matches no entry and gives nullptr.
  EXPECT_EQ(match_command("Z   ")->run, match_command("z   ")->run);
  EXPECT_EQ(match_command("ZZ  "), nullptr);
}

TEST(CommandLoop, HelpHasTwoPagesWithAnEnterWait) {
  std::string out = run_script("c\n?\n\n");
  auto ls = lines_of(out);
  // The offsets count from the version line: the first page runs to offset 26, the echoed Enter is
  // 27, and the second page runs from 28 to 55.
  auto first = std::find(ls.begin(), ls.end(), "  KELP Version 3_11:      02/2024");
  ASSERT_NE(first, ls.end());
  EXPECT_EQ(*(first + 26), "        ... continue with: ENTER");
  EXPECT_EQ(*(first + 27), "");  // the Enter typed (echoed)
  EXPECT_EQ(*(first + 28), " O2   = O2 half-time, 45 < 02 HT < 240 min (acc. NOAA)");
  EXPECT_EQ(*(first + 55), " !    = back to Windows (2nd. cmd. processor)");
  // The one line after the two help pages: the words added since.
  EXPECT_EQ(*(first + 56), " added: GAS, PLAN, CMP, VPM, LOG - type the word and ? for its usage (GAS ?)");
  EXPECT_EQ(*(first + 57), " what next?");
}

// An added word followed by ?, with or without blanks between them, prints that word's usage
// straight after the echoed line instead of running the word.
TEST(CommandLoop, AddedWordsAnswerAQuestionMarkWithTheirUsage) {
  struct {
    const char* typed;
    const char* first_line;  // of the usage
  } cases[] = {
      {"GAS ?", " GAS  = gases for PLAN and CMP beside the mix of M"},
      {"gas?", " GAS  = gases for PLAN and CMP beside the mix of M"},
      {"PLAN ?", " PLAN = dive plan with automatic gas switches"},
      {"CMP ?", " CMP  = every schedule from the live state side by side (deeper than 4 m):"},
      {"VPM ?", " VPM  = VPM-B deco prognosis from the live tensions and depth (deeper than 4 m),"},
      {"vpm  ?", " VPM  = VPM-B deco prognosis from the live tensions and depth (deeper than 4 m),"},
  };
  for (const auto& c : cases) {
    const std::string out = run_script(std::string("c\n") + c.typed + "\nQ\n");
    EXPECT_NE(out.find(" what next?" + std::string(c.typed) + "\n" + c.first_line + "\n"), std::string::npos)
        << c.typed << "\n" << out;
  }
  // GAS answers ? at its own question too; a mixed-case word is no added word.
  const std::string gas = run_script("c\nGAS\n?\n\nQ\n");
  EXPECT_NE(gas.find("?\n GAS  = gases for PLAN and CMP beside the mix of M\n"), std::string::npos) << gas;
  EXPECT_NE(run_script("c\nGas ?\nQ\n").find("    what???"), std::string::npos);
}

TEST(CommandLoop, StatusRightAfterStartUp) {
  // The empty line answers the Enter wait of the status display. End of input then closes the run.
  std::string out = run_script("c\nZ\n\n");
  for (const char* l : {
           " water density:  998.403  water temperature:   20.00",
           " air pressure:   1.013    accel. const.:   9.80665",
           " fO2:   0.2095  fHe:   0.0000  fN2:   0.7902",
           " pO2:   0.21222 [bar]  |  [atm]: 0.20945",
           " NOAA %CNS:      0.0  OTU:      0.0",
           " K Values  CNS-OT:         0.   P-OT:      0.  ESOT:    0.00",
           " actual depth:   0.00  actual time:           0.0",
           " first stop:     3.00  LAST STOP:  3.0",
           " type of N2 Matrix: ZH-L 16C     type of He Matrix: ZH-L 16A  ",
           " Buehlmann safety: N       numerical solution: OFF ",
           " Conversion factor now:    1 Bar=   33.50867 fsw (feet of seawater)",
           " Comp.#  pN2 [Bar]    pHe [Bar]  pN2 + pHe  Ceiling [m]    Pamb,tol [Bar]",
       })
    EXPECT_TRUE(has_line(out, l)) << l;
  // 0.7902 * 1.013 = 0.80047; 5e-6 * 1.013
  for (int i = 1; i <= 16; ++i) {
    // Compartment numbers below 10 get a leading blank, so 1 shows as " 1" and 16 as "16", keeping
    // the columns aligned.
    std::string nr = (i < 10 ? " " : "") + std::to_string(i);
    EXPECT_TRUE(has_line(out, " Nr.: " + nr + " 0.8005 P N2  0.0000 P HE Sum.=  0.8005 Ceil. m=   0.00 Putol:  0.580"))
        << i;
  }
}

TEST(CommandLoop, BuiltInsSetTheirFields) {
  // ON switches the numerical solution on, so Z shows ON. The OFF typed after the status page
  // switches it off again, which is why NUMSOL is false at the end while the printed status says
  // ON.
  StringSession ss("c\nB\nBP\nON\nZ\n\nOFF\nQ\n");
  ss.run();
  EXPECT_TRUE(has_line(ss.con.output(), " what next?B"));
  EXPECT_TRUE(has_line(ss.con.output(), " Buehlmann table correction factor set!"));
  EXPECT_TRUE(has_line(ss.con.output(), " Buehlmann safety: Y       numerical solution: ON  "));
  EXPECT_TRUE(ss.s.st.BSAFE);
  EXPECT_FALSE(ss.s.st.NUMSOL);
  // ball park: one metre of water is exactly 0.1 bar
  EXPECT_EQ(ss.s.st.FN2, 0.8);
  EXPECT_EQ(ss.s.st.FO2, 0.2);
  EXPECT_EQ(ss.s.st.SAC, 20);
  EXPECT_EQ(ss.s.st.AR, 10);
  EXPECT_EQ(ss.s.st.bar_per_metre(), 0.1);
  EXPECT_EQ(ss.s.st.pamb(10), 2.0);
  EXPECT_EQ(ss.s.st.FHE, 0.000005);
}

TEST(CommandLoop, ClearShowsTheStartScreensWithoutANewRun) {
  StringSession ss("first\nB\nCLR\nQ\n");
  ss.run();
  const std::string& out = ss.con.output();
  // CLR repeats the banner but not the comment prompt, and it clears the B setting, so BSAFE ends
  // false.
  EXPECT_EQ(occurrences(out, "KELP V 3_11 is NOT backwards compatible !!"), 2u);
  EXPECT_EQ(occurrences(out, "Comment:"), 1u);
  EXPECT_FALSE(ss.s.st.BSAFE);
  auto prot = lines_of(read_file(ss.s.protocol_path()));
  // one header, X at start, X at CLR, X at quit
  ASSERT_EQ(prot.size(), 6u);
  // The comment record is blank-padded to 70 columns, here "first" plus 65 blanks.
  EXPECT_EQ(prot[1], "first" + std::string(65, ' '));
  for (int i = 3; i < 6; ++i)
    EXPECT_EQ(prot[i], " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.       0.0");
}

TEST(CommandLoop, EndOfInputAtAnyPromptEndsAsQuitDoes) {
  // ends inside the status display's Enter wait
  StringSession ss("c\nZ\n");
  EXPECT_EQ(ss.run(), 0);
  EXPECT_NE(ss.con.output().find("See you later alligator"), std::string::npos);
  auto prot = lines_of(read_file(ss.s.protocol_path()));
  // Three header lines come first, then the X record written at start, then the X record written
  // at the end of input.
  ASSERT_EQ(prot.size(), 5u);
  EXPECT_EQ(prot[4].substr(0, 2), " X");
  // ends at the comment prompt: the header is still written, then the final record
  StringSession empty("");
  EXPECT_EQ(empty.run(), 0);
  auto prot2 = lines_of(read_file(empty.s.protocol_path()));
  // With no comment typed, the comment record is 70 blanks and only one X record follows the
  // header.
  ASSERT_EQ(prot2.size(), 4u);
  EXPECT_EQ(prot2[1], std::string(70, ' '));
  EXPECT_EQ(prot2[3].substr(0, 2), " X");
}

TEST(CommandLoop, SecondCommandProcessorUntilAnEmptyLine) {
  StringSession ss("c\n!\necho one\nls -l\n\nQ\n");
  std::vector<std::string> ran;
  ss.s.shell = [&ran](const std::string& l) { ran.push_back(l); };
  ss.run();
  // Every nonempty line goes to the shell hook in the order typed, and the empty line returns to
  // KELP. The stack banner appears three times in this run.
  EXPECT_EQ(ran, (std::vector<std::string>{"echo one", "ls -l"}));
  EXPECT_EQ(occurrences(ss.con.output(), " 2nd. command stack with: CMD, then: back with EXIT!"), 3u);
}

TEST(CommandLoop, RunsWithoutAProtocolWhenTheDirectoryIsMissing) {
  StringSession ss("B\nQ\n");
  // With the PROT directory gone no protocol can be written. The run skips the comment prompt and
  // calls warn exactly once, so B is read as the first command.
  std::filesystem::remove_all(ss.home.path() / "PROT");
  std::vector<std::string> warnings;
  ss.s.warn = [&warnings](const std::string& m) { warnings.push_back(m); };
  ss.run();
  // no comment prompt: the first line typed is a command
  EXPECT_EQ(ss.con.output().find("Comment:"), std::string::npos);
  EXPECT_TRUE(has_line(ss.con.output(), " Buehlmann table correction factor set!"));
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace kelp
