/*
 * Turns the program's arguments into Options, stopping at the first bad one, and picks the data
 * directory from the options first and then from an environment lookup passed in by the caller.
 */
#include "app/options.hpp"

namespace kelp {

const char* const kUsage = "usage: kelp [--home DIR] [--help] [--version]";

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  // A repeated --home keeps the last one given; on an error, the Options returned hold only what
  // was read before it.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--home") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        o.error = "kelp: --home needs a directory";
        return o;
      }
      o.home = args[++i];
    } else if (a.rfind("--home=", 0) == 0 && a.size() > 7) {
      o.home = a.substr(7);
    } else {
      o.error = "kelp: unknown argument '" + a + "'";
      return o;
    }
  }
  return o;
}

const char* const kNoDataDirectory =
    "kelp: no data directory: HOME is not set; give one with --home DIR or KELP_HOME";

std::optional<std::filesystem::path> data_directory(const Options& opt, const char* (*env)(const char*)) {
  // An empty variable counts as unset, so KELP_HOME= falls through to the next source.
  auto set = [env](const char* name) -> const char* {
    const char* v = env(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
  };
  if (opt.home) return *opt.home;
  if (const char* h = set("KELP_HOME")) return h;
  // A relative XDG_DATA_HOME is invalid and is ignored.
  if (const char* x = set("XDG_DATA_HOME"); x != nullptr && std::filesystem::path(x).is_absolute())
    return std::filesystem::path(x) / "kelp";
  if (const char* home = set("HOME")) return std::filesystem::path(home) / ".local" / "share" / "kelp";
  return std::nullopt;
}

}  // namespace kelp
