/*
 * Advances every compartment by one dive step; with bsafe the tensions follow the table-corrected
 * pressures, while the returned display pressures stay those of the true depth.
 */
#include "tissue/dive.hpp"

#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

SegmentPressures dive_segment(ProfileState& st, bool bsafe) {
  SegmentPressures shown;
  shown.pamb = st.pamb(st.DEPTH);
  shown.inspired = inspired_at(st, shown.pamb);
  InspiredPair used = shown.inspired;
  if (bsafe) used = inspired_at(st, table_corrected_pamb(st.DEPTH, st.RHO, st.GACC, st.PAIR));
  st.PINSPHE = used.he;
  haldane_update(st, used, st.SEGTIME);
  return shown;
}

}  // namespace tissue

}  // namespace kelp
