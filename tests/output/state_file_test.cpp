// The state file: its 22-line layout, the name and direction dialogue, the
// round trip, and the refusals (unsafe names, unopenable, empty, truncated or
// unreadable files), each leaving the state as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "output/state_file.hpp"
#include "support/commands.hpp"
#include "support/dive_state.hpp"

namespace kelp {
namespace {

using test::StringSession;
using test::lines_of;
using test::read_file;

void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StateFile, LayoutOfTheStartUpState) {
  ProfileState st;
  program_start(st);
  const auto lines = lines_of(state_file_text(st));
  ASSERT_EQ(lines.size(), 22u);
  // FO2 0.2095 in F5.3 is 0.209 (the binary value lies below the tie); FHE
  // 0.000005 in F4.3 has no room for the leading zero.
  const char* const head[] = {
      "  - - - - - - - - - - - - - - - - - - - - - - - -",
      " Luftdruck: 1.013 AMV: 25.0 RQ: 1.000 O2: 0.209 He: .000   AR:   9.00 VO2: 0.25",
      " CNS:     0.0 OTU:     0.0 K CNS-OT:       0. K P-OT:      0.  PRT:   0.0",
      " Korrektur: N GFHI=   1.00 GFLO=   1.00 LAST STOP=  3.0 m First Stop =  3.0 m",
      " Tiefe:   0.00    Zeit:      0.0 max. Tiefe=   0.00 ges. Tauchzeit=      0.0",
      "   berechnete Kompartimentwerte:",
  };
  for (int n = 0; n < 6; ++n) EXPECT_EQ(lines[n], head[n]);
  // 0.7902 * 1.013 = 0.800473, + 0.000005 * 1.013 = 0.800478
  EXPECT_EQ(lines[6], "  Nr.:  1 0.8005 P N2 0.0000 P He Sum.=  0.8005 Ceil. m=  0.00 Putol:  0.580");
  EXPECT_EQ(lines[21], "  Nr.: 16 0.8005 P N2 0.0000 P He Sum.=  0.8005 Ceil. m=  0.00 Putol:  0.580");
}

TEST(StateFile, ReadsEveryFieldAtItsPrecision) {
  ProfileState st;
  program_start(st);
  st.PAIR = 0.95;
  st.SAC = 18;
  st.RQ = 0.9;
  st.FO2 = 0.32;
  st.FHE = 0.2;
  st.AR = 10;
  st.VO2 = 0.8;
  st.CNS = 12.34;
  st.OTU = 45.6;
  st.KCNSOT = 1234.4;
  st.KPOT = 5;
  st.PRT = 67.8;
  st.BSAFE = true;
  st.GFHI = 0.85;
  st.GFLO = 0.3;
  st.LS = 6;
  st.FIRSTSTOP = 9;
  st.DEPTH = 21.5;
  st.SEGTIME = 12.5;
  st.MAXDEPTH = 30;
  st.DIVETIME = 40.5;
  st.PN2[3] = 2.12344;
  st.PHE[3] = 0.5;
  st.PSUM[3] = 2.62344;
  st.CEIL[3] = 4.5;
  st.PTOL[3] = 1.2344;

  ProfileState back;
  program_start(back);
  back.KCNSSUM = 7;
  back.KPOTSUM = 0.5;
  const StateFileRead r = read_state_text(state_file_text(st), back);
  ASSERT_EQ(r.status, StateFileRead::Status::Loaded);
  EXPECT_EQ(back.PAIR, 0.95);
  EXPECT_EQ(back.SAC, 18.0);
  EXPECT_EQ(back.RQ, 0.9);
  EXPECT_EQ(back.FO2, 0.32);
  EXPECT_EQ(back.FHE, 0.2);
  EXPECT_DOUBLE_EQ(back.FN2, 0.48);  // 1 - 0.32 - 0.2
  EXPECT_EQ(back.AR, 10.0);
  EXPECT_EQ(back.VO2, 0.8);
  EXPECT_EQ(back.CNS, 12.3);     // F7.1
  EXPECT_EQ(back.OTU, 45.6);
  EXPECT_EQ(back.KCNSOT, 1234);  // F8.0
  EXPECT_EQ(back.KPOT, 5.0);
  EXPECT_EQ(back.PRT, 67.8);
  EXPECT_TRUE(back.BSAFE);
  EXPECT_EQ(back.GFHI, 0.85);
  EXPECT_EQ(back.GFLO, 0.3);
  EXPECT_EQ(back.LS, 6.0);
  EXPECT_EQ(back.FIRSTSTOP, 9.0);
  EXPECT_EQ(back.DEPTH, 21.5);
  EXPECT_EQ(back.SEGTIME, 12.5);
  EXPECT_EQ(back.MAXDEPTH, 30.0);
  EXPECT_EQ(back.DIVETIME, 40.5);
  EXPECT_EQ(back.PN2[3], 2.1234);  // F7.4
  EXPECT_EQ(back.PHE[3], 0.5);
  EXPECT_EQ(back.PSUM[3], 2.6234);
  EXPECT_EQ(back.CEIL[3], 4.5);
  EXPECT_EQ(back.PTOL[3], 1.234);  // F6.3
  EXPECT_EQ(back.KCNSSUM, 7.0);    // not stored: kept
  EXPECT_EQ(back.KPOTSUM, 0.5);
}

TEST(StateFile, WriteThenReadTheStartUpState) {
  StringSession rig;
  ProfileState& st = rig.st();
  const auto out = rig.run(cmd_state_file, "ST1\nW\n");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "  Filename = ?ST1");
  // " ", "ST1" padded to 8, five blanks, I5 of the length 3
  EXPECT_EQ(out[1], " ST1" + std::string(5 + 5 + 4, ' ') + "3");
  EXPECT_EQ(out[2], "  WRITE = W, READ = R ?W");
  EXPECT_TRUE(std::filesystem::exists(rig.home.prot("ST1     .TXT")));

