// The table commands at the surface: T (mix line, MOD lines and the NDL
// table), and the surface forms of ASY, OC and RL (a comparison table and a
// table after a surface interval simulated with their own rule). They ask
// and print; the numbers come from tables/ndl.hpp.
#pragma once

#include "app/session.hpp"

namespace kelp {

// T: the MOD and NDL tables, with the Buehlmann correction when BSAFE is set.
void cmd_ndl_table(Session& s);
// ASY at the surface: asymmetrical desaturation during the surface interval.
void cmd_asy_table(Session& s);
// OC at the surface: off-gassing 1.3 times slower during the surface interval.
void cmd_oc_table(Session& s);
// RL: nitrogen-only table with a right-to-left shunt during the interval.
void cmd_rl_table(Session& s);

}  // namespace kelp
