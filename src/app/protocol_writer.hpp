// The protocol writer the commands call for every profile step and at the
// start and end of a run: 'S' opens PROTOCOL.TXT, asks for the comment and
// writes the run header; 'D', 'E', 'A' and 'X' advance the oxygen accounts of
// the step (oxtox/exposure.hpp) and append its record.
#pragma once

#include "app/session.hpp"

namespace kelp {

void protocol_notify(Session& s, char code);

}  // namespace kelp
