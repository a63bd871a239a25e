// Box-profile and no-stop risk (command BPA): the NMRI two-compartment
// box-profile model and the NEDU no-stop model, each with its error margins,
// for an air dive taken as a box (all dive time at the maximum depth).
// Reads the shared state only.
#pragma once

#include "risk/square_profile.hpp"
#include "risk/statistics.hpp"

namespace kelp::risk {

struct BoxProfileEstimates {
  Margins nmri;     // NMRI box profile, air
  Margins no_stop;  // P-NO-STOP, NEDU TR 04-42
};

// ar: ascent rate, m/min (the box time is extended by the ascent time).
BoxProfileEstimates box_profile_estimates(const SquareProfile& sp, double maxdepth, double ar);

}  // namespace kelp::risk
