// The prompt a person can trust, on the real program at a pseudo-terminal
// (stdin and stdout both on it): a scaled depth waits for ENTER, a value
// typed instead is taken; fO2 18 offers .18; a density out of range names
// its range; GF typed low first is refused with its reason; Ctrl-C inside a
// command returns to " what next?" with the state and the protocol as they
// were, and Ctrl-C at " what next?" says how to end. The notes come on
// stderr; stdout holds the text window.
#include <gtest/gtest.h>

#include "support/pty_run.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::occurrences;
using test::PtyRun;
using test::read_file;
using test::TempHome;

std::vector<std::string> protocol_of(const TempHome& home) { return lines_of(read_file(home.prot("PROTOCOL.TXT"))); }

// Waits until stderr holds text (at most a few seconds).
bool wait_for_err(PtyRun& run, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    if (run.err().find(text) != std::string::npos) return true;
    run.wait_for("\x01", 1, 0.025);  // takes what the terminal shows meanwhile
  }
  return false;
}

// Types the lines one at a time, each after the text it answers has shown.
struct Typist {
  PtyRun& run;
  bool answer(const std::string& after, const std::string& keys, int times = 1) {
    if (!run.wait_for(after, times)) return false;
    run.type(keys);
    return true;
  }
};

TEST(PromptAtATerminal, AScaledDepthWaitsForEnterAndAValueTypedInsteadIsTaken) {
  struct {
    const char* confirm;  // typed at the confirmation
    const char* depth;    // the depth walked, as the step shows it
  } cases[] = {{"40.\n", "  current depth:  40.0 m"}, {"\n", "  current depth:   4.0 m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confirm);
    TempHome home;
    PtyRun run({"--home", home.path().string()}, PtyRun::Stdout::Terminal);
    ASSERT_TRUE(run.started());
    Typist t{run};
    run.type("c\nD\n40\n");
    ASSERT_TRUE(wait_for_err(run, "ENTER takes it"));
    // The note comes before anything is walked.
    EXPECT_EQ(run.err(), "read as 4.0 m - ENTER takes it, or type the value again (40. for 40 m)\n");
    EXPECT_EQ(run.terminal().find("DIVE TIME"), std::string::npos);
    run.type(c.confirm);
    ASSERT_TRUE(t.answer("DIVE TIME in minutes (min.): ", "20.\n"));
    ASSERT_TRUE(run.wait_for(" what next?", 2)) << run.terminal();
    EXPECT_NE(run.terminal().find(c.depth), std::string::npos) << run.terminal();
    run.type("Q\n");
    EXPECT_EQ(run.finish(), 0);
  }
}

TEST(PromptAtATerminal, NotesNameTheRangeAndTheValueMeant) {
  struct {
    const char* typed;  // after the comment
    const char* note;   // a line of stderr
  } cases[] = {
      {"M\n18\n.18\n0.\nQ\n", "read as 0.018 (1.8 %) - ENTER takes it, or type the value again (.18 for 18 %)"},
      {"DI\n1030\n1030.\nQ\n",
       "water density 0.0103 kg/m3 is out of range 800 to below 1400; type 1030. for 1030 kg/m3"},
      {"DI\nAR\n1025.2\nQ\n", "DI is waiting for a density (AR is a command); Ctrl-C cancels it"},
      {"GF\n.30\n.85\n.85\n.30\nQ\n",
       "GF high 0.3 (30 %) is below GF low 0.85 (85 %) - GF asks for the high first: type the high, then the low "
       "(.85, then .30)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TempHome home;
    PtyRun run({"--home", home.path().string()}, PtyRun::Stdout::Terminal);
    ASSERT_TRUE(run.started());
    run.type(std::string("c\n") + c.typed);
    EXPECT_EQ(run.finish(), 0) << run.terminal();
    EXPECT_NE(run.err().find(std::string(c.note) + "\n"), std::string::npos) << run.err();
    EXPECT_EQ(run.terminal().find(c.note), std::string::npos);
  }
}

TEST(PromptAtATerminal, CtrlCInsideACommandLeavesStateAndProtocolUnchanged) {
  TempHome home;
  PtyRun run({"--home", home.path().string()}, PtyRun::Stdout::Terminal);
  ASSERT_TRUE(run.started());
  Typist t{run};
  ASSERT_TRUE(t.answer("Comment:", "c\nD\n30.\n20.\n"));
  ASSERT_TRUE(t.answer(" what next?", "D\n", 2));
  ASSERT_TRUE(t.answer("(m.cm): ", "45.\n", 2));
  ASSERT_TRUE(t.answer("DIVE TIME in minutes (min.): ", "\x03", 2));
  // Back at the prompt, nothing applied: Z shows the dive as it was.
  ASSERT_TRUE(t.answer(" what next?", "Z\n", 3)) << run.terminal() << run.err();
  ASSERT_TRUE(t.answer("continue with: ENTER", "\n"));
  ASSERT_TRUE(run.wait_for(" what next?", 4));
  EXPECT_NE(run.terminal().find(" actual depth:  30.00  actual time:          20.0"), std::string::npos);
  EXPECT_NE(run.err().find("D cancelled: nothing of it was applied\n"), std::string::npos) << run.err();
  // Ctrl-C at the prompt: how to end, and a new prompt.
  run.type("\x03");
  ASSERT_TRUE(run.wait_for(" what next?", 5)) << run.terminal();
  EXPECT_NE(run.err().find("Ctrl-C cancels a question; to end KELP type Q (or Ctrl-D)\n"), std::string::npos);
  run.type("Q\n");
  EXPECT_EQ(run.finish(), 0);
  // Header, X, the one dive step, the closing X.
  const auto prot = protocol_of(home);
  ASSERT_EQ(prot.size(), 6u);
  EXPECT_EQ(prot[4].substr(0, 2), " D");
  EXPECT_EQ(occurrences(read_file(home.prot("PROTOCOL.TXT")), "\n D"), 1u);
}

TEST(PromptAtATerminal, APipedSessionPrintsNoConfirmationAndTakesTheScaledValue) {
  // The same answers from a script: 40 is 4.0 m at once, nothing asked.
  TempHome home;
  auto r = test::run_binary({"--home", home.path().string()}, "c\nD\n40\n20.\nQ\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("  current depth:   4.0 m"), std::string::npos);
}

}  // namespace
}  // namespace kelp
