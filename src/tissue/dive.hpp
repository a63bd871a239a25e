// The compartment update of a dive step: SEGTIME minutes at DEPTH, all 16
// compartments moved with the Haldane equation towards the inspired pressures
// of the depth (with the Buehlmann table correction, those of 1.03 d + 1.0 m).
// Computes only; the dialogue and the table are the command's.
#pragma once

#include "state/profile_state.hpp"
#include "tissue/compartment_update.hpp"

namespace kelp::tissue {

// What the dive step shows above its table: the ambient and inspired
// pressures of the depth, never the table-corrected ones.
struct SegmentPressures {
  double pamb = 0;
  InspiredPair inspired;
};

// The compartment update of a dive step: SEGTIME minutes at DEPTH. With
// bsafe the compartments move towards the inspired pressures of
// 1.03 * DEPTH + 1.0 m. Stores PINSPHE (the one used) and updates tensions
// and limits.
SegmentPressures dive_segment(ProfileState& st, bool bsafe);

}  // namespace kelp::tissue
