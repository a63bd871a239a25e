// Test support: a whole KELP session on strings with its own temporary home
// (start-up comment, commands, end of input), or single command routines run
// on it with their typed lines queued in advance.
#pragma once

#include <string>
#include <vector>

#include "app/command_loop.hpp"
#include "app/session.hpp"
#include "base/console.hpp"
#include "support/temp_home.hpp"

namespace kelp::test {

// A session on strings with its own temporary home, at the start-up state
// (program start done, no protocol header yet). Either the whole program
// runs on it (run()), or single command routines (run(cmd, typed)).
struct StringSession {
  explicit StringSession(const std::string& input = "") : con(input), s(con, home.path()) { program_start(s.st); }
  TempHome home;
  StringConsole con;
  Session s;

  int run() { return run_kelp(s); }
  ProfileState& st() { return s.st; }
  Session& session() { return s; }

  // Runs one command routine with the typed lines queued and returns the
  // lines it printed (typed lines echoed, as on a terminal).
  template <class Fn>
  std::vector<std::string> run(Fn cmd, const std::string& typed = "") {
    con.take_output();
    con.feed(typed);
    cmd(s);
    return lines_of(con.take_output());
  }
  // The lines printed since the last call.
  std::vector<std::string> out() { return lines_of(con.take_output()); }
  // The records of the protocol file so far.
  std::vector<std::string> protocol() { return lines_of(read_file(s.protocol_path())); }
};

// Runs KELP on the input lines and returns everything printed (typed lines
// are echoed, as on a terminal).
inline std::string run_script(const std::string& input) {
  StringSession ss(input);
  ss.run();
  return ss.con.output();
}

}  // namespace kelp::test
