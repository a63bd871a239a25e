// The binary128 side of the model switches (internal: included by .cpp files
// only, never installed): the workload factor, read as a binary128 value.
#pragma once

#include "base/quad.hpp"
#include "state/profile_state.hpp"

namespace kelp::coeff {

// ---- W ----
// Time factor of the workload scaling: 1 + WF * (VO2 - 0.25), binary128.
quad workload_factor(quad wf, double vo2);
// Scales the half-times of N2 compartments 4-14 and He compartments 5-13,
// always from the saved (unscaled) ones, by 1 / workload_factor(wf, VO2),
// each with its rate constant.
void apply_workload(ProfileState& st, quad wf);

}  // namespace kelp::coeff
