/*
 * Ends the run, clears the state, sets fixed settings and runs a second command stack. close_run
 * zeroes depth and clocks before the final 'X' record, then closes the protocol and marks the
 * session ended. cmd_clear resets the state, ends the VPM dive, drops the plan gases and restarts
 * the session.
 */
#include "app/commands/program.hpp"

#include "app/command_loop.hpp"
#include "app/protocol_writer.hpp"
#include "app/commands/vpmb.hpp"

namespace kelp {

namespace {

const char* const kFarewell1 = " See you later alligator";
const char* const kFarewell2 = " Always keep in mind the \"20 % Bug\" of your divecomputer!";

// Ball-park figures: round numbers for rule-of-thumb planning, one metre of
// water is 0.1 bar.
constexpr double kBallParkFN2 = 0.8, kBallParkFO2 = 0.2;
constexpr double kBallParkSAC = 20;    // L/min
constexpr double kBallParkPAIR = 1.0;  // bar
constexpr double kBallParkAR = 10;     // m/min
constexpr double kBallParkRHO = 1000;  // kg/m**3
constexpr double kBallParkGACC = 10;   // m/s**2

}  // namespace

void close_run(Session& s) {
  // Zeroed before the 'X' record, so the last record shows the diver at the surface.
  s.st.DEPTH = s.st.SEGTIME = s.st.DIVETIME = 0;
  protocol_notify(s, 'X');
  protocol_close(s);
  s.ended = true;
}

void cmd_quit(Session& s) {
  s.con.line(kFarewell1);
  s.con.line();
  s.con.line(kFarewell2);
  close_run(s);
}

void cmd_clear(Session& s) {
  // The state is reset before the VPM hook and start_up, which then work from the reset values.
  reset(s.st);
  vpm_dive_ended(s);
  s.plan_gases.clear();
  start_up(s, true);
}

void cmd_buehlmann_correction(Session& s) {
  // Stays set until the state is reset.
  s.st.BSAFE = true;
  s.con.line(" Buehlmann table correction factor set!");
}

void cmd_ball_park(Session& s) {
  ProfileState& st = s.st;
  st.FN2 = kBallParkFN2;
  st.FO2 = kBallParkFO2;
  st.SAC = kBallParkSAC;
  st.PAIR = kBallParkPAIR;
  st.AR = kBallParkAR;
  st.RHO = kBallParkRHO;
  st.GACC = kBallParkGACC;
}

void cmd_numsol_on(Session& s) { s.st.NUMSOL = true; }
void cmd_numsol_off(Session& s) { s.st.NUMSOL = false; }

void cmd_second_processor(Session& s) {
  for (;;) {
    s.con.line(" 2nd. command stack with: CMD, then: back with EXIT!");
    std::string l = s.con.read_line();
    // An empty line leaves the stack; any other line is flushed and passed to the shell, then the
    // prompt repeats.
    if (l.empty()) return;
    s.con.flush();
    s.shell(l);
  }
}

}  // namespace kelp
