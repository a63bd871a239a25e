// The profile steps and the surface questions: D (dive step), A (ascent to a
// stage; the prognoses that follow are run by the command table), E (stop),
// O (desaturation and time to fly) and N (NDL of the next repetitive dive).
// Each asks, records the step in the protocol, calls the tissue kernel and
// prints the compartment table or the times.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_dive(Session& s);              // D
void cmd_ascent(Session& s);            // A
void cmd_stop(Session& s);              // E
void cmd_desaturation(Session& s);      // O
void cmd_repetitive_ndl(Session& s);    // N

}  // namespace kelp
