// Test support for the risk estimates: dive states the model and screen
// tests share.
#pragma once

#include "risk/box_profile.hpp"
#include "risk/square_profile.hpp"
#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "tissue/kernel.hpp"

namespace kelp::test {

// Every compartment at 2.0 bar nitrogen and no helium, AMIX/BMIX those of
// nitrogen; 40 minutes of diving to 30 m, the last step 10 minutes, the
// latest ascent began at 20 minutes, now at the surface.
inline ProfileState loaded() {
  ProfileState st;
  program_start(st);
  for (int i = 0; i < kCompartments; ++i) {
    st.PN2[i] = 2.0;
    st.PHE[i] = 0.0;
    st.AMIX[i] = tissue::weighted(st.AN2[i], st.AHE[i], 2.0, 0.0);
    st.BMIX[i] = tissue::weighted(st.BN2[i], st.BHE[i], 2.0, 0.0);
  }
  st.MAXDEPTH = 30;
  st.DEPTH = 0;
  st.DIVETIME = 40;
  st.SEGTIME = 10;
  st.ASCSTART = 20;
  return st;
}

inline ProfileState box(double depth, double minutes) {
  ProfileState st;
  program_start(st);
  test::soak(st, depth, minutes);
  return st;
}

inline risk::BoxProfileEstimates estimates(const ProfileState& st) {
  return risk::box_profile_estimates(risk::square_profile(st), st.MAXDEPTH, st.AR);
}

}  // namespace kelp::test
