// P(DCS) estimators (command PDCS): seven published models evaluated for the
// dive so far taken as a square profile (all dive time at the maximum depth),
// most with lower and upper error margins, and the mean and standard deviation
// of the seven central estimates. Reads the shared state; changes nothing.
#pragma once

#include "risk/square_profile.hpp"
#include "risk/statistics.hpp"

namespace kelp::risk {

struct PdcsEstimates {
  double m1;     // Southerland 1992
  double m2;     // PME, enhanced 6 compartments
  Margins m3;    // Statistical tables part VI, model 4
  Margins m4a;   // NEDU report 12/2004
  Margins m4b;   // combined model
  Margins m5a;   // NEDU report 03/2009, with the ascent rate
  Margins m5b;   // NEDU report 03/2009
  MeanSdev stats;  // over the seven central values
};

// tts: the prognosed time to surface (min), used by methods IVa and IVb.
PdcsEstimates pdcs_estimates(const SquareProfile& sp, double ar, double tts);

}  // namespace kelp::risk
