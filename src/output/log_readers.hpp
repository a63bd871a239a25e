// Readers of recorded dives: UDDF (the Universal Dive Data Format, SI units),
// the XML of the open-source logbook (metric values with unit suffixes, times
// as m:ss min) and a plain CSV (time_s,depth_m[,o2,he]). Each gives the dives
// as replay::RecordedDive values, or one line naming the file, the dive and
// the place of what is wrong (malformed or truncated XML, an unknown unit, a
// dive without samples, a time that goes backwards, a number that is not one,
// a value out of its physical range, more than the file may hold). The bytes
// of the line that would move a terminal's cursor are shown escaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "replay/recorded.hpp"

namespace kelp {

enum class LogFormat { Uddf, Logbook, Csv };

// What one file may hold: more than a dive computer records or a diver logs,
// little enough to read in moments. A file beyond them is refused.
inline constexpr std::uintmax_t kMaxLogBytes = 64u << 20;  // the file
inline constexpr std::size_t kMaxLogDives = 10000;          // a dive a day for 27 years
inline constexpr std::size_t kMaxDiveSamples = 200000;      // two days at a sample a second
inline constexpr std::size_t kMaxDiveGases = 100;           // mixes defined, cylinders of a dive

struct LogRead {
  replay::RecordedLog log;
  LogFormat format = LogFormat::Csv;
  std::string error;  // "FILE: dive N: line L: reason"; empty when the file was read
};

// The format is told by the content: XML with a <uddf> root, XML with a
// <divelog> root, anything else CSV (after a UTF-8 byte-order mark, if any).
// `name` is the file name for messages. The reading passes the stop point
// of base/stop.hpp at every sample: a signal ends it.
LogRead read_log_text(const std::string& text, const std::string& name);

// Reads the file; a file that cannot be opened, is not a regular file (a
// directory, a device or a pipe, never waited on) or is larger than
// kMaxLogBytes is an error of the same form.
LogRead read_log_file(const std::filesystem::path& file);

}  // namespace kelp
