// The command processor: start-up (program start, protocol run header, start
// screens), the " what next?" loop over the command table, and the regular
// program end, which end of input at any prompt also leads to.
#pragma once

#include "app/session.hpp"

namespace kelp {

// Exit status of a run ended by signal n: 128 + n, as a shell reports it.
inline constexpr int kSignalStatusBase = 128;

// Runs KELP on the session until Q/EX, the end of input or a signal (see
// Console::pending_signal); returns the exit status: 0, or 128 + the signal.
int run_kelp(Session& s);

// The start-up sequence after program start (first run) or after CLR:
// protocol run header (not after CLR), zeroed profile with an X record, the
// start screens.
void start_up(Session& s, bool after_clr);

void start_screens(Session& s);

}  // namespace kelp