  test::soak(st, 30, 20);
  st.FO2 = 0.5;
  st.FN2 = 0.5;
  st.FHE = 0;
  rig.run(cmd_state_file, "ST1\nr\n");
  EXPECT_EQ(st.FO2, 0.209);
  EXPECT_EQ(st.FHE, 0.0);
  EXPECT_DOUBLE_EQ(st.FN2, 0.791);
  EXPECT_EQ(st.DEPTH, 0.0);
  EXPECT_EQ(st.PN2[0], 0.8005);
  EXPECT_EQ(st.PTOL[15], 0.58);
}

TEST(StateFile, OtherDirectionDoesNothing) {
  for (const char* answer : {"X", "", "Q", " W"}) {
    StringSession rig;
    const ProfileState before = rig.st();
    const auto out = rig.run(cmd_state_file, std::string("ST2\n") + answer + "\n");
    EXPECT_EQ(out.size(), 3u) << answer;
    EXPECT_EQ(rig.st().PN2, before.PN2);
    EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{}) << answer;
  }
}

TEST(StateFile, LongNameIsCutAndEchoedWithItsLength) {
  StringSession rig;
  const auto out = rig.run(cmd_state_file, "ABCDEFGHIJ\nw\n");
  EXPECT_EQ(out[1], " ABCDEFGH        10");
  EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{"ABCDEFGH.TXT"});
}

TEST(StateFile, UnsafeNamesGoBackToTheNamePrompt) {
  for (const std::string name : {"../EVIL", ".hidden", "A\tB", "x/y"}) {
    StringSession rig;
    const auto out = rig.run(cmd_state_file, name + "\nW\nSAFE\nW\n");
    ASSERT_EQ(out.size(), 6u) << name;
    EXPECT_EQ(out[3], "  Filename = ?SAFE");
    EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{"SAFE    .TXT"}) << name;
    EXPECT_EQ(names_in(rig.home.path()), std::vector<std::string>{"PROT"}) << name;
  }
  // Only the 8 characters used for the file name count.
  EXPECT_TRUE(state_file_name_allowed("ABCDEFGH/"));
  EXPECT_FALSE(state_file_name_allowed("ABC/"));
}

