// The stop step E: for a target stage, the stop time each compartment needs
// before it tolerates that stage; the stop itself at the present depth with
// its protocol record; and, at the surface with target 0, the end of the dive,
// after which the stop is a surface interval.
#pragma once

#include <array>

#include "app/session.hpp"
#include "base/compartments.hpp"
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

// Command E.
void cmd_stop(Session& s);

}  // namespace kelp
