// The state file: the dive state as 22 fixed-column lines with German labels,
// <home>/PROT/<8-character name>.TXT, written and read by command F. Writing
// goes through a temporary file and a rename; reading fills a copy of the
// state that replaces the live one only when every line has been read.
// Nothing here touches the protocol; the dialogue is command F's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "state/profile_state.hpp"

namespace kelp {

// Number of lines of a state file.
inline constexpr int kStateFileLines = 22;

// The file name of a typed answer: its first 8 characters, blank-padded, and
// ".TXT" ("ST1" gives "ST1     .TXT").
std::string state_file_name(std::string_view typed);

// A name may not leave the data directory or hide there: no '/', no leading
// '.', no control characters among the 8 characters used.
bool state_file_name_allowed(std::string_view typed);

// The 22 lines of the state, each ending in '\n'.
std::string state_file_text(const ProfileState& st);

struct StateFileRead {
  enum class Status {
    Loaded,  // every line read into the state
    Empty,   // the file holds no line at all
    Bad,     // line `line` is missing, cut short or holds an unreadable field
  } status = Status::Empty;
  int line = 0;
};

// Reads the text of a state file into st (a copy of the live state: on
// anything but Loaded it is left partly filled and must be thrown away). The
// N2 fraction is derived as 1 - fO2 - fHe; KCNSSUM and KPOTSUM are not touched.
// A line is Bad as well when a value is not finite, would not fit its field
// when written, or lies outside the range its prompt accepts (air pressure,
// SAC, RQ, fO2, fHe, ascent rate, VO2, gradient factors, last stop).
StateFileRead read_state_text(std::string_view text, ProfileState& st);

struct StateFileWrite {
  enum class Status {
    Saved,       // the file holds the 22 lines
    Unreadable,  // line `line` would not read back (a field too wide, a value no prompt takes)
    CannotOpen,  // the name is not a file's (a FIFO, a directory) or no file could be created in the directory
    Failed,      // writing failed, e.g. on a full disk (`error` holds errno); nothing was replaced
  } status = Status::Saved;
  int line = 0;
  int error = 0;
  std::string why;  // CannotOpen and Failed: the reason in words
};

// Writes the state to path whole or not at all (output/file_replace.hpp),
// only when the text reads back into a state (every field fits
// and every value lies inside the range its prompt accepts). On anything but
// Saved an earlier file of that name is untouched.
StateFileWrite write_state_file(const std::filesystem::path& path, const ProfileState& st);

// The whole file, or nullopt when it cannot be opened or read. A missing file
// is created empty. Stale temporary files of killed writes are removed first.
std::optional<std::string> read_state_file_creating(const std::filesystem::path& path);

}  // namespace kelp
