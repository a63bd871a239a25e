// The real program through a pipe: command line, data directory, protocol
// file, and the end of a run by Q or by the end of input.
#include <gtest/gtest.h>

#include "support/run_binary.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;
using test::run_binary;
using test::TempHome;

// The input is the protocol comment, Z, an empty line and Q, so the run ends without a dive and
// the protocol holds only what is written at the start and at the close.
TEST(Program, RunEndingWithQuitWritesTheProtocol) {
  TempHome home;
  // The directory is removed before the run, so the protocol can only appear if the program makes
  // PROT again itself.
  std::filesystem::remove_all(home.path() / "PROT");  // created at start
  auto r = run_binary({"--home", home.path().string()}, "training run\nZ\n\nQ\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(" pO2:   0.21222 [bar]  |  [atm]: 0.20945"), std::string::npos);
  EXPECT_NE(r.out.find(" See you later alligator"), std::string::npos);
  auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  // Five lines: the dated header, the comment line, the column heading, and an opening and a
  // closing X record, both zero here.
  ASSERT_EQ(prot.size(), 5u);
  // "  Yr: 2026 Mon: 12 D: 13 Hr: 14 Min: 05  Version: 3_11     , 02/2024 "
  ASSERT_EQ(prot[0].size(), 69u);
  // Only the fixed labels are compared, because the numbers between them come from the clock; with
  // a four-digit year and two digits for each other field, the labels sit at 0, 10, 18, 24 and 31,
  // and the version text starts at 39.
  EXPECT_EQ(prot[0].substr(0, 6), "  Yr: ");
  EXPECT_EQ(prot[0].substr(10, 6), " Mon: ");
  EXPECT_EQ(prot[0].substr(18, 4), " D: ");
  EXPECT_EQ(prot[0].substr(24, 5), " Hr: ");
  EXPECT_EQ(prot[0].substr(31, 6), " Min: ");
  EXPECT_EQ(prot[0].substr(39), "  Version: 3_11     , 02/2024 ");
  // The comment is padded with spaces to 70 characters: 12 letters plus 58 spaces here.
  EXPECT_EQ(prot[1], "training run" + std::string(58, ' '));
  EXPECT_EQ(prot[2], "    DEPTH   TIME   SUM.TIME  N    O    HE    CNS   OTU    K CNS     K POT     GAS");
  const std::string zero = " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.       0.0";
  EXPECT_EQ(prot[3], zero);
  EXPECT_EQ(prot[4], zero);
}

TEST(Program, EndOfInputEndsTheRunAsQuitDoes) {
  TempHome home;
  auto r = run_binary({"--home", home.path().string()}, "c\nB\nL\n");  // ends inside the L prompt
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(" See you later alligator"), std::string::npos);
  auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  // Cut short inside a prompt, the run still writes the same five lines as a run ended by Q, the
  // last one the closing X record.
  ASSERT_EQ(prot.size(), 5u);
  EXPECT_EQ(prot[4].substr(0, 2), " X");
  // a second run appends
  run_binary({"--home", home.path().string()}, "second\n");
  auto prot2 = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  // The second run adds its own five lines, 10 in all; its header is at index 5, so its comment is
  // at index 6, padded to 70 (6 plus 64).
  ASSERT_EQ(prot2.size(), 10u);
  EXPECT_EQ(prot2[6], "second" + std::string(64, ' '));
}

TEST(Program, DataDirectoryFromOptionEnvironmentOrXdg) {
  TempHome a, b;
  auto r1 = run_binary({}, "c\nQ\n", {"KELP_HOME=" + a.path().string()});
  EXPECT_EQ(r1.status, 0);
  EXPECT_TRUE(std::filesystem::exists(a.prot("PROTOCOL.TXT")));
  // KELP_HOME names the data directory itself, but an empty KELP_HOME counts as not set; the XDG
  // path then gets kelp appended, and the start screen names the result.
  auto r2 = run_binary({}, "c\nQ\n", {"KELP_HOME=", "XDG_DATA_HOME=" + b.path().string()});
  EXPECT_EQ(r2.status, 0);
  EXPECT_TRUE(std::filesystem::exists(b.path() / "kelp" / "PROT" / "PROTOCOL.TXT"));
  EXPECT_NE(r2.out.find("data directory: " + (b.path() / "kelp").string()), std::string::npos);
}

TEST(Program, CommandLine) {
  auto help = run_binary({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: kelp [--home DIR]"), std::string::npos);
  auto version = run_binary({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 tests for a prefix, so anything may follow "kelp 3.11".
  EXPECT_EQ(version.out.rfind("kelp 3.11", 0), 0u);
  // An unknown option, --home with no value and a stray argument each end with status 2, the usage
  // on stderr and nothing on stdout.
  for (auto args : {std::vector<std::string>{"--bogus"}, {"--home"}, {"extra"}}) {
    auto bad = run_binary(args, "");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("usage: kelp"), std::string::npos);
    EXPECT_EQ(bad.out, "");
  }
}

TEST(Program, UnopenableProtocolIsReportedOnceOnStderr) {
  TempHome home;
  std::filesystem::remove_all(home.path() / "PROT");
  { std::ofstream blocker(home.path() / "PROT"); }  // a file where the directory should be
  auto r = run_binary({"--home", home.path().string()}, "B\nQ\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("cannot open the protocol file"), std::string::npos);
  // With no protocol file the comment is not asked for, so B is read as the first command and its
  // confirmation still shows.
  EXPECT_EQ(r.out.find("Comment:"), std::string::npos);
  EXPECT_NE(r.out.find(" Buehlmann table correction factor set!"), std::string::npos);
}

}  // namespace
}  // namespace kelp
