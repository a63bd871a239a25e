// The procedure commands: RS (RGBM simulator of repetitive dives), CP and CS
// (COMEX bounce and saturation estimates; one dialogue, two sets of texts).
// They ask and print; the numbers come from procedures/.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_rgbm_simulator(Session& s);    // RS
void cmd_comex_bounce(Session& s);      // CP
void cmd_comex_saturation(Session& s);  // CS

}  // namespace kelp
