// Every refusal says why, also in the dialogues that read their own lines
// (the state-file name, the letters and the descent rate of GAS and PLAN):
// one note per refused answer, for a script as for a person, and the text
// window as before.
#include <gtest/gtest.h>

#include "app/commands/plan.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

TEST(RefusalNotes, DialoguesThatReadTheirOwnLinesSayWhy) {
  struct {
    const char* what;
    void (*cmd)(Session&);
    const char* typed;
    const char* note;
  } cases[] = {
      {"F with a path", cmd_state_file, "../x\nW\n\n\n", "state file name \"../x\" is refused: no path, no leading "
                                                          "dot, no control characters"},
      {"F with the protocol's name", cmd_state_file, "PROTOCOL\nW\n\n\n", nullptr},
      {"GAS with an unknown letter", cmd_gas, "X\n\n", "GAS: A, R, ? or ENTER"},
      {"GAS remove with no gases", cmd_gas, "R\n\n", "GAS: no gas to remove"},
      {"GAS add with an unknown role", cmd_gas, "A\nQ\nB\n.32\n0.\n\n", "gas role: B, T, D, L or O"},
      {"PLAN with an unknown answer", cmd_plan, "X\n?\n", "PLAN: ENTER, N or ?"},
      {"PLAN N with a descent rate out of range", cmd_plan, "N\n300\n\n0.\n",
       "descent rate: 0 to below 250 m/min, or ENTER for 20 m/min"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::StringSession ss;
    std::vector<std::string> noted;
    ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
    ss.run(c.cmd, c.typed);
    ASSERT_EQ(noted.size(), 1u) << testing::PrintToString(noted);
    if (c.note != nullptr) EXPECT_EQ(noted[0], c.note);
    else EXPECT_NE(noted[0].find("is the running protocol"), std::string::npos) << noted[0];
  }
}

}  // namespace
}  // namespace kelp
