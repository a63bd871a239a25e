// The signals that end a run from outside (SIGINT, SIGTERM, SIGHUP) and the
// one that must not end it (SIGPIPE, ignored: a reader that went away only
// stops the text window). The handler notes the signal and wakes the
// console through a pipe, nothing more; the console sees the note at its
// read and raises Interrupted, and the command loop writes the closing
// protocol record outside the handler. A second signal before that ends the
// process at once, after putting the terminal back as it was.
// When a person types at a terminal, SIGINT (Ctrl-C) is a cancel request
// instead: the console raises Cancelled at its read and the loop abandons
// the command under way. Both kinds also post a stop request (base/stop.hpp),
// so that a long computation ends within a second.
// A second signal that ends the process at once removes the temporary file
// of a write under way first (output/file_replace.hpp).
// One SignalGuard lives in main for the whole run (handlers are process-wide).
#pragma once

#include <csignal>

namespace kelp {

// What SIGPIPE does: ignored in the session (a reader that went away only
// stops the text window); in kelp plan and kelp log it ends the process
// quietly, as it ends any filter whose reader went away.
enum class BrokenPipe { Ignored, Ends };

class SignalGuard {
 public:
  // Installs the handlers, sets SIGPIPE and remembers the terminal mode of
  // stdin when it is a terminal.
  explicit SignalGuard(BrokenPipe broken_pipe = BrokenPipe::Ignored);
  // Puts the old dispositions back, and the terminal mode when a signal
  // ended the run.
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // The terminal mode of stdin as it was at start (no-op without one).
  static void restore_terminal();
};

// The signal that asks the run to end, 0 when none has come.
int pending_signal();
// From now on SIGINT cancels the question instead of ending the run (the
// terminal console turns this on when a person types at a terminal).
void sigint_cancels(bool on);
// A Ctrl-C is waiting to be taken.
bool cancel_pending();
// Takes a waiting Ctrl-C: true once for each.
bool take_cancel();
// A descriptor that becomes readable when a signal has come, for poll()
// beside stdin; -1 without a SignalGuard.
int signal_wake_fd();

}  // namespace kelp
