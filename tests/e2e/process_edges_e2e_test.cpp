// The real program at the edges of its process: a keyboard with stdout on a
// pipe (prompts still shown, notes on stderr), signals at a prompt (terminal
// mode restored, closing protocol record, status 128 + n; Ctrl-C at a
// terminal only cancels, see prompt_e2e_test.cpp), Ctrl-C while a plot
// window is open, stdout closed early (no death by SIGPIPE, the protocol
// still closed), and no data directory without HOME.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/pty_run.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::occurrences;
using test::PtyRun;
using test::read_file;
using test::TempHome;

// The closing record after 30 m for 20 minutes on air: depth and times
// zero, CNS 5.56 % -> 6, OTU 14.08 -> 14, K CNS 101.
const std::string kClosedAfterDive =
    " X    0.0      0.0      0.0  0.79 0.21 0.00    6.    14.     101.      0.       0.0";

bool canonical_with_echo(const termios& t) { return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0; }

std::string last_record(const TempHome& home) {
  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  return prot.empty() ? std::string() : prot.back();
}

TEST(ProcessEdges, KeyboardWithStdoutOnAPipeShowsThePromptsAndNotesOnStderr) {
  TempHome home;
  PtyRun run({"--home", home.path().string()}, PtyRun::Stdout::Pipe);
  ASSERT_TRUE(run.started());
  run.type("tee run\nM\n21\n35\nL\n1013\n1.013\nQ\n");
  EXPECT_EQ(run.finish(), 0) << run.err();
  const std::string& log = run.piped();
  EXPECT_NE(log.find("   Comment:  "), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, " what next?"), 3u) << log;
  EXPECT_NE(log.find(" as decimal (eg.: 40 Vol.% O2 = 0.4) "), std::string::npos) << log;
  EXPECT_NE(log.find("See you later alligator"), std::string::npos);
  // With stdout on a pipe the run is read as a script reads it: fO2 21 is
  // 0.021 at once, nothing to confirm; the refused air pressure is named on
  // stderr, the text window unchanged.
  EXPECT_EQ(run.err(), "air pressure 0.1013 bar is out of range above 0.4 up to 1.5; type 1.013 for 1.013 bar\n");
  EXPECT_EQ(log.find("out of range"), std::string::npos);
}

