// The terminal as text window: stdout for output, stdin for lines. When stdin
// and stdout are both terminals, lines are read with libedit (line editing,
// history for the run). Otherwise lines are read plainly and every prompt is
// written to stdout, so that `kelp | tee run.log` shows the prompts and the
// log holds them. A read also ends when a signal asks the run to end
// (signals.hpp). Once stdout cannot be written (its reader went away) the
// text window goes quiet and the run goes on.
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
  void put(std::string_view text);
  std::optional<std::string> read_plain();

  bool keyboard_;  // stdin is a terminal
  bool editing_;   // libedit: stdin and stdout are terminals
  bool out_ok_ = true;
  // Text after the last line end: with libedit it is handed to readline as
  // the prompt, so that editing redraws it.
  std::string pending_;
  // Bytes read from stdin after the last line handed out (plain reading).
  std::string in_buf_;
  bool in_end_ = false;
};

}  // namespace kelp
