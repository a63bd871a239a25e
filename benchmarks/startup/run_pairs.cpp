// Paired whole-process timing: runs command A and command B alternately,
// each with its standard input from a file and its output discarded, and
// reports the medians of their processor time (user + system, from the
// kernel's accounting of the child), and the medians of the paired ratios
// and differences.
//   run_pairs N INPUT_A INPUT_B -- A... -- B...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

double run(const std::vector<char*>& argv, const char* input) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "run_pairs: %s failed\n", argv[0]);
    std::exit(1);
  }
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: run_pairs N INPUT_A INPUT_B -- A... -- B...\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const char* in_a = argv[2];
  const char* in_b = argv[3];
  std::vector<char*> a, b;
  int i = 4;
  if (std::strcmp(argv[i++], "--") != 0) return 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
  for (++i; i < argc; ++i) b.push_back(argv[i]);
  a.push_back(nullptr);
  b.push_back(nullptr);
  std::vector<double> ta, tb, ratio, diff;
  for (int k = 0; k < n; ++k) {
    const double x = run(a, in_a), y = run(b, in_b);
    ta.push_back(x);
    tb.push_back(y);
    ratio.push_back(y > 0 ? x / y : 0);
    diff.push_back(x - y);
  }
  std::printf("runs %d  A median %.3f ms  B median %.3f ms  paired A/B median %.3f  paired A-B median %.3f ms\n",
              n, median(ta), median(tb), median(ratio), median(diff));
  return 0;
}
