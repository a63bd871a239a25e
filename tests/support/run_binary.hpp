// Test support: runs the real build/kelp as a process, with its stdin from a
// text and stdout/stderr captured, for end-to-end tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_home.hpp"

namespace kelp::test {

// In a forked child: set ("NAME=value") or unset ("NAME=") the environment
// and become the real program with these arguments.
[[noreturn]] inline void exec_kelp(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  for (const std::string& e : env) {
    auto eq = e.find('=');
    if (eq == e.size() - 1) unsetenv(e.substr(0, eq).c_str());
    else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> argv{const_cast<char*>(KELP_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(KELP_BINARY, argv.data());
  _exit(127);
}

struct BinaryRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out, err;
};

// Runs KELP_BINARY with args, the input text on stdin and extra environment
// entries ("NAME=value"; "NAME=" removes NAME).
inline BinaryRun run_binary(const std::vector<std::string>& args, const std::string& input,
                            const std::vector<std::string>& env = {}) {
  TempHome io;
  const auto in = io.path() / "stdin", out = io.path() / "stdout", err = io.path() / "stderr";
  {
    std::ofstream f(in, std::ios::binary);
    f << input;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
        fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    exec_kelp(args, env);
  }
  BinaryRun r;
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

}  // namespace kelp::test
