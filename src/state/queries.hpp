// Questions asked of the profile state before a command runs: how deep the
// diver is and whether a dive has been logged. Each compares the double
// fields against its decimal threshold in binary128. Reads only.
#pragma once

#include "state/profile_state.hpp"

namespace kelp {

bool deeper_than_4(const ProfileState& st);      // DEPTH > 4.0 (the deco prognoses run)
bool deeper_than_3(const ProfileState& st);      // DEPTH > 3.0
bool dive_logged(const ProfileState& st);        // MAXDEPTH > 6.0 and DIVETIME > 5.0
bool saturation_depth(const ProfileState& st);   // MAXDEPTH > 9.2
bool at_surface_on_air(const ProfileState& st);  // FHE <= 0.005 and DEPTH = 0
bool at_surface(const ProfileState& st);         // DEPTH = 0
// Every N2 and He tension a real number: a step of a negative or absurd time
// can leave them infinite, and no schedule can be computed from those.
bool tensions_real(const ProfileState& st);

}  // namespace kelp
