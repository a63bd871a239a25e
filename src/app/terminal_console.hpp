// The terminal as text window: stdout for output, stdin for lines. When stdin
// is a terminal, lines are read with libedit (line editing, history for the
// run); otherwise plain lines are read and prompts are still printed.
#pragma once

#include <string>

#include "base/console.hpp"

namespace kelp {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  void write(std::string_view text) override;
  void flush() override;
  // On a terminal: polls the keyboard while idle() keeps the caller's window
  // alive; the first key hands over to line editing. Piped input: true at once.
  bool wait_for_input(const std::function<bool()>& idle) override;

 protected:
  std::optional<std::string> read_raw() override;

 private:
  bool interactive_;
  // Text after the last line end: with libedit it is handed to readline as
  // the prompt, so that editing redraws it.
  std::string pending_;
};

}  // namespace kelp
