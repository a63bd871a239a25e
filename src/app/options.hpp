// Command-line handling and the data directory that stands for C:\KELP\:
// --home DIR, else $KELP_HOME, else $XDG_DATA_HOME/kelp (an absolute path
// only, as XDG asks), else $HOME/.local/share/kelp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelp {

struct Options {
  std::optional<std::filesystem::path> home;  // --home DIR
  bool help = false;
  bool version = false;
  std::string error;  // non-empty: usage error
};

Options parse_options(const std::vector<std::string>& args);

// The data directory from the options and the environment (getenv-like
// lookup); nullopt when there is none (no --home, no KELP_HOME, no absolute
// XDG_DATA_HOME and HOME unset or empty).
std::optional<std::filesystem::path> data_directory(const Options& opt, const char* (*env)(const char*));
// What the program says on stderr before it stops when there is none.
extern const char* const kNoDataDirectory;

extern const char* const kUsage;

}  // namespace kelp
