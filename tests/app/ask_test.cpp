// Implied decimals at a terminal: a number typed without a decimal point and
// scaled by its field is named on the notes stream ("read as 0.021 - type
// 21. for 21"), only when a person types at a terminal; the text window is
// the same either way, and so is the value read.
#include <gtest/gtest.h>

#include "app/ask.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

struct NotedConsole : StringConsole {
  explicit NotedConsole(const std::string& input, bool terminal) : StringConsole(input) {
    typed_at_terminal = terminal;
    notes = [this](const std::string& t) { noted.push_back(t); };
  }
  std::vector<std::string> noted;
};

TEST(ImpliedDecimals, ScaledNumbersAreNamedAtATerminal) {
  struct {
    int w, d;
    const char* typed;
    double value;
    const char* note;  // "" when nothing is said
  } cases[] = {
      {6, 3, "21", 0.021, "read as 0.021 - type 21. for 21"},          // fO2
      {7, 4, "85", 0.0085, "read as 0.0085 - type 85. for 85"},        // GF
      {7, 1, "40", 4.0, "read as 4 - type 40. for 40"},                // dive time
      {5, 1, "305", 30.5, "read as 30.5 - type 305. for 305"},         // depth
      {7, 4, "1013", 0.1013, "read as 0.1013 - type 1013. for 1013"},  // air pressure
      {6, 3, " 2 1", 0.021, "read as 0.021 - type 21. for 21"},        // blanks do not count
      {6, 3, "21,5", 0.021, "read as 0.021 - type 21. for 21"},        // the comma ends the field
      {6, 3, "-5E2", -0.5, "read as -0.5 - type -5.E2 for -5E2"},      // the mantissa is scaled
      {6, 3, "21.", 21.0, ""},
      {6, 3, "0.21", 0.21, ""},
      {6, 3, "0", 0.0, ""},
      {6, 3, "", 0.0, ""},
      {3, 0, "25", 25.0, ""},  // no implied decimals
  };
  for (const auto& c : cases) {
    for (bool terminal : {true, false}) {
      NotedConsole con(std::string(c.typed) + "\n", terminal);
      const double v = ask_real(con, " fO2? ", Answer::SameLine, c.w, c.d);
      EXPECT_DOUBLE_EQ(v, c.value) << c.typed;
      EXPECT_EQ(con.output(), " fO2? " + std::string(c.typed) + "\n") << c.typed;
      const std::vector<std::string> expected =
          terminal && *c.note != '\0' ? std::vector<std::string>{c.note} : std::vector<std::string>{};
      EXPECT_EQ(con.noted, expected) << c.typed << (terminal ? " at a terminal" : " piped");
    }
  }
}

TEST(ImpliedDecimals, EveryScaledAnswerOfADialogueIsNamedRefusedOrNot) {
  // M: fO2 21 (0.021, accepted), fHe 35; L: 1013 (0.1013, refused), then
  // 1.013; GF Hi 85 (0.0085), GF Lo 0.3; W: VO2 100 (1.00) and WF 150 (1.50,
  // read in binary128).
  test::StringSession ss;
  ss.con.typed_at_terminal = true;
  std::vector<std::string> noted;
  ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
  ss.run(cmd_mix, "21\n35\n");
  ss.run(cmd_air_pressure, "1013\n1.013\n");
  ss.run(cmd_gradient_factors, "85\n0.3\n");
  ss.run(cmd_workload, "100\n150\n");
  EXPECT_DOUBLE_EQ(ss.st().FO2, 0.021);
  EXPECT_DOUBLE_EQ(ss.st().PAIR, 1.013);
  EXPECT_DOUBLE_EQ(ss.st().GFHI, 0.0085);
  EXPECT_DOUBLE_EQ(ss.st().VO2, 1.0);
  EXPECT_EQ(noted, (std::vector<std::string>{
                       "read as 0.021 - type 21. for 21", "read as 0.035 - type 35. for 35",
                       "read as 0.1013 - type 1013. for 1013", "read as 0.0085 - type 85. for 85",
                       "read as 1 - type 100. for 100", "read as 1.5 - type 150. for 150"}));
}

}  // namespace
}  // namespace kelp
