// Command-line handling and the data directory that stands for C:\KELP\:
// --home DIR, else $KELP_HOME, else $XDG_DATA_HOME/kelp, else
// ~/.local/share/kelp.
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

// The data directory from the options and the environment (getenv-like lookup).
std::filesystem::path data_directory(const Options& opt, const char* (*env)(const char*));

extern const char* const kUsage;

}  // namespace kelp
