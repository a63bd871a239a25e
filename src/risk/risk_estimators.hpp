// Risk estimators (command RE): the 2015 estimators of method VI (EOD, EOD2
// and OTF, each with a MIN and MAX line) and this program's two estimators
// VKT I and VKT II, each group with the mean and standard deviation of its
// central values that are probabilities. Unlike the square-profile models they
// use the present compartment tensions. Reads the shared state only.
#pragma once

#include <array>

#include "state/profile_state.hpp"
#include "risk/statistics.hpp"

namespace kelp::risk {

struct RiskEstimates {
  Margins eod;    // central, MIN, MAX
  Margins eod2;
  Margins otf;
  MeanSdev method_vi;  // over EOD, EOD2, OTF central values in [0, 1)
  double vkt1;
  double vkt2;
  MeanSdev vkt;        // over VKT I and VKT II values in [0, 1)
};

RiskEstimates risk_estimates(const ProfileState& st);

}  // namespace kelp::risk
