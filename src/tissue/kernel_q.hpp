// The binary128 constants of the tissue kernel (internal: included by .cpp
// files only, never installed).
#pragma once

#include "base/quad.hpp"

namespace kelp::tissue {

// Water-vapour pressure in the lungs, bar (binary128, as the alveolar
// equation is evaluated).
inline constexpr quad kPH2O = 0.063Q;
// Alveolar carbon-dioxide pressure, bar.
inline constexpr quad kPCO2 = 0.053Q;
// Buehlmann table correction: the inspired gas of the depth 1.03 d + 1.0 m.
inline constexpr quad kTableDepthFactor = 1.03Q;
inline constexpr quad kTableDepthExtra = 1.0Q;  // m

}  // namespace kelp::tissue