TEST(StateFile, WriteReplacesTheOldFileAndLeavesNoTemporaryFile) {
  StringSession rig;
  rig.run(cmd_state_file, "DIVE\nW\n");
  rig.st().CNS = 42;
  rig.run(cmd_state_file, "DIVE\nW\n");
  EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{"DIVE    .TXT"});
  EXPECT_EQ(lines_of(read_file(rig.home.prot("DIVE    .TXT")))[2].substr(0, 13), " CNS:    42.0");
}

TEST(StateFile, UnwritableDirectoryGoesBackToTheNamePrompt) {
  StringSession rig;
  std::filesystem::remove_all(rig.home.path() / "PROT");
  EXPECT_THROW(rig.run(cmd_state_file, "ST1\nW\n"), EndOfInput);
  const auto out = lines_of(rig.con.output());
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[3], "  Filename = ?");
}

TEST(StateFile, ReadingAMissingNameCreatesItEmptyAndAsksAgain) {
  StringSession rig;
  const ProfileState before = rig.st();
  const auto out = rig.run(cmd_state_file, "NEW\nR\nNEW\nX\n");
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[3], "  Filename = ?NEW");
  EXPECT_EQ(read_file(rig.home.prot("NEW     .TXT")), "");
  EXPECT_EQ(rig.st().FO2, before.FO2);
}

TEST(StateFile, CrLfLinesAreRead) {
  StringSession rig;
  rig.st().DEPTH = 12.5;
  const std::string text = state_file_text(rig.st());
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ProfileState back;
  program_start(back);
  EXPECT_EQ(read_state_text(crlf, back).status, StateFileRead::Status::Loaded);
  EXPECT_EQ(back.DEPTH, 12.5);
}

TEST(StateFile, DamagedFileLeavesTheStateAsItWas) {
  struct {
    const char* what;
    int keep_lines;     // lines kept from the written file
    int damaged_line;   // a field of this line overwritten (0: none)
    int cut_last_line;  // characters cut from the last kept line
    int reported;
  } cases[] = {
      {"ends after line 10", 10, 0, 0, 11},
      {"only the first line", 1, 0, 0, 2},
      {"letters in the depth", 22, 5, 0, 5},
      {"compartment number unreadable", 22, 9, 0, 9},
      {"last line cut short", 22, 0, 3, 22},
  };
  for (const auto& c : cases) {
    StringSession rig;
    ProfileState& st = rig.st();
    std::vector<std::string> lines = lines_of(state_file_text(st));
    lines.resize(c.keep_lines);
    if (c.damaged_line == 5) lines[4].replace(8, 6, "  ab.c");
    if (c.damaged_line == 9) lines[8].replace(7, 2, "x3");
    if (c.cut_last_line > 0) lines.back().resize(lines.back().size() - c.cut_last_line);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_text(rig.home.prot("BAD     .TXT"), text);

    test::soak(st, 25, 15);
    const ProfileState before = st;
    const auto out = rig.run(cmd_state_file, "BAD\nR\n");
    ASSERT_EQ(out.size(), 4u) << c.what;
    EXPECT_EQ(out[3], " cannot load \"" + rig.home.prot("BAD     .TXT").string() + "\": line " +
                          std::to_string(c.reported) + " is missing or unreadable; the state is unchanged")
        << c.what;
    EXPECT_EQ(st.PN2, before.PN2) << c.what;
    EXPECT_EQ(st.PTOL, before.PTOL) << c.what;
    EXPECT_EQ(st.FO2, before.FO2) << c.what;
    EXPECT_EQ(st.FN2, before.FN2) << c.what;
    EXPECT_EQ(st.DEPTH, before.DEPTH) << c.what;
    EXPECT_EQ(st.DIVETIME, before.DIVETIME) << c.what;
    EXPECT_EQ(st.PAIR, before.PAIR) << c.what;
  }
}

