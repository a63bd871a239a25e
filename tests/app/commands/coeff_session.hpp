// Test support for the coefficient commands: a started-up session on strings
// with its own data directory, and helpers to place coefficient files.
#pragma once

#include <fstream>
#include <string>

#include "state/profile_state.hpp"
#include "coeff/matrix_select.hpp"
#include "coeff/coeff_lines.hpp"
#include "support/commands.hpp"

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
  std::string select(bool n2) { return run(n2 ? cmd_n2_matrix : cmd_he_matrix); }
  void put_file(const std::string& name, const std::string& content) {
    std::ofstream(home.prot(name), std::ios::binary) << content;
  }
};

}  // namespace kelp::test
