// Test support for the saturation, COMEX and RGBM procedures: runs one command routine on a
// fresh state (program start, then the dive figures the test sets) with typed
// lines queued in advance, and hands back the printed lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "state/profile_state.hpp"
#include "support/commands.hpp"

namespace kelp::test {

struct ProcedureRun {
  std::vector<std::string> lines;  // everything printed, typed lines echoed
  ProfileState st;                 // the state after the command
};

// Runs `command` after program start with MAXDEPTH = maxdepth and DIVETIME =
// divetime. End of input is let through as the command loop would see it.
inline ProcedureRun run_procedure(void (*command)(Session&), const std::string& input, double maxdepth,
                                  double divetime = 0) {
  StringSession ss(input);
  ss.s.st.MAXDEPTH = maxdepth;
  ss.s.st.DIVETIME = divetime;
  command(ss.s);
  return {lines_of(ss.con.output()), ss.s.st};
}

// How many printed lines begin with `prefix` (prompts carry the echoed answer).
inline int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The index of the first line equal to `text`, or -1.
inline int find_line(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace kelp::test
