// The square ("box") profile that the published P(DCS) models assume: the
// whole dive time spent at the maximum depth on the present mix, with every
// compartment starting at surface saturation. Shared by PDCS and BPA.
#pragma once

#include "state/profile_state.hpp"

namespace kelp::risk {

struct SquareProfile {
  double pair;   // surface pressure, bar
  double pmax;   // ambient pressure at the maximum depth, bar
  double t;      // bottom time = the whole dive time, min
  double d;      // pmax in feet of sea water, absolute (binary128 product)
  double pi0;    // inert-gas tension at the start, (fN2 + fHe) * Pair, bar
  double pi;     // inspired inert-gas pressure at pmax (alveolar), bar

  // Tension of a compartment with half-time h (min) at the end of the box.
  double tension(double h) const;
};

SquareProfile square_profile(const ProfileState& st);

// logistic(x) = e^x / (1 + e^x).
double logistic(double x);

}  // namespace kelp::risk
