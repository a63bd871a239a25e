// The commands of the program itself: Q/EX (the regular end, which end of
// input also leads to), CLR (reset and start again), B (Buehlmann table
// correction), BP (ball-park figures), ON/OFF (numerical prognosis after an
// ascent) and ! (the second command processor).
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_quit(Session& s);                  // Q, EX
// The end of every run (Q, end of input, a signal): the profile position
// zeroed, the closing X record written, the protocol closed.
void close_run(Session& s);
void cmd_clear(Session& s);                 // CLR
void cmd_buehlmann_correction(Session& s);  // B
void cmd_ball_park(Session& s);             // BP
void cmd_numsol_on(Session& s);             // ON
void cmd_numsol_off(Session& s);            // OFF
void cmd_second_processor(Session& s);      // !

}  // namespace kelp
