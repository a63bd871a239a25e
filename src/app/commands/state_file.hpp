// Command F: the state-file dialogue (name, direction) that writes the dive
// state to <home>/PROT/<name>.TXT or loads it back (output/state_file.hpp).
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_state_file(Session& s);  // F

}  // namespace kelp
