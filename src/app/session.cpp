#include "app/session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace kelp {

namespace {

void run_shell_line(const std::string& line) {
  std::cout.flush();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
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
