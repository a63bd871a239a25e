// Test support: a temporary data directory per test, removed afterwards, and
// a whole KELP run on strings (start-up comment, commands, end of input).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_loop.hpp"
#include "app/session.hpp"
#include "base/console.hpp"

namespace kelp::test {

class TempHome {
 public:
  TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelp-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made != nullptr ? made : tmpl;
    std::filesystem::create_directories(path_ / "PROT");
  }
  ~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path prot(const std::string& name) const { return path_ / "PROT" / name; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A session on strings with its own temporary home.
struct StringSession {
  explicit StringSession(const std::string& input) : con(input), s(con, home.path()) {}
  TempHome home;
  StringConsole con;
  Session s;
  int run() { return run_kelp(s); }
};

// Runs KELP on the input lines and returns everything printed (typed lines
// are echoed, as on a terminal).
inline std::string run_script(const std::string& input) {
  StringSession ss(input);
  ss.run();
  return ss.con.output();
}

}  // namespace kelp::test
