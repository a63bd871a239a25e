// Test support: a coefficient-file line of one compartment in the documented
// columns, for the reading and the selection tests.
#pragma once

#include <cstdio>
#include <string>

namespace kelp::test {

// The coefficient-file line of one compartment in the documented columns.
inline std::string coeff_line(int n, const char* tau, const char* a, const char* b, const char* gfhi,
                              const char* gflo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d %7s  %6s  %6s   %3s  %3s", n, tau, a, b, gfhi, gflo);
  return buf;
}

}  // namespace kelp::test
