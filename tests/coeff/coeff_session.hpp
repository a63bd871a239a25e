// Test support for the coefficient commands: a started-up session on strings
// with its own data directory, and helpers to place coefficient files.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "app/profile_state.hpp"
#include "coeff/matrix_select.hpp"
#include "support/temp_home.hpp"

namespace kelp::test {

struct CoeffSession : StringSession {
  using StringSession::StringSession;
  // Runs one command routine and returns what it printed as one text.
  template <class Fn>
  std::string run(Fn fn) {
    con.take_output();
    fn(s);
    return con.take_output();
  }
  // NC or HC.
  std::string select(bool n2) { return run(n2 ? coeff::cmd_n2_matrix : coeff::cmd_he_matrix); }
  void put_file(const std::string& name, const std::string& content) {
    std::ofstream(home.prot(name), std::ios::binary) << content;
  }
};

// The coefficient-file line of one compartment in the documented columns.
inline std::string coeff_line(int n, const char* tau, const char* a, const char* b, const char* gfhi,
                              const char* gflo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d %7s  %6s  %6s   %3s  %3s", n, tau, a, b, gfhi, gflo);
  return buf;
}

}  // namespace kelp::test
