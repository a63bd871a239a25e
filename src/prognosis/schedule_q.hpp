// The binary128 side of the schedule engine (internal: included by .cpp files
// only, never installed).
#pragma once

#include "base/quad.hpp"
#include "prognosis/schedule.hpp"

namespace kelp::prognosis {

// The binary128 value of a ratio; a whole number (den 1) as it is.
inline quad ratio_q(const Ratio& r) { return r.den == 1 ? q(r.num) : q(r.num) / q(r.den); }

// The stop time with a safety margin of pct percent: trunc(factor * t + 1) in binary128.
int safety_margin(double t, quad factor);

}  // namespace kelp::prognosis
