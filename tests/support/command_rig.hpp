// Test support: single commands run on a started-up session (start-up values,
// default matrices, no protocol header), with the typed lines given in advance
// and what was printed returned, typed lines echoed as on a terminal.
#pragma once

#include <string>
#include <vector>

#include "app/profile_state.hpp"
#include "support/temp_home.hpp"

namespace kelp::test {

struct CommandRig {
  CommandRig() { program_start(ss.s.st); }

  ProfileState& st() { return ss.s.st; }
  Session& session() { return ss.s; }

  // Runs cmd with the typed lines and returns the printed lines.
  std::vector<std::string> run(void (*cmd)(Session&), const std::string& typed) {
    ss.con.take_output();
    ss.con.feed(typed);
    cmd(ss.s);
    return lines_of(ss.con.take_output());
  }

  // The records of the protocol file so far.
  std::vector<std::string> protocol() { return lines_of(read_file(ss.home.prot("PROTOCOL.TXT"))); }

  StringSession ss{""};
};

}  // namespace kelp::test
