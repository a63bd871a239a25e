// The command-line front ends (kelp plan, kelp log) as whole processes: what
// they share beyond their options. A signal that ends the run (SIGINT,
// SIGTERM, SIGHUP, noted by app/signals.hpp) stops the work at its next stop
// point or at the file under way, which is left as it was, and the exit
// status is 128 + n. Standard output that cannot be written (a full disk,
// /dev/full) is one line on the error stream and exit status 1.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelp {

// A front end: its options, standard output and error; the exit status.
using FrontEnd = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs `run` with the arguments, its standard output written to the
// descriptor `out_fd` (1 in the program). `name` ("kelp plan") starts the
// line that says standard output failed.
int run_front_end(const char* name, FrontEnd run, const std::vector<std::string>& args, int out_fd, std::ostream& err);

}  // namespace kelp
