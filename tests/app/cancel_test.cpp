// Ctrl-C at a terminal cancels a question: the command that asked it is
// abandoned, nothing it asked is applied, the protocol gets no partial
// record, and the next line is " what next?". At " what next?" itself it
// says how to end KELP. A stop request met inside a computation with no
// signal that ends the run cancels the command the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "base/stop.hpp"
#include "support/commands.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;

// A terminal on strings: the line "^C" stands for Ctrl-C typed there.
class CtrlCConsole : public StringConsole {
 public:
  explicit CtrlCConsole(const std::string& input) : StringConsole(input) {
    typed_at_terminal = true;
    notes = [this](const std::string& t) { noted.push_back(t); };
    take_cancel = [this] { return std::exchange(cancel_, false); };
  }
  std::vector<std::string> noted;

 protected:
  std::optional<std::string> read_raw() override {
    std::optional<std::string> l = StringConsole::read_raw();
    if (l && *l == "^C") {
      cancel_ = true;
      return std::string();
    }
    return l;
  }

 private:
  bool cancel_ = false;
};

struct TerminalRun {
  explicit TerminalRun(const std::string& input) : con(input), s(con, home.path()) {}
  int run() { return run_kelp(s); }
  std::vector<std::string> protocol() const { return lines_of(read_file(s.protocol_path())); }
  bool noted(const std::string& t) const { return std::count(con.noted.begin(), con.noted.end(), t) > 0; }
  test::TempHome home;
  CtrlCConsole con;
  Session s;
};

ProfileState started() {
  ProfileState st;
  program_start(st);
  return st;
}

