// A signal (SIGINT, SIGTERM, SIGHUP) ends a run at the next read: no
// farewell, but the closing X record is written and the protocol closed, and
// the status is 128 + the signal. The guard notes a signal without ending
// the process, wakes a poll through its descriptor and ignores SIGPIPE (or
// leaves it to end kelp plan and kelp log); a second signal ends the process
// at once, without the temporary of a file half written.
#include <gtest/gtest.h>

#include <poll.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/signals.hpp"
#include "output/file_replace.hpp"
#include "support/string_session.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::read_file;

const std::string kClosingZero =
    " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.       0.0";

TEST(Signals, EndTheRunWithTheClosingRecordAndTheSignalStatus) {
  struct {
    int signo;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    // The signal comes while "!" runs a line; the next read ends the run.
    test::StringSession ss("c\nD\n30.\n20.\n!\nsleep 60\nA\n");
    int pending = 0;
    ss.con.pending_signal = [&pending] { return pending; };
    ss.s.shell = [&pending, &c](const std::string&) { pending = c.signo; };
    EXPECT_EQ(ss.run(), c.status) << c.signo;
    const std::string out = ss.con.output();
    EXPECT_EQ(out.find("See you later alligator"), std::string::npos);
    EXPECT_EQ(out.find(" Input of deco stage"), std::string::npos);  // "A" was not run
    const auto prot = lines_of(read_file(ss.s.protocol_path()));
    ASSERT_EQ(prot.size(), 6u);
    EXPECT_EQ(prot[4].substr(0, 2), " D");
    // The closing record: depth and times zero, the accounts of the dive
    // (30 m for 20 minutes on air: CNS 6, OTU 14, K CNS 101).
    EXPECT_EQ(prot[5], " X    0.0      0.0      0.0  0.79 0.21 0.00    6.    14.     101.      0.       0.0");
    EXPECT_FALSE(ss.s.protocol.is_open());
  }
}

TEST(Signals, AtTheCommentPromptTheHeaderAndTheClosingRecordAreWritten) {
  test::StringSession ss("my comment\n");
  ss.con.pending_signal = [] { return SIGTERM; };
  EXPECT_EQ(ss.run(), 143);
  const auto prot = lines_of(read_file(ss.s.protocol_path()));
  ASSERT_EQ(prot.size(), 4u);
  EXPECT_EQ(prot[2].substr(0, 9), "    DEPTH");
  EXPECT_EQ(prot[3], kClosingZero);
}

TEST(Signals, GuardNotesASignalAndWakesAPoll) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    SignalGuard guard;
    EXPECT_EQ(pending_signal(), 0);
    ASSERT_GE(signal_wake_fd(), 0);
    pollfd p{signal_wake_fd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
    // SIGPIPE is ignored while the guard lives.
    struct sigaction pipe_now {};
    sigaction(SIGPIPE, nullptr, &pipe_now);
    EXPECT_EQ(pipe_now.sa_handler, SIG_IGN);
    raise(SIGTERM);  // noted, not fatal
    EXPECT_EQ(pending_signal(), SIGTERM);
    EXPECT_EQ(poll(&p, 1, 0), 1);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_EQ(pending_signal(), 0);
}

TEST(Signals, ASecondSignalBeforeTheFirstIsSeenEndsTheProcessAtOnce) {
  // A computation that does not come back to a read: the second Ctrl-C ends it.
  EXPECT_EXIT(
      {
        SignalGuard guard;
        raise(SIGINT);
        raise(SIGINT);
        std::abort();  // not reached
      },
      testing::ExitedWithCode(128 + SIGINT), "");
}

// A second SIGTERM during a write, before the first was picked up: the
// process ends at once, and on the way out the temporary goes too.
TEST(Signals, ASecondSignalDuringAWriteLeavesNoTemporary) {
  test::TempHome dir;
  const auto file = dir.path() / "out";
  { std::ofstream(file) << "the old file\n"; }
  EXPECT_EXIT(
      {
        SignalGuard guard;
        (void)replace_file(file, [](ByteSink& sink, std::string&) {
          const unsigned char half[] = "half a file";
          sink.put(half, sizeof half);
          raise(SIGTERM);
          raise(SIGTERM);
          return true;
        });
        std::abort();  // not reached
      },
      testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EQ(read_file(file), "the old file\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PROT", "out"}));
}

TEST(Signals, KelpPlanAndLogLeaveABrokenPipeToEndThem) {
  struct sigaction before {};
  sigaction(SIGPIPE, nullptr, &before);
  {
    SignalGuard guard(BrokenPipe::Ends);
    struct sigaction pipe_now {};
    sigaction(SIGPIPE, nullptr, &pipe_now);
    EXPECT_EQ(pipe_now.sa_handler, SIG_DFL);
  }
  struct sigaction after {};
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace kelp
