#include "app/signals.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "base/stop.hpp"
#include "output/file_replace.hpp"

namespace kelp {

namespace {

// Handler state: a signal handler can reach nothing else. Written once by
// the guard before the handlers are installed, then only read by them.
volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_cancel = 0;
volatile std::sig_atomic_t g_sigint_cancels = 0;
int g_wake[2] = {-1, -1};
termios g_saved_tty{};
bool g_have_tty = false;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_old[3];
struct sigaction g_old_pipe;

void wake() {
  if (g_wake[1] >= 0) {
    const char byte = 1;
    (void)!write(g_wake[1], &byte, 1);
  }
}

extern "C" void note_signal(int signo) {
  const int saved_errno = errno;
  const bool cancel = signo == SIGINT && g_sigint_cancels != 0;
  if (g_pending != 0 || (cancel && g_cancel != 0)) {
    // The first one was not picked up (a long computation, a write that
    // hangs): end now, without the temporary of a file half written.
    remove_unfinished_file();
    if (g_have_tty) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_tty);
    _exit(128 + signo);
  }
  if (cancel) g_cancel = 1;
  else g_pending = signo;
  post_stop();
  wake();
  errno = saved_errno;
}

}  // namespace

SignalGuard::SignalGuard(BrokenPipe broken_pipe) {
  g_pending = 0;
  g_cancel = 0;
  clear_stop();
  if (pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  } else {
    g_wake[0] = g_wake[1] = -1;
  }
  g_have_tty = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &g_saved_tty) == 0;

  struct sigaction sa {};
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns with EINTR
  for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &sa, &g_old[i]);

  struct sigaction pipe_action {};
  pipe_action.sa_handler = broken_pipe == BrokenPipe::Ignored ? SIG_IGN : SIG_DFL;
  sigemptyset(&pipe_action.sa_mask);
  sigaction(SIGPIPE, &pipe_action, &g_old_pipe);
}

SignalGuard::~SignalGuard() {
  for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &g_old[i], nullptr);
  sigaction(SIGPIPE, &g_old_pipe, nullptr);
  if (g_pending != 0) restore_terminal();
  for (int& fd : g_wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_pending = 0;
  g_cancel = 0;
  g_sigint_cancels = 0;
  clear_stop();
}

void SignalGuard::restore_terminal() {
  if (g_have_tty) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_tty);
}

int pending_signal() { return g_pending; }

void sigint_cancels(bool on) { g_sigint_cancels = on ? 1 : 0; }

bool cancel_pending() { return g_cancel != 0; }

bool take_cancel() {
  if (g_cancel == 0) return false;
  g_cancel = 0;
  clear_stop();
  if (g_pending != 0) post_stop();  // a signal that ends the run came meanwhile
  // The wake-up bytes of this Ctrl-C: a later signal writes its own.
  if (g_wake[0] >= 0) {
    char buf[64];
    while (read(g_wake[0], buf, sizeof buf) > 0) {
    }
  }
  return true;
}

int signal_wake_fd() { return g_wake[0]; }

}  // namespace kelp
