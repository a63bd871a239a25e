// Saturation decompression (SAT): the four procedures against the published
// figures for a 30 m storage depth and hand calculations at the branch edges,
// the excursion limits and dialogue, and the state the excursion leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/commands.hpp"
#include "app/commands/procedure_session.hpp"
#include "procedures/saturation.hpp"

namespace kelp::procedures {
namespace {

using test::count_prefix;
using test::find_line;
using test::run_procedure;

constexpr double kFtPerM = 3.28083;
const std::string kStars = " **********************";

// The tail of a SAT run: everything after the excursion title.
std::vector<std::string> excursion_part(const std::vector<std::string>& lines) {
  const int at = find_line(lines, " USN SAT EXCURSIONS (2018) Procedures:");
  if (at < 0) return {};
  return {lines.begin() + at + 1, lines.end()};
}

TEST(SatDialogue, ThirtyMetresStorageThroughTheFourProcedures) {
  const auto run = run_procedure(cmd_sat, "\n\nN\n", 30);
  const std::vector<std::string> expected = {
      kStars,
      kStars,
      "  MT 92 SAT (2019) Procedures:",
      "  ascent time from  30.0 to 15 m:   11.3 hours (h) @ pO2 = 0,6 Bar!",
      "  ascent time from 15 m to 0 m:     15.0 hours (h) ",
      "   TTS from  30.0 to 0 m:     26.3 hours (h) ",
      "",
      "  ascent time from  30.0 to 15 m:   12.5 hours (h) @ pO2 = 0,5 Bar!",
      "  ascent time from 15 m to 0 m:     15.0 hours (h) ",
      "   TTS from  30.0 to 0 m:     27.5 hours (h) ",
      kStars,
      kStars,
      "  NORMAM-15 (2011) Procedure:",
      "  ascent time from  30.0 to 20 m:    8.3 hours (h) ",
      "  ascent time from 20 m to 0 m:     30.0 hours (h) ",
      "",
      " TTS from  30.0 to 0 m:     38.3 hours (h) ",
      "        ... continue with: ENTER",
      "",  // Enter
      kStars,
      kStars,
      "  USN SAT (1991) Procedure:",
      "  ascent time from  30.0 to 16 m:   18.4 hours (h) ",
      "  ascent time from 16 m to 0 m:     25.0 hours (h) ",
      "",
      " TTS from  30.0 to 0 m:     43.8 hours (h) ",
      "",
      " 1 Foot STOP Times! For Storage Depth: ",
      "  1.000 ft: + 15 min",
      "    200 ft: + 24 min",
      "     50 ft: + 30 min",
      "",
      "        ... continue with: ENTER",
      "",  // Enter
      kStars,
      kStars,
      "  USN SAT (2018) Procedure:",
      "",
      "  Storage Depth:   98.4 feet / m:  30.0",
      "  ascent time from  30.0 to 16 m / 50 ft:  11.8 hours (h) ",
      "  ascent time from 16 m to 0 m / 0 ft:   16.7 hours (h) ",
      "",
      " TTS from  30.0 to 0 m:  ",
      "    (from:   98.4 ft to 0 ft):    28.5 hours (h) ",
      "",
      " Traveltime =  28.49 hours that is:",
      "         1 Days a 16 h deco + 8 h stop",
      "      + 12.49 hours @ last day",
      "",
      " COMPLETE SCHEDULE, TTS =  36.49 HOURS!",
      "",
      " USN SAT EXCURSIONS (2018) Procedures:",
      "",
      " Excursions? Y for YES or N for NO: N",
  };
  EXPECT_EQ(run.lines, expected);
  // Declining the excursion still leaves the excursion water behind.
  EXPECT_EQ(run.st.MAXDEPTH, 30.0);
  EXPECT_EQ(run.st.RHO, 999.6);
  EXPECT_EQ(run.st.TEMPW, 15.0);
}

// Hand calculations (hours):
//   MT 92: (D - 15) / 1.3333 and (D - 15) / 1.2 above 15 m, D / 1 below
//   NORMAM-15: (D - 20) / 1.2 above 20 m, D / 0.6667 below
//   USN 1991: (D - 62.52) / 1.2505 (+ 60 + 25 + 0.25), (D - 15.63) / 0.7815
//             (+ 25 + 0.4), D / 0.6252 + 0.5 below 15.63 m
TEST(SatPrint, LimitDepthsPrintOnlyTheTitle) {
  StringConsole c;
  print_mt92(c, 15.0);
  print_normam15(c, 20.0);
  EXPECT_EQ(test::lines_of(c.output()),
            (std::vector<std::string>{kStars, kStars, "  MT 92 SAT (2019) Procedures:", kStars, kStars,
                                      "  NORMAM-15 (2011) Procedure:"}));
}

TEST(SatPrint, ShallowStorageTakesTheDirectBranches) {
  // 15 m: MT 92 title only; NORMAM-15 15 / 0.6667 = 22.5; USN 1991 15 / 0.6252 + 0.5 = 24.5;
  // USN 2018 branch 4 (49.2 ft): 15 / 0.9144 = 16.4 h, split into 1 day + 0.40 h.
  StringConsole c;
  print_normam15(c, 15.0);
  print_usn1991(c, 15.0);
  print_usn2018(c, 15.0, kFtPerM);
  const auto l = test::lines_of(c.output());
  EXPECT_GE(find_line(l, "  ascent time from  15.0 to 0 m:     22.5 hours (h) "), 0);
  EXPECT_GE(find_line(l, "  ascent time from  15.0 to 0 m:     24.5 hours (h) "), 0);
  EXPECT_GE(find_line(l, "  Storage Depth:   49.2 feet / m:  15.0"), 0);
  EXPECT_GE(find_line(l, " ascent time from  15.0 to 0 m / 0 ft:   16.4 hours (h) "), 0);
  EXPECT_EQ(count_prefix(l, " TTS from"), 0);  // the direct branches print no TTS lines
  EXPECT_EQ(count_prefix(l, "    (from:"), 0);
  EXPECT_GE(find_line(l, "      +  0.40 hours @ last day"), 0);
  EXPECT_GE(find_line(l, " COMPLETE SCHEDULE, TTS =  24.40 HOURS!"), 0);
}

TEST(SatPrint, DeepStorageLegs) {
  // 100 m = 328.1 ft: USN 1991 (100 - 62.52) / 1.2505 = 30.0, TTS 115.2;
  // USN 2018 branch 1 with A = 20.5 (F5.1) and TTS 69.7.
  StringConsole c;
  print_usn1991(c, 100.0);
  print_usn2018(c, 100.0, kFtPerM);
  const auto l = test::lines_of(c.output());
  const std::vector<std::string> usn1991(l.begin() + 3, l.begin() + 8);
  EXPECT_EQ(usn1991, (std::vector<std::string>{
                         "  ascent time from 100.0 to 62 m:   30.0 hours (h) ",
                         "  ascent time from 62 m to 16 m:    60.0 hours (h) ",
                         "  ascent time from 16 m to 0 m:     25.0 hours (h) ",
                         "",
                         " TTS from 100.0 to 0 m:    115.2 hours (h) ",
                     }));
  const int at = find_line(l, "  Storage Depth:  328.1 feet / m: 100.0");
  ASSERT_GE(at, 0);
  const std::vector<std::string> usn2018(l.begin() + at + 1, l.begin() + at + 8);
  EXPECT_EQ(usn2018, (std::vector<std::string>{
                         "  ascent time from 100.0 to 62 m / 200 ft:   20.5 hours (h) ",
                         "  ascent time from 62 m to 31 m / 100 ft:   20.0 hours (h) ",
                         "  ascent time from 31 m to 16 m / 50 ft:   12.5 hours (h) ",
                         "  ascent time from 16 m to 0 m / 0 ft:    16.7 hours (h) ",
                         "",
                         " TTS from 100.0 to 0 m:  ",
                         "    (from:  328.1 ft to 0 ft):    69.7 hours (h) ",
                     }));
}

// Band k of UP covers 30 + 10k to 39 + 10k ft, of DOWN 20 + 10k to 29 + 10k ft.
TEST(SatExcursion, TargetTypedAsThousandReadsAsOneHundred) {
  // 30 m = 98.4 ft; target "1000" read in three columns = 100 ft = 30.48 m,
  // travel trunc((98.42 - 100) / 2) + 1 = 1 min; then 2018 again for 30.48 m:
  // A = (30.4801 - 15.6308) / 1.2192 = 12.18, T = 28.88, 1 day + 12.88 h.
  const auto run = run_procedure(cmd_sat, "\n\nY\n1000\n", 30);
  const std::vector<std::string> expected = {
      "",
      " Excursions? Y for YES or N for NO: Y",
      "  actual storage depth:   98.4 feet / m:  30.0",
      "  shallowest excursion depth:   53.0 feet / m:  16.2",
      "  deepest excursion depth:  146.0 feet / m:  44.5",
      "  upward excursion to? (depth in feet): 1000",
      "  Traveltime for excursion in minutes:  1",
      "  holdtime at  100. feet: 120 min!",
      "  holdtime at   30. m: 2 hours!",
      kStars,
      kStars,
      "  USN SAT (2018) Procedure:",
      "",
      "  Storage Depth:  100.0 feet / m:  30.5",
      "  ascent time from  30.5 to 16 m / 50 ft:  12.2 hours (h) ",
      "  ascent time from 16 m to 0 m / 0 ft:   16.7 hours (h) ",
      "",
      " TTS from  30.5 to 0 m:  ",
      "    (from:  100.0 ft to 0 ft):    28.9 hours (h) ",
      "",
      " Traveltime =  28.88 hours that is:",
      "         1 Days a 16 h deco + 8 h stop",
      "      + 12.88 hours @ last day",
      "",
      " COMPLETE SCHEDULE, TTS =  36.88 HOURS!",
  };
  EXPECT_EQ(excursion_part(run.lines), expected);
  EXPECT_DOUBLE_EQ(run.st.MAXDEPTH, 100 / kFtPerM);
  EXPECT_EQ(run.st.RHO, 999.6);
  EXPECT_EQ(run.st.TEMPW, 15.0);
}

TEST(SatExcursion, AnswersAndTargetsAskedAgain) {
  // "x" and an empty answer: what???; "40" is shallower than 53 ft; "abc"
  // does not read; "53" is the limit itself and is accepted.
  const auto run = run_procedure(cmd_sat, "\n\nx\n\ny\n40\nabc\n53\n", 30);
  const auto part = excursion_part(run.lines);
  EXPECT_EQ(count_prefix(part, " Excursions? Y for YES or N for NO: "), 3);
  EXPECT_EQ(count_prefix(part, "     what???"), 2);
  EXPECT_EQ(count_prefix(part, "  upward excursion to? (depth in feet): "), 3);
  EXPECT_EQ(count_prefix(part, "  Depth for upward excursion to SHALLOW!"), 1);
}

// Travel time trunc((F - E) / 2) + 1 min; the hold time only from storage
// depths of 200 ft or less; the target becomes the storage depth.
TEST(SatExcursion, AcceptedTargets) {
  struct Case {
    double depth;  // m
    const char* target;
    const char* travel;  // I3
    double target_feet;
    int hold_lines;
  } cases[] = {
      {30, "53", " 23", 53, 2},     // 98.42 ft: trunc(45.42 / 2) + 1
      {30, "200", "-49", 200, 2},   // deeper than storage: trunc(-50.79) + 1
      {70, "160", " 35", 160, 0},   // 229.66 ft: trunc(69.66 / 2) + 1, no hold time
  };
  for (const Case& c : cases) {
    const auto run = run_procedure(cmd_sat, std::string("\n\nY\n") + c.target + "\n", c.depth);
    const auto part = excursion_part(run.lines);
    EXPECT_GE(find_line(part, std::string("  Traveltime for excursion in minutes:") + c.travel), 0) << c.target;
    EXPECT_EQ(count_prefix(part, "  holdtime at "), c.hold_lines) << c.target;
    EXPECT_DOUBLE_EQ(run.st.MAXDEPTH, c.target_feet / kFtPerM) << c.target;
  }
}

// Storage at or below 1000 ft: the upward table ends, every upward excursion
// is refused and no target is asked; the storage depth stays.
TEST(SatExcursion, NoUpwardExcursionFromThousandFeetDown) {
  double exactly_1000 = 1000 / kFtPerM;
  while (exactly_1000 * kFtPerM < 1000) exactly_1000 = std::nextafter(exactly_1000, 2000.0);
  while (exactly_1000 * kFtPerM > 1000) exactly_1000 = std::nextafter(exactly_1000, 0.0);
  ASSERT_EQ(exactly_1000 * kFtPerM, 1000.0);
  for (double depth : {exactly_1000, 320.0}) {
    const auto run = run_procedure(cmd_sat, "\n\nY\n100\n", depth);
    const auto part = excursion_part(run.lines);
    ASSERT_EQ(part.size(), 5u) << depth;
    EXPECT_EQ(part[3], "  no upward excursion allowed!");
    EXPECT_EQ(part[4], "  no downward excursion allowed!");
    EXPECT_EQ(run.st.MAXDEPTH, depth);
  }
}

TEST(SatCommand, RunsOnlyDeeperThanNinePointTwoMetres) {
  ProfileState st;
  program_start(st);
  for (const char* word : {"SAT ", "sat "}) {
    const Command* cmd = match_command(word);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->run, cmd_sat);
    for (auto [depth, runs] : {std::pair{0.0, false}, {9.2, false}, {9.21, true}, {400.0, true}}) {
      st.MAXDEPTH = depth;
      EXPECT_EQ(cmd->needs(st), runs) << depth;
    }
  }
}

}  // namespace
}  // namespace kelp::procedures
