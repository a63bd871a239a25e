// The command processor: start-up (program start, protocol run header, start
// screens), the " what next?" loop over the command table, and the regular
// program end, which end of input at any prompt also leads to.
#pragma once

#include "app/session.hpp"

namespace kelp {

// Runs KELP on the session until Q/EX or the end of input; returns the exit
// status (0).
int run_kelp(Session& s);

// The start-up sequence after program start (first run) or after CLR:
// protocol run header (not after CLR), zeroed profile with an X record, the
// start screens.
void start_up(Session& s, bool after_clr);

void start_screens(Session& s);

}  // namespace kelp
