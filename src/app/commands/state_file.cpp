#include "app/commands/state_file.hpp"

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>

#include "base/fixed_format.hpp"
#include "output/state_file.hpp"

namespace kelp {

namespace {

bool names_the_protocol(const Session& s, const std::filesystem::path& path) {
  std::error_code ec;
  return path == s.protocol_path() || std::filesystem::equivalent(path, s.protocol_path(), ec);
}

}  // namespace

void cmd_state_file(Session& s) {
  Console& c = s.con;
  for (;;) {
    c.prompt("  Filename = ?");
    const std::string typed = c.read_line();
    c.line(" " + pad(typed, 8) + X(5) + I(static_cast<long long>(typed.size()), 5));
    c.prompt("  WRITE = W, READ = R ?");
    const char way = pad(c.read_line(), 1)[0];
    const bool write = way == 'W' || way == 'w';
    const bool read = way == 'R' || way == 'r';
    if (!write && !read) return;
    // A name that would leave or hide in the data directory is refused like
    // a file that cannot be opened.
    if (!state_file_name_allowed(typed)) {
      c.tell("state file name \"" + typed.substr(0, 24) +
             "\" is refused: no path, no leading dot, no control characters");
      continue;
    }
    const std::filesystem::path path = s.prot_dir() / state_file_name(typed);
    // Nor may it name the running protocol (PROTOCOL, PROTOCOL.TXT: eight
    // characters count), which is only ever appended to.
    if (names_the_protocol(s, path)) {
      c.tell("state file " + path.string() + " is the running protocol: another name, please");
      continue;
    }
    if (write) {
      // Saved, or one line why not; a file saved earlier under the name stays as it was.
      const StateFileWrite w = write_state_file(path, s.st);
      if (w.status == StateFileWrite::Status::CannotOpen) {
        c.tell("cannot open " + path.string() + " for writing (" + w.why + "): another name, please");
        continue;
      }
      if (w.status == StateFileWrite::Status::Unreadable)
        c.line(" cannot save \"" + path.string() + "\": line " + std::to_string(w.line) +
               " would not read back; nothing saved");
      else if (w.status == StateFileWrite::Status::Failed)
        c.line(" cannot save \"" + path.string() + "\": " + w.why + "; nothing saved");
      else
        s.wrote(path);
      return;
    }
    const std::optional<std::string> text = read_state_file_creating(path);
    if (!text) {
      c.tell("cannot open " + path.string() + " for reading: another name, please");
      continue;
    }
    ProfileState copy = s.st;
    const StateFileRead r = read_state_text(*text, copy);
    if (r.status == StateFileRead::Status::Empty) {
      c.tell("state file " + path.string() + " is empty: another name, please");
      continue;
    }
    if (r.status == StateFileRead::Status::Bad) {
      c.line(" cannot load \"" + path.string() + "\": line " + std::to_string(r.line) +
             " is missing or unreadable; the state is unchanged");
      return;
    }
    s.st = copy;
    return;
  }
}

}  // namespace kelp
