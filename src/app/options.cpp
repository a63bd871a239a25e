#include "app/options.hpp"

namespace kelp {

const char* const kUsage = "usage: kelp [--home DIR] [--help] [--version]";

Options parse_options(const std::vector<std::string>& args) {
  Options o;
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

std::filesystem::path data_directory(const Options& opt, const char* (*env)(const char*)) {
  if (opt.home) return *opt.home;
  if (const char* h = env("KELP_HOME"); h != nullptr && *h != '\0') return h;
  if (const char* x = env("XDG_DATA_HOME"); x != nullptr && *x != '\0') return std::filesystem::path(x) / "kelp";
  const char* home = env("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "kelp";
}

}  // namespace kelp
