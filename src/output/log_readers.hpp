// Readers of recorded dives: UDDF (the Universal Dive Data Format, SI units),
// the XML of the open-source logbook (metric values with unit suffixes, times
// as m:ss min) and a plain CSV (time_s,depth_m[,o2,he]). Each gives the dives
// as replay::RecordedDive values, or one line naming the file, the dive and
// the place of what is wrong (malformed or truncated XML, an unknown unit, a
// dive without samples, a time that goes backwards, a number that is not one).
#pragma once

#include <filesystem>
#include <string>

#include "replay/recorded.hpp"

namespace kelp {

enum class LogFormat { Uddf, Logbook, Csv };

struct LogRead {
  replay::RecordedLog log;
  LogFormat format = LogFormat::Csv;
  std::string error;  // "FILE: dive N: line L: reason"; empty when the file was read
};

// The format is told by the content: XML with a <uddf> root, XML with a
// <divelog> root, anything else CSV. `name` is the file name for messages.
LogRead read_log_text(const std::string& text, const std::string& name);

// Reads the file; a file that cannot be opened is an error of the same form.
LogRead read_log_file(const std::filesystem::path& file);

}  // namespace kelp
