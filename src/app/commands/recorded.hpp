// Command LOG: a recorded dive (UDDF, the logbook's XML or CSV) loaded into
// the live state as if it had been walked: compartments, depth, run time,
// mix and oxygen accounts, up to the end of the dive or a chosen minute, so
// that O, N, the plots, the risk commands, PLAN and CMP work from it. The
// protocol records the load ('L'). A bad file is one line; the state stays.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_log(Session& s);  // LOG

// The usage text "LOG ?" prints.
extern const char* const kLogUsage[];

}  // namespace kelp
