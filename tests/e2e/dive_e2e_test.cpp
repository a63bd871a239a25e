// End to end: the real kelp binary, fed a script on stdin in a temporary data
// directory, and the protocol file it leaves, record by record. Expected
// records are hand-computed from the accounting rules (pO2 = 0.2095 * PAMB,
// NOAA CNS bins, OTU, K sums, gas at SAC 25 L/min).
#include <gtest/gtest.h>

#include "support/run_binary.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;
using test::TempHome;

// Runs kelp --home <home> with the script as its standard input.
test::BinaryRun run_in(const TempHome& home, const std::string& script) {
  return test::run_binary({"--home", home.path().string()}, script);
}

bool contains_line(const std::string& text, const std::string& line) {
  for (const auto& l : lines_of(text))
    if (l == line || l.ends_with(line)) return true;
  return false;
}

void expect_run_header(const std::vector<std::string>& prot, const std::string& comment) {
  ASSERT_GE(prot.size(), 3u);
  EXPECT_TRUE(prot[0].starts_with("  Yr: ")) << prot[0];
  EXPECT_TRUE(prot[0].ends_with("  Version: 3_11     , 02/2024 ")) << prot[0];
  EXPECT_EQ(prot[1], comment + std::string(70 - comment.size(), ' '));
  EXPECT_EQ(prot[2], "    DEPTH   TIME   SUM.TIME  N    O    HE    CNS   OTU    K CNS     K POT     GAS");
}

TEST(EndToEnd, TypicalDive) {
  TempHome home;
  const test::BinaryRun r = run_in(home,
                                 "typical dive\n"
                                 "D\n30.\n20.\n"
                                 "A\n6.\n"
                                 "E\n3.\n3\n"
                                 "A\n0.\n"
                                 "E\n0\n60\n"
                                 "O\n"
                                 "Q\n");
  EXPECT_EQ(r.status, 0);
  // 30 m: PAMB = 0.0979098 * 30 + 1.013 = 3.950; PINSPN2 = 0.7902 * 3.887 = 3.072
  EXPECT_TRUE(contains_line(r.out, " P amb:  3.950 P insp N2:  3.072 P insp He:  0.000"));
  // deepest ceiling: compartment 2, (2.670254 - 1.0) * 0.6514 = 1.0880 bar, 0.77 m
  EXPECT_TRUE(contains_line(r.out, " maximal ceiling:   0.77"));
  EXPECT_TRUE(contains_line(r.out, " deco stage:    6.00   ascent time: ,     2.7  P insp N2:  3.072  P insp He:  0.000"));
  EXPECT_TRUE(contains_line(r.out, " See you later alligator"));

  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  expect_run_header(prot, "typical dive");
  // Accounts, step by step (pO2 in atm = 0.2095 * PAMB / 1.01325):
  //  D 30 m 20 min: pO2 0.8276 bar: CNS 20/360 = 5.56 %, OTU 20 * 0.6552^0.83 = 14.08,
  //    K CNS (20 * 0.8168^3.4)^2 = 101.0, gas 3.9503 * 25 * 20 = 1975.15 L;
  //  A to 6 m, 24/9 = 2.667 min: pO2 0.3353 bar, no CNS/OTU; K sum + 2.667 * 0.3309^3.4
  //    gives K CNS 102.3; gas at the maximum depth 3.9503 * 25 * 2.667 = 224.19 L;
  //  E 3 min at 6 m: K CNS 103.7, gas 1.6005 * 25 * 3 = 120.03 L;
  //  A to 0 m, 0.667 min: K CNS 103.7 (104.), gas 3.9503 * 25 * 0.667 = 65.84 L, dive time 26.33;
  //  E 60 min at the surface ends the dive: dive time 60, CNS 5.556 * 2^(-60/90) = 3.50
  //    (3.4998, written 3.), K CNS 103.7 * e^(-0.079 * 60) = 0.96.
  const std::vector<std::string> records = {
      " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.       0.0",
      " D   30.0     20.0     20.0  0.79 0.21 0.00    6.    14.     101.      0.    1975.1",
      " A    6.0      2.7     22.7  0.79 0.21 0.00    6.    14.     102.      0.     224.2",
      " E    6.0      3.0     25.7  0.79 0.21 0.00    6.    14.     104.      0.     120.0",
      " A    0.0      0.7     26.3  0.79 0.21 0.00    6.    14.     104.      0.      65.8",
      " E    0.0     60.0     60.0  0.79 0.21 0.00    3.    14.       1.      0.       0.0",
      " X    0.0      0.0      0.0  0.79 0.21 0.00    3.    14.       1.      0.       0.0",
  };
  ASSERT_EQ(prot.size(), 3 + records.size());
  for (std::size_t j = 0; j < records.size(); ++j) EXPECT_EQ(prot[3 + j], records[j]) << j;
}

TEST(EndToEnd, EndOfInputAfterADiveKeepsItsAccounts) {
  TempHome home;
  const test::BinaryRun r = run_in(home, "cut short\nD\n30.\n20.\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains_line(r.out, " See you later alligator"));
  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  expect_run_header(prot, "cut short");
  ASSERT_EQ(prot.size(), 6u);
  EXPECT_EQ(prot[4], " D   30.0     20.0     20.0  0.79 0.21 0.00    6.    14.     101.      0.    1975.1");
  // the final record: depth and times zeroed, the accounts of the dive
  EXPECT_EQ(prot[5], " X    0.0      0.0      0.0  0.79 0.21 0.00    6.    14.     101.      0.       0.0");
}

TEST(EndToEnd, EndOfInputInsideAPrompt) {
  TempHome home;
  // The run ends at the dive-time prompt: the dive step never happened.
  const test::BinaryRun r = run_in(home, "x\nD\n30.\n");
  EXPECT_EQ(r.status, 0);
  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  ASSERT_EQ(prot.size(), 5u);
  EXPECT_EQ(prot[4], " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.       0.0");
}

TEST(EndToEnd, StateFileSurvivesARestart) {
  TempHome home;
  run_in(home, "first\nD\n30.\n20.\nF\nAFTER30\nW\nQ\n");
  const test::BinaryRun r = run_in(home, "second\nF\nAFTER30\nR\nA\n0.\nA\n3.\nQ\n");
  EXPECT_EQ(r.status, 0);
  // The loaded state is at 30 m after 20 minutes with the ceiling of
  // compartment 2 at 0.77 m: the surface is refused, 3 m is taken,
  // 27 m at 9 m/min = 3.0 min; the protocol of the second run carries it.
  EXPECT_TRUE(contains_line(r.out, "          go below ceiling! "));
  EXPECT_TRUE(contains_line(r.out, " maximal ceiling:   0.77"));
  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  ASSERT_EQ(prot.size(), 6u + 6u);
  EXPECT_EQ(prot[10].substr(0, 28), " A    3.0      3.0     23.0 ");
}

}  // namespace
}  // namespace kelp
