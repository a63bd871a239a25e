// The text window: lines out, typed lines in. Every dialogue of the program
// runs through this interface, so the whole command loop also runs against
// strings (StringConsole) in tests; the terminal implementation lives in
// terminal_console.hpp. End of input at any read raises EndOfInput, which the
// command loop turns into the regular program end; a signal that asks the
// run to end raises Interrupted at the read, and the loop closes the run;
// Ctrl-C typed at a terminal raises Cancelled, and the loop abandons the
// command under way.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelp {

// Thrown by Console::read_line when no more input will come.
struct EndOfInput {};
// Thrown by Console::read_line when a signal (SIGINT, SIGTERM, SIGHUP) asks
// the run to end.
struct Interrupted {
  int signo;
};
// Thrown by Console::read_line when the person at the terminal cancels the
// question (Ctrl-C): the command that asked it is abandoned.
struct Cancelled {};

class Console {
 public:
  virtual ~Console() = default;

  // One output line (the line end is added).
  void line(std::string_view text = {}) {
    write(text);
    write("\n");
  }
  // A prompt: the cursor stays behind it, the answer is typed on the same line.
  void prompt(std::string_view text) {
    write(text);
    flush();
  }
  // Reads one line (without its line end; a trailing CR is dropped).
  // Throws EndOfInput at the end of input, Interrupted when a signal has come,
  // Cancelled when the person cancelled the question.
  std::string read_line();
  // "Wait for Enter": reads one line and ignores it.
  void wait_enter() { (void)read_line(); }
  // Waits until a typed line (or the end of input) is there to read, calling
  // idle() every few milliseconds meanwhile; returns false as soon as idle()
  // returns false (nothing has been read then). A console that cannot wait
  // without reading returns true at once. Used while a plot window is open.
  virtual bool wait_for_input(const std::function<bool()>& idle) {
    (void)idle;
    return true;
  }

  virtual void write(std::string_view text) = 0;
  virtual void flush() {}

  // The signal that asks the run to end, 0 when none (no signals by default).
  std::function<int()> pending_signal;
  // True once for each cancel request (Ctrl-C at a terminal); unset: none.
  std::function<bool()> take_cancel;
  // The answers are typed by a person at a terminal (not a script or a pipe).
  bool typed_at_terminal = false;
  // Notes for that person about how an answer was read; they stay out of the
  // text window (stderr for the terminal). Unset: no notes.
  std::function<void(const std::string&)> notes;
  // Writes a note when the answers are typed at a terminal.
  void note(const std::string& text) {
    if (typed_at_terminal && notes) notes(text);
  }
  // Writes a note however the answers come (why an answer was refused).
  void tell(const std::string& text) {
    if (notes) notes(text);
  }
  // The command word whose questions are being answered ("DI"), for the
  // notes; empty at the command prompt.
  std::string asking;

 protected:
  // One raw line, or nullopt at the end of input.
  virtual std::optional<std::string> read_raw() = 0;
};

// A console on strings: input lines queued in advance, output collected.
// Typed lines are echoed into the output, as a terminal shows them.
class StringConsole : public Console {
 public:
  explicit StringConsole(std::string_view input = {}, bool echo = true);

  void feed(std::string_view input);  // more lines, '\n'-separated
  void write(std::string_view text) override { out_ += text; }
  const std::string& output() const { return out_; }
  std::string take_output();

 protected:
  std::optional<std::string> read_raw() override;

 private:
  std::deque<std::string> in_;
  std::string out_;
  bool echo_;
};

}  // namespace kelp
