// The prognosis commands and the chain after an ascent: each routine builds
// its variant's policy, runs the one schedule engine, leaves the shared values
// behind and prints the schedule in its own fixed-column form. The live
// tensions are never changed.
#pragma once

#include "app/session.hpp"

namespace kelp {

// After an ascent deeper than 4 m: the standard schedule, then the numerical
// one when NUMSOL is on, the gradient-factor one when PROGMODE asks for the
// gradient-factor variants and the VGM one when it asks for VGM. Nothing at 4 m or shallower.
void prognoses_after_ascent(Session& s);

// The single schedules (no depth test of their own).
void standard_prognosis(Session& s);
void numerical_prognosis(Session& s);
void gradient_factor_prognosis(Session& s);
void vgm_prognosis(Session& s);

// S: five conservatism scenarios with safety margins.
void cmd_scenarios(Session& s);
// PMRC: fast compartments raised for the first stop and limited harder.
void cmd_pmrc(Session& s);
// The prognosis forms of ASY and OC (the surface forms are NDL tables).
void cmd_asy_prognosis(Session& s);
void cmd_oc_prognosis(Session& s);
// AD: accelerated schedule in two passes, then with gradient factors with the gradient-factor variants.
void cmd_accelerated(Session& s);
// TBM: the three tunnel-work factors, two passes, then with gradient factors with the gradient-factor variants.
void cmd_tunnel_work(Session& s);

}  // namespace kelp
