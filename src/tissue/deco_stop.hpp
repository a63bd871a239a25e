// The numbers of the stop step: for a target stage, the stop time each
// compartment needs before it tolerates that stage, and the compartment
// update of the stop at the present depth. Computes only; the dialogue and
// the protocol record are the command's.
#pragma once

#include <array>

#include "base/compartments.hpp"
#include "state/profile_state.hpp"
#include "tissue/compartment_update.hpp"

namespace kelp {

namespace tissue {

// Stop time shown for a compartment that is not giving off gas here, min.
inline constexpr double kNotOffgassing = 99.0;

struct StopRow {
  double kmix = 0;  // rate constant weighted by the tensions, 1/min
  double time = 0;  // required stop time, min
};

struct StopTimes {
  InspiredPair inspired;  // at the present depth
  int rows = 0;           // compartments handled (all 16 unless unreachable)
  bool unreachable = false;  // compartment `rows` + 1 can never reach the target
  std::array<StopRow, kCompartments> row{};
};

// Required stop times at DEPTH before moving to target (m): 99 for a
// compartment still taking up gas, 0 for one already within its limit at the
// target, otherwise the logarithmic time plus 3 / AR for the climb to the next
// stage. Stores PINSPHE and the AMIX, BMIX of every compartment handled; stops
// at the first compartment that cannot reach the target however long the stop.
StopTimes required_stop_times(ProfileState& st, double target);

// The stop: SEGTIME minutes at the inspired pressures pi. Tensions by the
// Haldane equation; PTOL and CEIL from the new PSUM with the AMIX and BMIX of
// before the stop.
void hold_stop(ProfileState& st, InspiredPair pi);

}  // namespace tissue

}  // namespace kelp