// The field after `label` on a line of the written start-up state replaced.
std::string with_field(const std::string& label, int width, const std::string& value) {
  ProfileState st;
  program_start(st);
  std::string text = state_file_text(st);
  const std::size_t at = text.find(label);
  text.replace(at + label.size(), static_cast<std::size_t>(width), value);
  return text;
}

// Values no prompt accepts (or no writer produces) are refused like a
// damaged line; the edges the prompts accept are read.
TEST(StateFile, ValuesOutsideTheirPromptRangesAreRefused) {
  struct Case {
    const char* label;
    int width;
    const char* value;
    int bad_line;  // 0: read
  } cases[] = {
      {"   AR: ", 6, "  0.00", 2},   // 0.0001 <= AR < 250
      {"   AR: ", 6, "250.00", 2},
      {"   AR: ", 6, "  0.01", 0},
      {" RQ: ", 5, "0.200", 2},      // 0.3 <= RQ <= 2.0
      {" O2: ", 5, " .000", 2},      // 0 < fO2 <= 1
      {" He: ", 4, "0.90", 2},       // fHe + fO2 <= 1.00001 (0.209 + 0.9)
      {"Luftdruck: ", 5, "0.399", 2},  // 0.4 < PAIR <= 1.5
      {" AMV: ", 4, "99.0", 2},      // 0.5 <= SAC < 99
      {" VO2: ", 4, "0.20", 2},      // 0.25 <= VO2 <= 4
      {" GFHI= ", 6, "  0.00", 4},   // 0 < GF high <= 1
      {" GFLO= ", 6, "  1.01", 4},   // 0 <= GF low <= 1
      {" GFLO= ", 6, "  0.00", 0},
      {" LAST STOP= ", 4, " 1.0", 4},  // 1.0 < LS <= 9.0
      {" LAST STOP= ", 4, " 9.1", 4},
      {" LAST STOP= ", 4, " 9.0", 0},
      {" Tiefe: ", 6, "  9E99", 5},  // no depth field holds 9E99
      {" Tiefe: ", 6, "-20.00", 0},  // D takes negative depths
  };
  for (const Case& c : cases) {
    ProfileState st;
    program_start(st);
    const StateFileRead r = read_state_text(with_field(c.label, c.width, c.value), st);
    if (c.bad_line == 0) {
      EXPECT_EQ(r.status, StateFileRead::Status::Loaded) << c.label << c.value;
    } else {
      EXPECT_EQ(r.status, StateFileRead::Status::Bad) << c.label << c.value;
      EXPECT_EQ(r.line, c.bad_line) << c.label << c.value;
    }
  }
}

// The refused file through command F: the damaged-file line, and the ascent
// rate stays the one in force.
TEST(StateFile, ZeroAscentRateInTheFileIsNotLoaded) {
  StringSession rig;
  write_text(rig.home.prot("SLOW    .TXT"), with_field("   AR: ", 6, "  0.00"));
  const double ar = rig.st().AR;
  const auto out = rig.run(cmd_state_file, "SLOW\nR\n");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[3], " cannot load \"" + rig.home.prot("SLOW    .TXT").string() +
                        "\": line 2 is missing or unreadable; the state is unchanged");
  EXPECT_EQ(rig.st().AR, ar);
}

