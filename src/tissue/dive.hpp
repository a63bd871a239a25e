// The dive step D: depth and time input with the dive bookkeeping and the
// protocol record, then the Haldane update of all 16 compartments at the
// inspired pressures of the depth (optionally the Buehlmann table-corrected
// ones) and the compartment table. Also the row layout of the compartment
// tables that D (two decimals) and A (four decimals) print.
#pragma once

#include <string>

#include "app/session.hpp"
#include "tissue/compartment_update.hpp"

namespace kelp {

namespace tissue {

// What the dive step shows above its table: the ambient and inspired
// pressures of the depth, never the table-corrected ones.
struct SegmentPressures {
  double pamb = 0;
  InspiredPair inspired;
};

// The compartment update of a dive step: SEGTIME minutes at DEPTH. With
// bsafe 'Y' the compartments move towards the inspired pressures of
// 1.03 * DEPTH + 1.0 m. Stores PINSPHE (the one used) and updates tensions
// and limits.
SegmentPressures dive_segment(ProfileState& st, char bsafe);

// Field widths of one compartment-table row: tensions (Fwt.dt), ceiling,
// tolerated pressure, and the text before the tolerated pressure.
struct RowLayout {
  int tension_w, tension_d;
  int ceil_w, ceil_d;
  int ptol_w, ptol_d;
  const char* ptol_label;
};
inline constexpr RowLayout kDiveRows{5, 2, 5, 1, 5, 2, " Putol: "};
inline constexpr RowLayout kAscentRows{7, 4, 6, 2, 6, 3, "   Putol: "};

// " Nr.: " I2, PN2, " P N2", PHE, " P HE", " Sum.= " PSUM, " Ceil. m= " CEIL, PTOL.
std::string compartment_row(const ProfileState& st, int i, const RowLayout& layout);

}  // namespace tissue

// Command D: dive input, protocol record, compartment update with BSAFE.
void cmd_dive(Session& s);

}  // namespace kelp
