// `kelp log FILE [options]`: a recorded dive (UDDF, the logbook's XML or
// CSV) replayed through the model without a session: per dive the summary
// table, the samples as CSV, or everything as JSON, and with --png the
// profile picture. A bad option or a bad file is one line on the error
// stream, exit status 2.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelp {

// The options after the word "log"; returns the exit status.
int run_log_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelp
