#include "app/command_loop.hpp"

#include "app/build_info.hpp"
#include "app/command_table.hpp"
#include "app/commands/program.hpp"
#include "app/protocol_writer.hpp"
#include "base/fixed_format.hpp"

namespace kelp {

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
      s.cmd = pad(s.con.read_line(), 4);
      const Command* cmd = match_command(s.cmd);
      if (cmd == nullptr) {
        s.con.line("    what???");
        continue;
      }
      if (cmd->needs == nullptr || cmd->needs(s.st)) cmd->run(s);
    }
  } catch (const EndOfInput&) {
    // The end of input ends the run as the exit command does.
    s.con.line();
    cmd_quit(s);
  } catch (const Interrupted& i) {
    // A signal ends it without the farewell, but with the closing record.
    s.con.line();
    close_run(s);
    s.con.flush();
    return kSignalStatusBase + i.signo;
  }
  s.con.flush();
  return 0;
}

}  // namespace kelp
