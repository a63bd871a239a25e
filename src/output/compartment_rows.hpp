// One row of the compartment tables that the dive step (two decimals) and
// the ascent step (four decimals) print: number, tensions, ceiling and
// tolerated pressure in fixed columns.
#pragma once

#include <string>

#include "state/profile_state.hpp"

namespace kelp {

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

}  // namespace kelp
