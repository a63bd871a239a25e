#include "app/terminal_console.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <editline/readline.h>

#include "app/signals.hpp"

namespace kelp {

namespace {

// Waits until stdin has something to read or a signal has come, at most
// timeout_ms (-1: no limit).
enum class Ready { Input, Signal, Timeout };

Ready wait_stdin(int timeout_ms) {
  for (;;) {
    if (pending_signal() != 0 || cancel_pending()) return Ready::Signal;
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
    const int r = poll(p, signal_wake_fd() >= 0 ? 2 : 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (pending_signal() != 0 || cancel_pending()) return Ready::Signal;
    if (r == 0) return Ready::Timeout;
    return Ready::Input;  // readable, hung up, or an error the read will see
  }
}

// One byte for libedit: from stdin, or the end of input when a signal asks
// the run to end or Ctrl-C cancels the question (readline then returns, and
// the console raises Interrupted or Cancelled).
int getc_or_signal(FILE*) {
  for (;;) {
    if (wait_stdin(-1) == Ready::Signal) return EOF;
    unsigned char ch = 0;
    const ssize_t n = read(STDIN_FILENO, &ch, 1);
    if (n == 1) return ch;
    if (n < 0 && errno == EINTR) continue;
    return EOF;
  }
}

}  // namespace

TerminalConsole::TerminalConsole()
    : keyboard_(isatty(STDIN_FILENO) != 0), editing_(keyboard_ && isatty(STDOUT_FILENO) != 0) {
  pending_signal = kelp::pending_signal;
  take_cancel = kelp::take_cancel;
  // A person at a terminal: answers are confirmed and Ctrl-C cancels a
  // question. With stdout on a pipe (`kelp | tee log`) the run stays as a
  // script sees it, and Ctrl-C ends it.
  typed_at_terminal = editing_;
  sigint_cancels(editing_);
  notes = [](const std::string& text) { std::cerr << text << std::endl; };
  if (editing_) {
    // The signals are ours (signals.hpp): libedit must neither catch them
    // nor pass them on to the process group.
    rl_catch_signals = 0;
    rl_getc_function = getc_or_signal;
  }
}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::put(std::string_view text) {
  if (!out_ok_ || text.empty()) return;
  std::cout << text;
  if (!std::cout) out_ok_ = false;  // stdout is gone (EPIPE): stay quiet from now on
}

void TerminalConsole::write(std::string_view text) {
  std::size_t nl = text.rfind('\n');
  if (nl == std::string_view::npos) {
    pending_ += text;
    return;
  }
  put(pending_);
  put(text.substr(0, nl + 1));
  pending_.assign(text.substr(nl + 1));
}

void TerminalConsole::flush() {
  if (!editing_) {
    put(pending_);
    pending_.clear();
  }
  if (out_ok_ && !std::cout.flush()) out_ok_ = false;
}

namespace {

// Keyboard input without line buffering and without echo for as long as it
// lives, so that a key is seen at once and is echoed only by the line editor
// that reads it afterwards. Signals (Ctrl-C) keep working.
class KeyWaitMode {
 public:
  KeyWaitMode() : ok_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!ok_) return;
    termios t = saved_;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  ~KeyWaitMode() {
    if (ok_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  KeyWaitMode(const KeyWaitMode&) = delete;
  KeyWaitMode& operator=(const KeyWaitMode&) = delete;

 private:
  termios saved_{};
  bool ok_;
};

// Interval between two calls of the idle function while waiting, ms.
constexpr int kIdleIntervalMs = 20;

}  // namespace

bool TerminalConsole::wait_for_input(const std::function<bool()>& idle) {
  if (!keyboard_) return true;
  flush();
  KeyWaitMode mode;
  for (;;) {
    // On a signal the read that follows raises Interrupted.
    if (wait_stdin(kIdleIntervalMs) != Ready::Timeout) return true;
    if (!idle()) return false;
  }
}

std::optional<std::string> TerminalConsole::read_plain() {
  for (;;) {
    const std::size_t nl = in_buf_.find('\n');
    if (nl != std::string::npos) {
      std::string l = in_buf_.substr(0, nl);
      in_buf_.erase(0, nl + 1);
      return l;
    }
    if (in_end_) {
      if (in_buf_.empty()) return std::nullopt;
      std::string l;
      l.swap(in_buf_);
      return l;
    }
    if (wait_stdin(-1) == Ready::Signal) return std::nullopt;
    char buf[4096];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) in_buf_.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) in_end_ = true;
  }
}

std::optional<std::string> TerminalConsole::read_raw() {
  if (editing_) {
    if (out_ok_) std::cout.flush();
    std::string prompt;
    prompt.swap(pending_);
    char* l = readline(prompt.c_str());
    if (l == nullptr) {
      put("\n");
      return std::nullopt;
    }
    std::string s(l);
    std::free(l);
    if (!s.empty()) add_history(s.c_str());
    return s;
  }
  // The prompt goes to stdout also when stdin is a terminal and stdout is
  // not (libedit would not show it there).
  flush();
  return read_plain();
}

}  // namespace kelp