// A state whose fields do not fit (or would read back outside a prompt's
// range) is not written; a file saved earlier under the name stays.
TEST(StateFile, WritesOnlyWhatReadsBack) {
  struct Case {
    const char* what;
    void (*change)(ProfileState&);
    int line;
  } cases[] = {
      // K CNS-OT F8.0: "1000000000." needs 11 columns.
      {"K CNS-OT 1e9", [](ProfileState& st) { st.KCNSOT = 1e9; }, 3},
      // First stop F4.1: "102.0" needs 5 columns.
      {"first stop 102 m", [](ProfileState& st) { st.FIRSTSTOP = 102; }, 4},
      // GF high 0.004 is written as 0.00, which no prompt takes.
      {"GF high 0.004", [](ProfileState& st) { st.GFHI = 0.004; }, 4},
      // Depth F6.2: "1000.00" needs 7 columns.
      {"depth 1000 m", [](ProfileState& st) { st.DEPTH = 1000; }, 5},
  };
  for (const Case& c : cases) {
    test::TempHome home;
    ProfileState st;
    program_start(st);
    const auto path = home.prot("KEEP    .TXT");
    ASSERT_EQ(write_state_file(path, st).status, StateFileWrite::Status::Saved);
    const std::string saved = read_file(path);
    c.change(st);
    const StateFileWrite w = write_state_file(path, st);
    EXPECT_EQ(w.status, StateFileWrite::Status::Unreadable) << c.what;
    EXPECT_EQ(w.line, c.line) << c.what;
    EXPECT_EQ(read_file(path), saved) << c.what;
    EXPECT_EQ(names_in(home.path() / "PROT"), std::vector<std::string>{"KEEP    .TXT"}) << c.what;
  }
}

// After D 300. 30. the K CNS-OT value does not fit its field: F, DEEP, W
// says the file is not saved instead of writing asterisks.
TEST(StateFile, DeepDiveStateIsNotSavedAndSaysSo) {
  StringSession rig("\nD\n300.\n30.\nF\nDEEP\nW\nQ\n");
  rig.run();
  const std::string path = rig.home.prot("DEEP    .TXT").string();
  const std::string line = " cannot save \"" + path + "\": line 3 would not read back; nothing saved";
  EXPECT_TRUE(test::has_line(rig.con.output(), line)) << rig.con.output();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A write that fails half way (a file-size limit stands in for a full disk):
// one line, the earlier file as it was, no temporary file left.
TEST(StateFile, FailedWriteSaysSoAndKeepsTheOldFile) {
  StringSession rig;
  rig.run(cmd_state_file, "FULL\nW\n");
  const auto path = rig.home.prot("FULL    .TXT");
  const std::string saved = read_file(path);
  rig.st().CNS = 42;

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;  // bytes: less than the 22 lines
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto out = rig.run(cmd_state_file, "FULL\nW\n");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[3], " cannot save \"" + path.string() + "\": " + std::strerror(EFBIG) + "; nothing saved");
  EXPECT_EQ(read_file(path), saved);
  EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{"FULL    .TXT"});
}

// A FIFO under the name is not replaced by a file: the name is asked again,
// with what stands there.
TEST(StateFile, AFifoUnderTheNameStaysAndIsNamed) {
  StringSession rig;
  std::vector<std::string> noted;
  rig.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
  const auto fifo = rig.home.prot("PIPE    .TXT");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  rig.run(cmd_state_file, "PIPE\nW\nX\n\n");
  EXPECT_EQ(noted, std::vector<std::string>{"cannot open " + fifo.string() +
                                            " for writing (it is a FIFO, not a regular file): another name, please"});
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(names_in(rig.home.path() / "PROT"), std::vector<std::string>{"PIPE    .TXT"});
}

// A temporary file of a write killed before its rename is removed by a later
// write once it is older than any write takes; a recent one (a write under
// way in another run) stays.
TEST(StateFile, StaleTemporaryFilesAreRemoved) {
  test::TempHome home;
  const auto dir = home.path() / "PROT";
  write_text(dir / ".kelp-state-OLD123", "  - - -\n");
  write_text(dir / ".kelp-state-NEW123", "  - - -\n");
  std::filesystem::last_write_time(dir / ".kelp-state-OLD123",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ProfileState st;
  program_start(st);
  ASSERT_EQ(write_state_file(dir / "ST1     .TXT", st).status, StateFileWrite::Status::Saved);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{".kelp-state-NEW123", "ST1     .TXT"}));

  // Reading sweeps as well.
  std::filesystem::last_write_time(dir / ".kelp-state-NEW123",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(read_state_file_creating(dir / "ST1     .TXT").has_value());
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"ST1     .TXT"});
}

}  // namespace
}  // namespace kelp
