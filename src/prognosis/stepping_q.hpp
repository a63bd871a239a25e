// The stepping of one compartment at a stop, whose target is a binary128
// value (internal: included by .cpp files only, never installed).
#pragma once

#include "base/quad.hpp"
#include "prognosis/stepping.hpp"

namespace kelp::prognosis {

// Steps until (target - tolerated pressure) > 0 in binary128, at most
// max_steps steps of dt. With skip_ahead off, every step is computed.
StepOutcome step_to_limit(const Compartment& c, quad target, double dt, long long max_steps, bool skip_ahead);

}  // namespace kelp::prognosis
