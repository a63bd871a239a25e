/*
 * Supplies the real operating-system hooks a Session starts with. A shell line runs through fork
 * and /bin/sh. The local time comes from localtime_r, and processor time from the process CPU
 * clock.
 */
#include "app/session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace kelp {

namespace {

// As system() does: Ctrl-C stops the typed command, not KELP, while it runs;
// the command gets SIGPIPE back (KELP ignores it for itself).
void run_shell_line(const std::string& line) {
  // Flushed first so that earlier output appears before the command's own.
  std::cout.flush();
  struct sigaction ignore {}, old_int {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // The old SIGINT action is kept in old_int and put back once the child has finished.
  sigaction(SIGINT, &ignore, &old_int);
  pid_t pid = fork();
  if (pid == 0) {
    // Ignored dispositions survive exec, so the child resets them to the default.
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails.
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    // Waiting is retried on EINTR; the child's status is not used. When fork fails, nothing is
    // waited for.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

Session::Session(Console& console, std::filesystem::path home_dir)
    : con(console),
      home(std::move(home_dir)),
      shell(run_shell_line),
      warn([](const std::string& m) { std::cerr << m << std::endl; }),
      env([](const char* name) -> const char* { return std::getenv(name); }),
      local_time(local_now),
      process_seconds(process_cpu_seconds) {}

}  // namespace kelp
