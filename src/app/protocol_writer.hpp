// The protocol writer the commands call for every profile step and at the
// start and end of a run: 'S' opens PROTOCOL.TXT, asks for the comment and
// writes the run header; 'D', 'E', 'A' and 'X' advance the oxygen accounts of
// the step (oxtox/exposure.hpp) and append its record. The first write that
// does not reach the file is reported once (Session::warn); the run goes on.
#pragma once

#include "app/session.hpp"

namespace kelp {

void protocol_notify(Session& s, char code);
// Appends the record of the state as it stands, the accounts untouched: a
// recorded dive loaded with LOG ('L').
void protocol_record_only(Session& s, char code);
// Closes the protocol at the end of the run.
void protocol_close(Session& s);

}  // namespace kelp
