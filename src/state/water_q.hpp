// The binary128 value of the reference density (internal: included by .cpp
// files only, never installed).
#pragma once

#include "base/quad.hpp"
#include "state/water.hpp"

namespace kelp {

// Density of the water at start-up, kg/m**3, as a binary128 value; its double
// is the start-up density.
inline constexpr quad kReferenceDensityQ = 998.403Q;
static_assert(static_cast<double>(kReferenceDensityQ) == kReferenceDensity);

}  // namespace kelp
