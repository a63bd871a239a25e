// The numbers of the ascent step: the deepest ceiling and the deep-stop
// proposals (Haldane 2:1, Hills deep stop, PDIS on air and mixed gas), the
// stage checks, and the compartment update of the ascent at AR with the
// Schreiner equation. Computes only; the dialogue, the protocol record and
// the table are the command's.
#pragma once

#include <array>

#include "state/profile_state.hpp"
#include "tissue/compartment_update.hpp"

namespace kelp {

namespace tissue {

// The PDIS half-times of the air proposal, min.
inline constexpr std::array<double, 3> kPdisHalfTimes{10, 20, 30};
// Compartments whose mixed half-times give the mixed-gas PDIS (index 0 = 1).
inline constexpr std::array<int, 3> kPdisMixedCompartments{5, 6, 7};

struct AscentProposals {
  double ceilmax = 0;  // deepest ceiling, at least 0, m
  bool shown = false;  // at least 12 m below the deepest ceiling
  double haldane = 0;  // Haldane 2:1 stop, m
  long long hills = 0; // Hills deep stop, whole metres
  bool air_pdis = false;             // FN2 > 0
  std::array<double, 3> pdis{};      // for kPdisHalfTimes, m
  bool mixed_pdis = false;           // FHE > 0
  std::array<double, 3> mixed_tau{}; // mixed half-times of kPdisMixedCompartments, min
  std::array<double, 3> mixed_stop{};
};

// The proposals at the present depth, dive time and tensions.
AscentProposals ascent_proposals(const ProfileState& st);

enum class StageCheck { Accepted, NotShallower, AboveCeiling };

// A stage at or deeper than the present depth is refused, and so is one
// shallower than the deepest ceiling (a stage exactly at it is accepted).
StageCheck check_stage(const ProfileState& st, double stage, double ceilmax);

// The inspired pressures at the start of an ascent from ambient pressure p0 and
// their rate of change at AR, bar/min.
struct AscentStart {
  InspiredPair start;
  InspiredPair rate;
};

// The compartment update of an ascent of SEGTIME minutes that began at ambient
// pressure p0: stores PINSPHE, updates tensions and limits.
AscentStart ascent_segment(ProfileState& st, double p0);

}  // namespace tissue

}  // namespace kelp
