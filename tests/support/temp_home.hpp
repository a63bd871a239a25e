// Test support: a temporary data directory per test, removed afterwards, and
// the small text helpers the tests share (file contents, lines, counts).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace kelp::test
