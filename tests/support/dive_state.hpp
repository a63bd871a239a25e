// Test support: brings a ProfileState to the state after a constant-depth
// step on the current mix (Haldane update of both gases, mixed limits and
// ceilings), without protocol or printing, so that prognosis, table and risk
// tests can start from a known dive.
#pragma once

#include "app/profile_state.hpp"
#include "tissue/kernel.hpp"

namespace kelp::test {

inline void soak(ProfileState& st, double depth, double minutes) {
  using namespace tissue;
  st.DEPTH = depth;
  st.SEGTIME = minutes;
  if (st.MAXDEPTH == 0) {
    st.MAXDEPTH = depth;
    st.DIVETIME = 0;
  } else if (depth > st.MAXDEPTH) {
    st.MAXDEPTH = depth;
  }
  st.DIVETIME += minutes;
  const double pamb = st.pamb(depth);
  const double pin2 = inspired(st.FN2, pamb, st.RQ);
  const double pihe = inspired(st.FHE, pamb, st.RQ);
  st.PINSPHE = pihe;
  for (int i = 0; i < kCompartments; ++i) {
    st.PN2[i] = haldane(st.PN2[i], pin2, st.KN2[i], minutes);
    st.PHE[i] = haldane(st.PHE[i], pihe, st.KHE[i], minutes);
    st.PSUM[i] = st.PN2[i] + st.PHE[i];
    st.AMIX[i] = weighted(st.AN2[i], st.AHE[i], st.PN2[i], st.PHE[i]);
    st.BMIX[i] = weighted(st.BN2[i], st.BHE[i], st.PN2[i], st.PHE[i]);
    st.PTOL[i] = tolerated_pressure(st.PSUM[i], st.AMIX[i], st.BMIX[i]);
    st.CEIL[i] = ceiling_depth(st.PTOL[i], st.PAIR, st.RHO, st.GACC);
    clamp_limits(st.CEIL[i], st.PTOL[i]);
  }
}

}  // namespace kelp::test
