// The yardstick for KELP's start-up: a C++ program that reads one line with
// the same libedit (on a terminal) and libquadmath, and prints it back.
#include <editline/readline.h>
#include <quadmath.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

int main() {
  std::string line;
  if (isatty(STDIN_FILENO) != 0) {
    char* l = readline(" what next?");
    if (l != nullptr) line = l;
    std::free(l);
  } else {
    std::cout << " what next?" << std::flush;
    std::getline(std::cin, line);
  }
  char buf[64];
  quadmath_snprintf(buf, sizeof buf, "%.3Qf", static_cast<__float128>(line.size()));
  std::cout << line << " " << buf << "\n";
  return 0;
}
