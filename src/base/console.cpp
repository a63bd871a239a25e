/*
 * Turns raw lines into read_line's answers, raising signal, cancel and end-of-input, and backs a
 * console with queued strings for tests.
 */
#include "base/console.hpp"

namespace kelp {

std::string Console::read_line() {
  std::optional<std::string> l = read_raw();
  // Checked after read_raw returns, so a signal or cancel that came while waiting wins over the
  // line just read, and both win over end of input.
  if (pending_signal) {
    if (const int signo = pending_signal(); signo != 0) throw Interrupted{signo};
  }
  if (take_cancel && take_cancel()) throw Cancelled{};
  if (!l) throw EndOfInput{};
  if (!l->empty() && l->back() == '\r') l->pop_back();
  return *l;
}

StringConsole::StringConsole(std::string_view input, bool echo) : echo_(echo) { feed(input); }

void StringConsole::feed(std::string_view input) {
  while (!input.empty()) {
    std::size_t nl = input.find('\n');
    if (nl == std::string_view::npos) {
      in_.emplace_back(input);
      break;
    }
    in_.emplace_back(input.substr(0, nl));
    input.remove_prefix(nl + 1);
  }
}

std::string StringConsole::take_output() {
  std::string s;
  s.swap(out_);
  return s;
}

std::optional<std::string> StringConsole::read_raw() {
  if (in_.empty()) return std::nullopt;
  std::string l = in_.front();
  in_.pop_front();
  if (echo_) out_ += l + "\n";
  return l;
}

}  // namespace kelp
