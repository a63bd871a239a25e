// Reading a whole file that a person names on the command line or at a
// prompt: only a regular file is read (a pipe with no writer would hold the
// program, a device may never end), at most a given size, in pieces that
// each pass the stop point so that a signal is heard during a long read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelp {

struct FileText {
  std::string text;
  std::string error;  // empty when read: "F: is a directory, not a plan file", ...
  bool ok() const { return error.empty(); }
};

// The bytes of `file`, or why not; `kind` names what was expected ("a plan
// file") in the refusal of a directory. The error is printable (control
// bytes of the name escaped).
FileText read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes, std::string_view kind);

}  // namespace kelp
