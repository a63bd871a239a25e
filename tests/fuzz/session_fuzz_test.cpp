// The fuzzer's own parts: the NaN check, the case file, the shrinking, the
// grammar's reproducibility, and a plain session passing every check.
#include "fuzz/session_fuzz.hpp"

#include <gtest/gtest.h>

#include "support/temp_home.hpp"

namespace kelp::fuzz {
namespace {

// Each row holds the printed text, the typed answers, and whether a NaN or infinity line must be
// found. Words that only begin with "inf" are not numbers. The same " inf 3" line counts when
// "xyz" was typed, but not when "inf" was, since then it only repeats the typed name.
TEST(FuzzNanCheck, FindsPrintedNanAndInfinityButNotWordsOrTheEchoedName) {
  static const struct {
    std::string printed;
    std::vector<std::string> typed;
    bool found;
  } cases[] = {
      {" K Values  CNS-OT:        NaN   P-OT:     NaN\n", {}, true},
      {"    PrT:  Infinity\n", {}, true},
      {"  ceiling: -Inf m\n", {}, true},
      {" information, influence, financial\n", {}, false},
      {"  30.0  20.0\n", {"nan"}, false},
      // The F dialogue repeats the typed name after its prompts.
      {"  WRITE = W, READ = R ?  Filename = ? inf              3\n", {"inf"}, false},
      {" inf              3\n", {"xyz"}, true},
      {" cannot load \"/h/PROT/nan     .TXT\": line 3 is unreadable\n", {"nan"}, false},
  };
  // The printed text goes with a failing expectation, so the row that failed can be told apart.
  for (const auto& c : cases) EXPECT_EQ(nan_or_inf_line(c.printed, c.typed).has_value(), c.found) << c.printed;
}

TEST(FuzzCaseFile, KeepsControlBytesLongLinesAndFilesExactly) {
  FuzzCase c;
  // The length 10 keeps the NUL and the 0xff byte after it, which the literal alone would cut off
  // at \x00. The second file is empty.
  c.files = {{"PROT/F10.TXT", std::string("title\r\n\x01\x00\xff", 10)}, {"PROT/ST1     .TXT", ""}};
  // Lines shaped like the case file's own "file" and "input" headers must come back as typed
  // lines, not be read as blocks.
  c.lines = {"", "D", std::string(5000, '9'), "\x1b\t\xc3\xbc", "file PROT/x 3", "input 2"};
  c.draw_plots = false;
  const std::optional<FuzzCase> back = parse_case(case_text(c, "failure: test\n"));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_EQ(back->files[0].path, "PROT/F10.TXT");
  EXPECT_EQ(back->files[0].bytes, c.files[0].bytes);
  EXPECT_EQ(back->files[1].path, "PROT/ST1     .TXT");
  EXPECT_EQ(back->lines, c.lines);
  EXPECT_FALSE(back->draw_plots);
}

TEST(FuzzMinimise, LeavesOnlyTheLinesAndFilesTheFailureNeeds) {
  FuzzCase c;
  // Forty lines: only "A" at 7 and "B" at 31 matter; the other 38 are "x" followed by their index.
  for (int i = 0; i < 40; ++i) c.lines.push_back(i == 7 ? "A" : i == 31 ? "B" : "x" + std::to_string(i));
  c.files = {{"PROT/one", "1"}, {"PROT/two", "2"}};
  auto fails = [](const FuzzCase& t) {
    bool a = false, b = false;
    // b turns true only for a "B" that comes after an "A", so the shrinking must keep the two in
    // that order.
    for (const std::string& l : t.lines) a = a || l == "A", b = b || (a && l == "B");
    // The failure also needs the last file to be PROT/two, so PROT/one can be dropped but PROT/two
    // cannot.
    return a && b && !t.files.empty() && t.files.back().path == "PROT/two";
  };
  const FuzzCase small = minimise(c, fails, 1000);
  EXPECT_EQ(small.lines, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(small.files.size(), 1u);
  EXPECT_EQ(small.files[0].path, "PROT/two");
}

TEST(FuzzGrammar, SameSeedAndNumberGiveTheSameSessionAndNeverTheShell) {
  GrammarOptions opt;
  for (std::uint64_t i = 0; i < 200; ++i) {
    // Two calls with seed 9 and the same number must give byte-identical case files, for each of
    // the 200 numbers.
    const FuzzCase a = generate_case(9, i, opt), b = generate_case(9, i, opt);
    EXPECT_EQ(case_text(a, ""), case_text(b, ""));
    for (const std::string& l : a.lines) {
      EXPECT_EQ(l.find('\n'), std::string::npos);
      EXPECT_NE(l, "!");
    }
  }
  // Another seed (10 against 9) must change case 1, so the seed reaches the grammar.
  EXPECT_NE(case_text(generate_case(9, 1, opt), ""), case_text(generate_case(10, 1, opt), ""));
  for (const std::string& w : command_words()) EXPECT_NE(w, "!");
}

TEST(FuzzRun, AnOrdinaryDivePassesEveryCheck) {
  test::TempHome scratch;
  FuzzCase c;
  c.draw_plots = false;
  // The first line answers the protocol comment prompt. The state file ST1 is written (W) and then
  // read back (R) through F, so the state-file check has a file to read.
  c.lines = {"plain dive", "D", "30.", "20.", "A", "6.", "F", "ST1", "W", "F", "ST1", "R", "Z", "Q"};
  std::string printed;
  const Verdict v = run_case(c, scratch.path(), {}, &printed);
  EXPECT_FALSE(v.failed()) << kind_name(v.kind) << ": " << v.detail;
  // Passing alone could come from a session that computed nothing; the printed "TTS =" shows it
  // reached a result.
  EXPECT_NE(printed.find("TTS ="), std::string::npos);
}

TEST(FuzzRun, AMissingClosingRecordIsReported) {
  test::TempHome scratch;
  FuzzCase c;
  c.draw_plots = false;
  // A protocol that cannot be written: a directory stands where the file would be.
  c.files = {{"PROT/PROTOCOL.TXT/x", ""}};
  // Only Q is typed, so the missing closing record can come only from the protocol that cannot be
  // written.
  c.lines = {"no protocol", "Q"};
  EXPECT_EQ(run_case(c, scratch.path()).kind, Verdict::Kind::NoClosingRecord);
}

// Each row is a plan file's text and whether plan_json_fault() must name a fault. In the first row
// the run times go 1.5, then 1.5 + 28.5 = 30, then 30 + 3.3333 = 33.3333, matching the totals. The
// fourth row ends at 1 against totals of 2, and the fifth jumps from 1 by a duration of 1 to 3.
TEST(FuzzPlanFile, SegmentsMustAddUpToTheRunTime) {
  static const struct {
    const char* json;
    bool fault;
  } cases[] = {
      {R"({"dives": [{"segments": [{"duration_min": 1.5, "runtime_min": 1.5}, {"duration_min": 28.5, "runtime_min": 30},
         {"duration_min": 3.3333, "runtime_min": 33.3333}], "totals": {"runtime_min": 33.3333}}]})", false},
      // A plan that continues a dive starts at the dive's run time.
      {R"({"dives": [{"segments": [{"duration_min": 2, "runtime_min": 22}, {"duration_min": 1, "runtime_min": 23}],
         "totals": {"runtime_min": 23}}]})", false},
      {R"({"dives": []})", false},
      {R"({"dives": [{"segments": [{"duration_min": 1, "runtime_min": 1}], "totals": {"runtime_min": 2}}]})", true},
      {R"({"dives": [{"segments": [{"duration_min": 1, "runtime_min": 1}, {"duration_min": 1, "runtime_min": 3}],
         "totals": {"runtime_min": 3}}]})", true},
      {R"({"dives": [{"segments": [{"duration_min": null, "runtime_min": 1}], "totals": {"runtime_min": 1}}]})", true},
      // The dive walked is over (A to 0 m): nothing left to plan.
      {R"({"dives": [{"segments": [], "totals": {"runtime_min": 31}}]})", false},
      {R"({"dives": [{"totals": {"runtime_min": 31}}]})", true},
      {R"({"dives": [{"segments": [{"duration_min": 1, "runtime_min": 1}], "totals": {}}]})", true},
      {R"({"dives": [{"segments": [{"duration_min": 1, "runtime_min": 1},]}]})", true},
      {"", true},
      {R"({"dive": []})", true},
  };
  for (const auto& c : cases) EXPECT_EQ(plan_json_fault(c.json).has_value(), c.fault) << c.json;
}

TEST(FuzzRun, PlansOfTheSessionPassTheFileCheck) {
  test::TempHome scratch;
  FuzzCase c;
  c.draw_plots = false;
  c.lines = {"plans", "GAS", "A", "D", "0.5", "0", "0", "A", "D", "1.0", "0", "0", "",
             "PLAN", "N", "", "40", "25", "0", "", "Y", "D", "40.", "20.", "PLAN", "", "V", "", "CMP", "VPM", "Q"};
  std::string printed;
  const Verdict v = run_case(c, scratch.path(), {}, &printed);
  EXPECT_FALSE(v.failed()) << kind_name(v.kind) << ": " << v.detail;
  // The three phrases show that a plan was saved, a VPM-B prognosis was printed and the
  // contingencies ran, so the file check had a plan to examine.
  EXPECT_NE(printed.find("plan saved"), std::string::npos);
  EXPECT_NE(printed.find("VPM-B deco prognosis"), std::string::npos);
  EXPECT_NE(printed.find(" contingencies: deeper by 3 m"), std::string::npos);
}

}  // namespace
}  // namespace kelp::fuzz
