// The time left at a target pO2, with the exponent of the model as a
// binary128 value (internal: included by .cpp files only, never installed).
#pragma once

#include <optional>

#include "base/quad.hpp"

namespace kelp::oxtox {

// Time t at pO2 p after which (sum + t * p^(c/2))^2 reaches kmax: the positive
// root of A t^2 + B t + C with A = p^c, B = 2 sum p^(c/2), C = sum^2 - kmax
// (binary128). None when k, the K value so far, has reached kmax.
std::optional<double> remaining_time(double k, double sum, double p, quad c, double kmax);

}  // namespace kelp::oxtox
