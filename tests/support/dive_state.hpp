// Test support: brings a ProfileState to the state after a constant-depth
// step on the current mix, with the dive bookkeeping of the dive step and the
// kernel's compartment update, without protocol or printing, so that
// prognosis, table and risk tests can start from a known dive.
#pragma once

#include "state/profile_state.hpp"
#include "tissue/dive.hpp"

namespace kelp::test {

inline void soak(ProfileState& st, double depth, double minutes) {
  st.DEPTH = depth;
  st.SEGTIME = minutes;
  if (st.MAXDEPTH == 0) {
    st.MAXDEPTH = depth;
    st.DIVETIME = 0;
  } else if (depth > st.MAXDEPTH) {
    st.MAXDEPTH = depth;
  }
  st.DIVETIME += minutes;
  tissue::dive_segment(st, false);
}

}  // namespace kelp::test
