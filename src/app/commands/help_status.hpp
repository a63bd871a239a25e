// The help screen (two pages) and the status display Z: print only, change
// nothing.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_help(Session& s);
void cmd_status(Session& s);

// The continue line shown before every Enter wait of a paged screen.
extern const char* const kContinueLine;

}  // namespace kelp
