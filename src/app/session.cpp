#include "app/session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

Session::Session(Console& console, std::filesystem::path home_dir)
    : con(console),
      home(std::move(home_dir)),
      shell(run_shell_line),
      warn([](const std::string& m) { std::cerr << m << std::endl; }) {}

}  // namespace kelp
