// Test support: a temporary data directory per test, removed afterwards, and
// a whole KELP run on strings (start-up comment, commands, end of input).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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

// A session on strings with its own temporary home, at the start-up state
// (program start done, no protocol header yet). Either the whole program
// runs on it (run()), or single command routines (run(cmd, typed)).
struct StringSession {
  explicit StringSession(const std::string& input = "") : con(input), s(con, home.path()) { program_start(s.st); }
  TempHome home;
  StringConsole con;
  Session s;

  int run() { return run_kelp(s); }
  ProfileState& st() { return s.st; }
  Session& session() { return s; }

  // Runs one command routine with the typed lines queued and returns the
  // lines it printed (typed lines echoed, as on a terminal).
  template <class Fn>
  std::vector<std::string> run(Fn cmd, const std::string& typed = "") {
    con.take_output();
    con.feed(typed);
    cmd(s);
    return lines_of(con.take_output());
  }
  // The lines printed since the last call.
  std::vector<std::string> out() { return lines_of(con.take_output()); }
  // The records of the protocol file so far.
  std::vector<std::string> protocol() { return lines_of(read_file(s.protocol_path())); }
};

// How often a text occurs in printed output (e.g. how often a prompt was asked).
inline std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// How often a whole line occurs in a printout, and whether it occurs at all.
inline int count_lines(const std::string& out, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines_of(out)) n += (l == line);
  return n;
}
inline bool has_line(const std::string& out, const std::string& line) { return count_lines(out, line) > 0; }

// Runs KELP on the input lines and returns everything printed (typed lines
// are echoed, as on a terminal).
inline std::string run_script(const std::string& input) {
  StringSession ss(input);
  ss.run();
  return ss.con.output();
}

}  // namespace kelp::test
