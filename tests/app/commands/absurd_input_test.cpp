// Sessions at the edges of what can be typed: steps the numerical schedule
// cannot walk, depths no schedule or procedure reaches, negative depths and
// times, pure oxygen for ever. Each gives its one line or real numbers
// (asterisks where a field has no real value), never NaN or Infinity, and
// finishes at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/commands.hpp"
#include "support/dive_state.hpp"

namespace kelp {
namespace {

using Lines = std::vector<std::string>;
using test::lines_of;

void expect_no_nan_or_inf(const std::string& out) {
  EXPECT_EQ(out.find("NaN"), std::string::npos) << out;
  EXPECT_EQ(out.find("Inf"), std::string::npos) << out;
}

// After ON, D 30. 40., A 9. the step prompt repeats for a step outside
// 0.000001 .. 1 minute, as for a negative one; the schedule that follows is
// the one of the default step.
TEST(NumericalStepPrompt, StepsThatCannotMoveTheClockAreAskedAgain) {
  const std::string dive = "\nON\nD\n30.\n40.\nA\n9.\n";
  auto schedule_of = [](const std::string& out) {
    Lines stops;
    for (const std::string& l : lines_of(out))
      if (l.find("APPROXIMATION") != std::string::npos || l.rfind(" TTS", 0) == 0) stops.push_back(l);
    return stops;
  };
  const std::string plain = test::run_script(dive + "\nQ\n");
  const Lines expected = schedule_of(plain);
  ASSERT_FALSE(expected.empty());
  for (const char* step : {"1E-300", "1E-260", "1E-14", "1E-11", "1E-9", "700.", "1.5"}) {
    const std::string out = test::run_script(dive + step + "\n\nQ\n");
    EXPECT_EQ(test::occurrences(out, " step size (default = 0.01)? "), 2u) << step;
    EXPECT_EQ(schedule_of(out), expected) << step;
  }
  // One minute is the coarsest step taken.
  const std::string minute = test::run_script(dive + "1.\nQ\n");
  EXPECT_EQ(test::occurrences(minute, " step size (default = 0.01)? "), 1u);
}

// A step of a negative time (D 60. for -1E5 minutes) leaves the tensions
// infinite: the prognoses say so in one line instead of walking a schedule of
// infinities (the stepped one ran for minutes).
TEST(AbsurdTime, PrognosesRefuseTensionsThatAreNotReal) {
  const std::string line = "  tissue tensions out of range, no deco prognosis!";
  for (const char* command : {"S", "PMRC", "ON\nA\n9.\n1.", "A\n9."}) {
    const std::string out = test::run_script(std::string("\nD\n60.\n-1E5\n") + command + "\nQ\n");
    EXPECT_EQ(test::count_lines(out, line), 1) << command << out;
    EXPECT_EQ(out.find("m stop"), std::string::npos) << command;
    expect_no_nan_or_inf(out);
  }
}

// A first stop deeper than 9999 m: each prognosis says so in one line and
// prints no stop.
TEST(AbsurdDepth, PrognosesSayTheFirstStopIsOutOfReach) {
  const std::string line = "  first stop deeper than 9999 m, no deco prognosis!";
  for (const char* depth : {"1E11", "1E10", "1E8", "9E99"}) {
    for (const char* command :
         {"S", "PMRC", "ASY", "OC", "AD", "TBM\n1.5\n1.5\n1.5", "A\n10.", "GF\n0.8\n0.3\nA\n10."}) {
      const std::string out = test::run_script(std::string("\nD\n") + depth + "\n10.\n" + command + "\nQ\n");
      EXPECT_EQ(test::count_lines(out, line), 1) << depth << " " << command;
      EXPECT_EQ(out.find("m stop"), std::string::npos) << depth << " " << command;
      EXPECT_EQ(out.find("m Stopp"), std::string::npos) << depth << " " << command;
      expect_no_nan_or_inf(out);
    }
  }
}

// COMEX and the saturation procedures from a maximum depth of 9E99 m.
TEST(AbsurdDepth, ProceduresSayTheDepthIsOutOfReach) {
  struct Case {
    const char* command;
    const char* line;
  } cases[] = {
      {"CP", "  deepest stop beyond 9999 m, no COMEX procedure!"},
      {"CS", "  deepest stop beyond 9999 m, no COMEX procedure!"},
      {"SAT", "  storage depth deeper than 9999 m, no saturation procedure!"},
  };
  for (const Case& c : cases) {
    const std::string out = test::run_script(std::string("\nD\n9E99\n6.\n") + c.command + "\nQ\n");
    EXPECT_EQ(test::count_lines(out, c.line), 1) << c.command;
    EXPECT_EQ(out.find("deco stop:"), std::string::npos) << c.command;
    EXPECT_EQ(out.find("ascent time"), std::string::npos) << c.command;
  }
}

// Pure oxygen for 100000 minutes at 6 m empties every compartment: with both
// tensions 0 the N2 coefficients hold, the tolerated pressure (0 - a) b is
// negative and shows as 0, the ceiling as 0.
TEST(NoNan, PureOxygenForEver) {
  const std::string out = test::run_script("\nM\n1.\n0.\nD\n6.\n100000.\nS\nT\nQ\n");
  expect_no_nan_or_inf(out);
  EXPECT_EQ(test::count_lines(out, " Nr.:  1 0.00 P N2 0.00 P HE Sum.=  0.00 Ceil. m=   0.0 Putol:  0.00"), 1);
  EXPECT_EQ(test::count_lines(out, " Nr.: 16 0.00 P N2 0.00 P HE Sum.=  0.00 Ceil. m=   0.0 Putol:  0.00"), 1);
}

// A negative depth (allowed by D) and a negative time: RS shows the factor
// of no depth difference, DS shows asterisks where its formulas have no real
// value, and the pressure-root-time index stays that of the surface step:
// sqrt(1000) * 1.013 = 32.03.
TEST(NoNan, NegativeDepthThenRgbmAndDecoStress) {
  const std::string rs = test::run_script("\nD\n-10.\n20.\nRS\n1\nQ\n");
  expect_no_nan_or_inf(rs);
  // 0.633959 (SI 15, dive 1, no depth difference), then the 5 m column.
  EXPECT_NE(rs.find("  SI=  15[min]  0.634 0.471"), std::string::npos) << rs;

  const std::string ds = test::run_script("\nD\n0.\n1000.\nD\n-20.\n-5.\nDS\n0.\nQ\n");
  expect_no_nan_or_inf(ds);
  EXPECT_TRUE(test::has_line(ds, "   PrT value, all segments:   32.03")) << ds;
  EXPECT_TRUE(test::has_line(ds, "   PrT value topical segment only: *****")) << ds;
}

}  // namespace
}  // namespace kelp
