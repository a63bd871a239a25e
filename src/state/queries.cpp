/*
 * Answers yes-or-no questions about a ProfileState by comparing its double fields with decimal
 * thresholds in binary128, so a double near a threshold is judged against the exact decimal.
 */
#include "state/queries.hpp"

#include <cmath>

#include "base/quad.hpp"

namespace kelp {

bool deeper_than_4(const ProfileState& st) { return gt_q(st.DEPTH, 4.0Q); }
bool deeper_than_3(const ProfileState& st) { return gt_q(st.DEPTH, 3.0Q); }
bool dive_logged(const ProfileState& st) { return gt_q(st.MAXDEPTH, 6.0Q) && gt_q(st.DIVETIME, 5.0Q); }
bool saturation_depth(const ProfileState& st) { return gt_q(st.MAXDEPTH, 9.2Q); }
bool tensions_real(const ProfileState& st) {
  for (int i = 0; i < kCompartments; ++i)
    if (!std::isfinite(st.PN2[i]) || !std::isfinite(st.PHE[i])) return false;
  return true;
}
bool at_surface(const ProfileState& st) { return is_zero_q(st.DEPTH); }
// Both tests must hold: a helium fraction of up to 0.005 still counts as air.
bool at_surface_on_air(const ProfileState& st) { return le_q(st.FHE, 0.005Q) && at_surface(st); }

}  // namespace kelp
