// Command K: the K-value plan of the oxygen exposure so far at a target pO2.
// Asks and prints; the numbers come from oxtox/.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_k_plan(Session& s);  // K

}  // namespace kelp