TEST(CtrlC, CancelsTheQuestionAndLeavesStateAndProtocolAsTheyWere) {
  struct {
    const char* what;
    const char* typed;  // after the dive to 30 m for 20 minutes
    const char* note;
  } cases[] = {
      {"D at its time question", "D\n40.\n^C\n", "D cancelled: nothing of it was applied"},
      {"D at the confirmation of a scaled depth", "D\n40\n^C\n", "D cancelled: nothing of it was applied"},
      {"M after the oxygen fraction", "M\n.32\n^C\n", "M cancelled: nothing of it was applied"},
      {"GF after the high", "GF\n.85\n^C\n", "GF cancelled: nothing of it was applied"},
      {"GAS halfway through adding a gas", "GAS\nA\nD\n.5\n^C\n", "GAS cancelled: nothing of it was applied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun t(std::string("c\nD\n30.\n20.\n") + c.typed + "Z\n\nQ\n");
    EXPECT_EQ(t.run(), 0);
    EXPECT_TRUE(t.noted(c.note)) << testing::PrintToString(t.con.noted);
    // The state as the dive left it: 30 m, 20 minutes, air, no plan gases.
    const std::string out = t.con.output();
    EXPECT_NE(out.find(" actual depth:  30.00  actual time:          20.0"), std::string::npos) << out;
    EXPECT_EQ(t.s.st.FO2, started().FO2);
    EXPECT_EQ(t.s.st.GFHI, started().GFHI);
    EXPECT_TRUE(t.s.plan_gases.empty());
    // Header, X, the one D, the closing X.
    const auto prot = t.protocol();
    ASSERT_EQ(prot.size(), 6u);
    EXPECT_EQ(prot[4].substr(0, 2), " D");
    // Back at the prompt at once.
    EXPECT_NE(out.find("\n what next?Z\n"), std::string::npos);
  }
}

TEST(CtrlC, AfterTheStepIsRecordedTheStepStays) {
  // A with the numerical prognosis: the ascent is recorded before the step
  // size is asked; Ctrl-C there abandons only the rest of the chain.
  TerminalRun t("c\nON\nD\n30.\n40.\nA\n9.\n^C\nQ\n");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(t.noted("A cancelled after its step was recorded in the protocol"));
  const auto prot = t.protocol();
  ASSERT_EQ(prot.size(), 7u);
  EXPECT_EQ(prot[5].substr(0, 2), " A");
}

// PLAN writes its files before its last question: cancelled there, it names
// them (they stay).
TEST(CtrlC, ACancelledPlanNamesTheFilesItWrote) {
  TerminalRun t("c\nD\n30.\n20.\nPLAN\n\n\n\n^C\nQ\n");
  EXPECT_EQ(t.run(), 0);
  const std::string out = t.con.output();
  ASSERT_NE(out.find(" PLAN: contingencies (deeper, longer, lost gas)? Y = yes, ENTER = no: ^C"), std::string::npos) << out;
  const auto prot = [&t](const char* name) { return t.home.prot(name).string(); };
  EXPECT_TRUE(t.noted("PLAN cancelled after it wrote " + prot("PLAN.CSV") + ", " + prot("PLAN.JSON") + " and " +
                      prot("PROFILE.PNG") + "; nothing else of it was applied"))
      << testing::PrintToString(t.con.noted);
  for (const char* name : {"PLAN.CSV", "PLAN.JSON", "PROFILE.PNG"}) EXPECT_TRUE(std::filesystem::exists(prot(name))) << name;
}

TEST(CtrlC, AtThePromptSaysHowToEnd) {
  TerminalRun t("c\n^C\nQ\n");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(t.noted("Ctrl-C cancels a question; to end KELP type Q (or Ctrl-D)"));
  EXPECT_NE(t.con.output().find(" what next?^C\n what next?Q\n"), std::string::npos) << t.con.output();
}

TEST(CtrlC, AtTheCommentTheRunGoesOnWithoutAComment) {
  TerminalRun t("^C\nQ\n");
  EXPECT_EQ(t.run(), 0);
  const auto prot = t.protocol();
  ASSERT_EQ(prot.size(), 5u);
  EXPECT_EQ(prot[1], protocol_comment_line(""));
}

TEST(CtrlC, AStopInsideAComputationCancelsTheCommand) {
  // The stop request comes while "!" runs a line; CMP meets it at its first
  // stop point. No signal asks the run to end, so only CMP is abandoned.
  TerminalRun t("c\nD\n30.\n40.\nA\n9.\n!\nx\n\nCMP\nQ\n");
  t.s.shell = [](const std::string&) { post_stop(); };
  EXPECT_EQ(t.run(), 0);
  EXPECT_FALSE(stop_posted());
  EXPECT_TRUE(t.noted("CMP cancelled: nothing of it was applied"));
  const std::string out = t.con.output();
  EXPECT_EQ(out.find(" standard "), std::string::npos);
  EXPECT_NE(out.find("See you later alligator"), std::string::npos);
}

// A script whose run is ended by a signal while a computation runs: the
// signal is noted after the last answer was read (the numerical prognosis
// reads the processor clock before it asks its step size), so the stepped
// schedule meets the stop request at its first stop point.
class SignalDuringComputation : public StringConsole {
 public:
  explicit SignalDuringComputation(const std::string& input) : StringConsole(input) {
    // The check straight after a read sees no signal; every later one does.
    pending_signal = [this] { return std::exchange(just_read_, false) ? 0 : (stop_posted() ? SIGTERM : 0); };
  }

 protected:
  std::optional<std::string> read_raw() override {
    just_read_ = true;
    return StringConsole::read_raw();
  }

 private:
  bool just_read_ = false;
};

// The signal comes while the command works on the answer `line`.
class SignalAfterLine : public SignalDuringComputation {
 public:
  SignalAfterLine(const std::string& input, std::string line) : SignalDuringComputation(input), line_(std::move(line)) {}

 protected:
  std::optional<std::string> read_raw() override {
    std::optional<std::string> l = SignalDuringComputation::read_raw();
    if (l && *l == line_) post_stop();
    return l;
  }

 private:
  std::string line_;
};

TEST(StopRequest, ASignalDuringAComputationEndsTheRunWithTheClosingRecord) {
  test::TempHome home;
  SignalDuringComputation con("c\nON\nD\n30.\n40.\nA\n9.\n0.01\nQ\n");
  Session s(con, home.path());
  s.process_seconds = [] {
    post_stop();
    return 0.0;
  };
  EXPECT_EQ(run_kelp(s), 128 + SIGTERM);
  clear_stop();
  const std::string out = con.output();
  EXPECT_NE(out.find(" deco prognosis numerical: "), std::string::npos);
  EXPECT_EQ(out.find("TTS rounded"), std::string::npos);
  EXPECT_EQ(out.find("See you later"), std::string::npos);
  const auto prot = lines_of(read_file(s.protocol_path()));
  ASSERT_EQ(prot.size(), 7u);
  EXPECT_EQ(prot[5].substr(0, 2), " A");
  EXPECT_EQ(prot[6].substr(0, 29), " X    0.0      0.0      0.0  ");
}

TEST(StopRequest, ASignalWhileLogReadsOrReplaysAFileEndsTheRunWithTheClosingRecord) {
  // The signal comes as LOG has the file's name (the reading meets it) or
  // the minute to stop at (the replay meets it): no dive is loaded, the
  // protocol has no L record and closes with X.
  const std::string file = std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/multigas.xml";
  struct {
    const char* at;
    std::string line;
    bool minute_asked;
  } cases[] = {{"reading", file, false}, {"replay", "30", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    test::TempHome home;
    SignalAfterLine con("c\nLOG\n" + file + "\n30\nQ\n", c.line);
    Session s(con, home.path());
    EXPECT_EQ(run_kelp(s), 128 + SIGTERM);
    clear_stop();
    const std::string out = con.output();
    EXPECT_EQ(out.find("Up to minute") != std::string::npos, c.minute_asked) << out;
    EXPECT_EQ(out.find(" loaded: "), std::string::npos);
    EXPECT_EQ(out.find("See you later"), std::string::npos);
    const auto prot = lines_of(read_file(s.protocol_path()));
    ASSERT_FALSE(prot.empty());
    for (const std::string& record : prot) EXPECT_NE(record.substr(0, 3), " L ") << record;
    EXPECT_EQ(prot.back().substr(0, 29), " X    0.0      0.0      0.0  ");
  }
}

}  // namespace
}  // namespace kelp
