#include "app/command_loop.hpp"

#include "app/commands.hpp"
#include "base/fixed_format.hpp"

namespace kelp {

namespace {

const char* const kFarewell1 = " See you later alligator";
const char* const kFarewell2 = " Always keep in mind the \"20 % Bug\" of your divecomputer!";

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
  c.line(indent10 + " KELP Version 3_10       02/2024" + "   build " + KELP_BUILD_TAG);
  c.line(indent10 + " KELP - decompression calculator for air, nitrox and trimix");
  c.line(indent10 + " 16 compartments N2 / He, Haldane / Schreiner, Buehlmann limits");
  c.line(indent10 + " build " + std::string(KELP_BUILD_TAG) + ", GCC " + __VERSION__);
  c.line(indent10 + " data directory: " + s.home.string());
  c.line(indent10 + " commands: ? or HELP");
}

void start_up(Session& s, bool after_clr) {
  if (!after_clr) protocol_notify(s, 'S');
  zero_profile(s.st);
  protocol_notify(s, 'X');
  s.st.CMD = "    ";
  start_screens(s);
}

void cmd_quit(Session& s) {
  s.con.line(kFarewell1);
  s.con.line();
  s.con.line(kFarewell2);
  s.st.DEPTH = s.st.SEGTIME = s.st.DIVETIME = 0;
  protocol_notify(s, 'X');
  s.protocol.close();
  s.ended = true;
}

void cmd_clear(Session& s) {
  reset(s.st);
  start_up(s, true);
}

void cmd_buehlmann_correction(Session& s) {
  s.st.BSAFE = 'Y';
  s.con.line(" Buehlmann table correction factor set!");
}

// Round figures for rule-of-thumb planning: one metre of water is 0.1 bar.
void cmd_ball_park(Session& s) {
  ProfileState& st = s.st;
  st.FN2 = 0.8;
  st.FO2 = 0.2;
  st.SAC = 20;
  st.PAIR = 1.0;
  st.AR = 10;
  st.RHO = 1000;
  st.GACC = 10;
}

void cmd_numsol_on(Session& s) { s.st.NUMSOL = "ON  "; }
void cmd_numsol_off(Session& s) { s.st.NUMSOL = "OFF "; }

void cmd_second_processor(Session& s) {
  for (;;) {
    s.con.line(" 2nd. command stack with: CMD, then: back with EXIT!");
    std::string l = s.con.read_line();
    if (l.empty()) return;
    s.con.flush();
    s.shell(l);
  }
}

int run_kelp(Session& s) {
  try {
    program_start(s.st);
    start_up(s, false);
    while (!s.ended) {
      s.con.prompt(" what next?");
      s.st.CMD = pad(s.con.read_line(), 4);
      const Command* cmd = match_command(s.st.CMD);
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
  }
  s.con.flush();
  return 0;
}

}  // namespace kelp
