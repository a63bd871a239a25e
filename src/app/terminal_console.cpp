#include "app/terminal_console.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <editline/readline.h>

namespace kelp {

TerminalConsole::TerminalConsole() : interactive_(isatty(STDIN_FILENO) != 0) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::write(std::string_view text) {
  std::size_t nl = text.rfind('\n');
  if (nl == std::string_view::npos) {
    pending_ += text;
    return;
  }
  std::cout << pending_ << text.substr(0, nl + 1);
  pending_.assign(text.substr(nl + 1));
}

void TerminalConsole::flush() {
  if (!interactive_) {
    std::cout << pending_;
    pending_.clear();
  }
  std::cout.flush();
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
  if (!interactive_) return true;
  flush();
  KeyWaitMode mode;
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, kIdleIntervalMs);
    if (r > 0 || (r < 0 && errno != EINTR)) return true;
    if (!idle()) return false;
  }
}

std::optional<std::string> TerminalConsole::read_raw() {
  if (interactive_) {
    std::cout.flush();
    std::string prompt;
    prompt.swap(pending_);
    char* l = readline(prompt.c_str());
    if (l == nullptr) {
      std::cout << "\n";
      return std::nullopt;
    }
    std::string s(l);
    std::free(l);
    if (!s.empty()) add_history(s.c_str());
    return s;
  }
  std::cout << pending_;
  pending_.clear();
  std::cout.flush();
  std::string s;
  if (!std::getline(std::cin, s)) return std::nullopt;
  return s;
}

}  // namespace kelp
