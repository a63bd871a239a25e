#include "app/command_loop.hpp"

#include "app/build_info.hpp"
#include "app/command_table.hpp"
#include "app/commands/help_status.hpp"
#include "app/commands/program.hpp"
#include "app/protocol_writer.hpp"
#include "base/fixed_format.hpp"
#include "base/stop.hpp"

namespace kelp {

namespace {

// What a command may change before it asks its last question: taken before
// each command and put back when the person cancels it. Once the command
// has called the protocol writer, its step is recorded and stays.
struct BeforeCommand {
  explicit BeforeCommand(const Session& s)
      : st(s.st), vpm(s.vpm), plan_gases(s.plan_gases), protocol_steps(s.protocol_steps) {}
  // True when the state was put back.
  bool put_back(Session& s) const {
    if (s.protocol_steps != protocol_steps) return false;
    s.st = st;
    s.vpm = vpm;
    s.plan_gases = plan_gases;
    return true;
  }

  ProfileState st;
  vpmb::Walk vpm;
  std::vector<plan::Gas> plan_gases;
  long protocol_steps;
};

std::string word_of(const std::string& cmd4) {
  const std::size_t end = cmd4.find_last_not_of(' ');
  return end == std::string::npos ? cmd4 : cmd4.substr(0, end + 1);
}

// A stop request seen inside a computation: the signal that ends the run,
// or else Ctrl-C at a terminal, which cancels the command.
[[noreturn]] void rethrow_stop(Console& con) {
  if (con.pending_signal) {
    if (const int signo = con.pending_signal(); signo != 0) throw Interrupted{signo};
  }
  if (con.take_cancel) (void)con.take_cancel();
  clear_stop();
  throw Cancelled{};
}

// "A, B and C": the files the command under way wrote.
std::string files_written(const Session& s) {
  std::string out;
  const std::size_t n = s.files_written.size();
  for (std::size_t i = 0; i < n; ++i) out += (i == 0 ? "" : i + 1 == n ? " and " : ", ") + s.files_written[i].string();
  return out;
}

// The note of a cancelled command: what of it stays (its protocol step, the
// files it wrote), or that nothing does.
std::string cancel_note(const std::string& word, bool put_back, const Session& s) {
  std::string stays = put_back ? "" : "its step was recorded in the protocol";
  if (!s.files_written.empty()) stays += (stays.empty() ? "it wrote " : " and it wrote ") + files_written(s);
  if (stays.empty()) return word + " cancelled: nothing of it was applied";
  return word + " cancelled after " + stays + (put_back ? "; nothing else of it was applied" : "");
}

// Runs one command; Ctrl-C abandons it and puts the state back as it was.
void run_command(Session& s, const Command& cmd) {
  const BeforeCommand before(s);
  s.files_written.clear();
  s.con.asking = word_of(s.cmd);
  try {
    try {
      cmd.run(s);
    } catch (const StopRequested&) {
      rethrow_stop(s.con);
    }
  } catch (const Cancelled&) {
    const std::string word = s.con.asking;
    s.con.asking.clear();
    const bool put_back = before.put_back(s);
    s.con.note(cancel_note(word, put_back, s));
    return;
  }
  s.con.asking.clear();
}

}  // namespace

void start_screens(Session& s) {
  Console& c = s.con;
  const std::string stars(44, '*');
  const std::string indent5 = X(1) + X(5);
  const std::string indent10 = X(1) + X(10);
  c.line();
  c.line();
  c.line(indent5 + stars);
  c.line(indent5 + " KELP V 3_11 is NOT backwards compatible !!");
  c.line(indent5 + stars);
  c.line();
  c.line();
  c.line(indent10 + " KELP Version 3_10       02/2024" + "   build " + build_tag());
  c.line(indent10 + " KELP - decompression calculator for air, nitrox and trimix");
  c.line(indent10 + " 16 compartments N2 / He, Haldane / Schreiner, Buehlmann limits");
  c.line(indent10 + " build " + std::string(build_tag()) + ", GCC " + __VERSION__);
  c.line(indent10 + " data directory: " + s.home.string());
  c.line(indent10 + " commands: ? or HELP");
}

void start_up(Session& s, bool after_clr) {
  if (!after_clr) protocol_notify(s, 'S');
  zero_profile(s.st);
  protocol_notify(s, 'X');
  s.cmd = "    ";
  start_screens(s);
}

int run_kelp(Session& s) {
  try {
    program_start(s.st);
    start_up(s, false);
    while (!s.ended) {
      s.con.prompt(" what next?");
      std::string line;
      try {
        line = s.con.read_line();
      } catch (const Cancelled&) {
        s.con.note("Ctrl-C cancels a question; to end KELP type Q (or Ctrl-D)");
        continue;
      }
      if (show_usage(s, line)) continue;
      s.cmd = pad(line, 4);
      const Command* cmd = match_command(s.cmd);
      if (cmd == nullptr) {
        s.con.line("    what???");
        continue;
      }
      if (cmd->needs == nullptr || cmd->needs(s.st)) run_command(s, *cmd);
    }
  } catch (const EndOfInput&) {
    // The end of input ends the run as the exit command does.
    s.con.line();
    cmd_quit(s);
  } catch (const Interrupted& i) {
    // A signal ends it without the farewell, but with the closing record.
    s.con.asking.clear();
    s.con.line();
    close_run(s);
    s.con.flush();
    clear_stop();
    return kSignalStatusBase + i.signo;
  }
  s.con.flush();
  return 0;
}

}  // namespace kelp
