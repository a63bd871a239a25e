/*
 * Console on standard input and output: at a terminal it reads with editline, otherwise with
 * getline. Text after the last line end waits in pending_, and at a terminal it becomes the
 * readline prompt, so prompt() keeps the cursor on that line.
 */
#include "base/terminal_console.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <editline/readline.h>

namespace kelp {

TerminalConsole::TerminalConsole() : interactive_(isatty(STDIN_FILENO) != 0) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::write(std::string_view text) {
  // Only the part up to the last line end goes out; the rest waits as a possible prompt.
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
