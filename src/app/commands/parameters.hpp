// The parameter prompts: breathing mix (M) with the isobaric counter-diffusion
// warning, RQ (R), SAC (V), air pressure (L), last stop (LS), ascent rate (AR),
// O2 half-time (O2), workload with scaled half-times (W), gradient factors
// (GF), water density (DI) and temperature with the Kell density (TE).
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_mix(Session& s);
void cmd_sac(Session& s);
void cmd_rq(Session& s);
void cmd_workload(Session& s);
void cmd_air_pressure(Session& s);
void cmd_last_stop(Session& s);
void cmd_ascent_rate(Session& s);
void cmd_gradient_factors(Session& s);
void cmd_o2_half_time(Session& s);
void cmd_density(Session& s);
void cmd_temperature(Session& s);

}  // namespace kelp
