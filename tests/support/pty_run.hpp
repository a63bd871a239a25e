// Test support: runs the real build/kelp with its stdin on a pseudo-terminal,
// as a person at a terminal runs it: stdout on the same terminal, or on a
// pipe (`kelp | tee log`); stderr to a file. The test types through the
// terminal's master side, reads what the program shows, sends signals and
// looks at the terminal's mode after the program has ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_home.hpp"

namespace kelp::test {

class PtyRun {
 public:
  enum class Stdout { Terminal, Pipe };

  PtyRun(const std::vector<std::string>& args, Stdout out, const std::vector<std::string>& env = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave_name = ptsname(master_);
    // Held open here too, so that the terminal and its mode outlive the program.
    slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    int pipe_fds[2] = {-1, -1};
    if (out == Stdout::Pipe && pipe(pipe_fds) != 0) return;
    const std::string err_path = (io_.path() / "stderr").string();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int tty = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(tty, 0);
      dup2(out == Stdout::Pipe ? pipe_fds[1] : tty, 1);
      dup2(err, 2);
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
      setenv("TERM", "dumb", 1);
      exec_kelp(args, env);
    }
    if (out == Stdout::Pipe) {
      close(pipe_fds[1]);
      pipe_ = pipe_fds[0];
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, pipe_})
      if (fd >= 0) close(fd);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  void type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }

  // Reads what the program shows (terminal and pipe) until `text` has been
  // shown `times` times in total or seconds have passed; true when it has.
  bool wait_for(const std::string& text, int times = 1, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (count(text) >= static_cast<std::size_t>(times)) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      pump(50);
    }
  }

  // Waits for the program to end (killing it after `seconds`); the exit
  // status, 128 + n when signal n killed it, or -1 on a timeout.
  int finish(double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (status_ == kRunning) {
      int st = 0;
      const pid_t r = waitpid(pid_, &st, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : kKilledBase + WTERMSIG(st);
        break;
      }
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status_ = -1;
        break;
      }
      pump(20);
    }
    while (pump(0)) {
    }
    return status_;
  }
  // Whether the status came from a kill, not from exit().
  static bool killed(int status) { return status >= kKilledBase; }

  const std::string& terminal() const { return shown_tty_; }
  const std::string& piped() const { return shown_pipe_; }
  std::string err() const { return read_file(io_.path() / "stderr"); }
  // The terminal's mode now.
  termios mode() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  static constexpr int kRunning = -2;
  static constexpr int kKilledBase = 1000;

  std::size_t count(const std::string& text) const {
    return occurrences(shown_tty_, text) + occurrences(shown_pipe_, text);
  }
  // Takes what is there to read; true when something was.
  bool pump(int timeout_ms) {
    pollfd p[2] = {{master_, POLLIN, 0}, {pipe_, POLLIN, 0}};
    if (poll(p, pipe_ >= 0 ? 2 : 1, timeout_ms) <= 0) return false;
    bool got = false;
    char buf[4096];
    if (p[0].revents & POLLIN) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) shown_tty_.append(buf, static_cast<std::size_t>(n));
      got = got || n > 0;
    }
    if (pipe_ >= 0 && (p[1].revents & (POLLIN | POLLHUP))) {
      const ssize_t n = read(pipe_, buf, sizeof buf);
      if (n > 0) shown_pipe_.append(buf, static_cast<std::size_t>(n));
      got = got || n > 0;
    }
    return got;
  }

  TempHome io_;
  int master_ = -1, slave_ = -1, pipe_ = -1;
  pid_t pid_ = -1;
  int status_ = kRunning;
  std::string shown_tty_, shown_pipe_;
};

}  // namespace kelp::test