TEST(ProcessEdges, PipedInputWritesNoNotes) {
  TempHome home;
  auto r = test::run_binary({"--home", home.path().string()}, "c\nM\n21\n35\nQ\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(ProcessEdges, SignalAtAPromptRestoresTheTerminalAndClosesTheProtocol) {
  struct {
    PtyRun::Stdout out;
    const char* keys;  // typed, or nullptr: the signal is sent
    int signo;
  } cases[] = {{PtyRun::Stdout::Terminal, nullptr, SIGTERM},
               {PtyRun::Stdout::Terminal, nullptr, SIGHUP},
               {PtyRun::Stdout::Pipe, "\x03", SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signo);
    TempHome home;
    PtyRun run({"--home", home.path().string()}, c.out);
    ASSERT_TRUE(run.started());
    run.type("dive\nD\n30.\n20.\n");
    ASSERT_TRUE(run.wait_for(" what next?", 2)) << run.terminal() << run.piped();
    if (c.keys != nullptr) run.type(c.keys);
    else kill(run.pid(), c.signo);
    const int status = run.finish();
    EXPECT_FALSE(PtyRun::killed(status)) << status;
    EXPECT_EQ(status, 128 + c.signo);
    EXPECT_EQ(last_record(home), kClosedAfterDive);
    EXPECT_TRUE(canonical_with_echo(run.mode()));
    EXPECT_EQ(run.terminal().find("See you later"), std::string::npos);
  }
}

TEST(ProcessEdges, SignalWhileReadingPipedInputClosesTheProtocol) {
  TempHome home;
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    signal(SIGTERM, SIG_DFL);
    execl(KELP_BINARY, KELP_BINARY, "--home", home.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  const std::string typed = "c\nD\n30.\n20.\n";
  ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // The input stays open: the program waits at the prompt after the dive.
  for (int i = 0; i < 400 && last_record(home).substr(0, 2) != " D"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  close(in[1]);
  ASSERT_TRUE(WIFEXITED(st)) << "killed by signal " << WTERMSIG(st);
  EXPECT_EQ(WEXITSTATUS(st), 128 + SIGTERM);
  EXPECT_EQ(last_record(home), kClosedAfterDive);
}

// A virtual X server for one test: Xvfb on a free display number.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0 || pipe(fds) != 0) return;
    // Xvfb started with SIGUSR1 ignored sends it to its parent once it takes
    // connections; the display number comes through -displayfd.
    // It sends it again at every server reset: a no-op handler takes those.
    struct sigaction noop {};
    noop.sa_handler = [](int) {};
    sigemptyset(&noop.sa_mask);
    sigaction(SIGUSR1, &noop, &old_usr1_);
    sigset_t usr1, old_mask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, &old_mask);
    pid_ = fork();
    if (pid_ == 0) {
      signal(SIGUSR1, SIG_IGN);
      sigprocmask(SIG_SETMASK, &old_mask, nullptr);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    const timespec limit{10, 0};
    const bool ready = pid_ > 0 && sigtimedwait(&usr1, nullptr, &limit) == SIGUSR1;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    char buf[32] = {};
    const ssize_t n = ready ? read(fds[0], buf, sizeof buf - 1) : 0;
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n' ? 1 : 0)));
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    sigaction(SIGUSR1, &old_usr1_, nullptr);
  }
  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  struct sigaction old_usr1_ {};
};

#ifdef KELP_HAVE_SDL2
TEST(ProcessEdges, CtrlCWhileAPlotWindowIsOpenCancelsThePlotAndRestoresTheTerminal) {
  VirtualDisplay x;
  if (x.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
  TempHome home;
  PtyRun run({"--home", home.path().string()}, PtyRun::Stdout::Terminal,
             {"DISPLAY=" + x.name(), "WAYLAND_DISPLAY="});
  ASSERT_TRUE(run.started());
  run.type("plot\nD\n30.\n20.\nP\n");
  // The window is up and waits for a key: the text window says so.
  ASSERT_TRUE(run.wait_for("close the window")) << x.name() << "\n" << run.terminal() << run.err();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(canonical_with_echo(run.mode()));  // keys are seen one at a time now
  // Ctrl-C typed at the terminal cancels the plot: back at the prompt with
  // the keyboard as it was; the run then ends as usual.
  run.type("\x03");
  ASSERT_TRUE(run.wait_for(" what next?", 3)) << run.terminal() << run.err();
  run.type("Q\n");
  EXPECT_EQ(run.finish(), 0) << run.err();
  EXPECT_TRUE(canonical_with_echo(run.mode()));
  EXPECT_EQ(last_record(home), kClosedAfterDive);
}
#endif

TEST(ProcessEdges, StdoutClosedEarlyStillClosesTheProtocol) {
  TempHome home, io;
  std::ofstream(io.path() / "in") << "c\nD\n30.\n20.\nQ\n";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // the reader is gone before the first line (`kelp | head -0`)
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open((io.path() / "in").c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    const int err = open((io.path() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    execl(KELP_BINARY, KELP_BINARY, "--home", home.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st)) << "killed by signal " << WTERMSIG(st);
  EXPECT_EQ(WEXITSTATUS(st), 0);
  const auto prot = lines_of(read_file(home.prot("PROTOCOL.TXT")));
  ASSERT_EQ(prot.size(), 6u);
  EXPECT_EQ(prot[4].substr(0, 2), " D");
  EXPECT_EQ(prot[5], kClosedAfterDive);
}

TEST(ProcessEdges, DataDirectoryNeedsHomeAndAnAbsoluteXdgPath) {
  auto none = test::run_binary({}, "c\nQ\n", {"KELP_HOME=", "XDG_DATA_HOME=", "HOME="});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("HOME is not set"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("--home DIR or KELP_HOME"), std::string::npos) << none.err;

  TempHome home;
  auto rel = test::run_binary({}, "c\nQ\n", {"KELP_HOME=", "XDG_DATA_HOME=relative/data", "HOME=" + home.path().string()});
  EXPECT_EQ(rel.status, 0);
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".local/share/kelp/PROT/PROTOCOL.TXT"));
  EXPECT_NE(rel.out.find("data directory: " + (home.path() / ".local/share/kelp").string() + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kelp
