/*
 * Works out how long each compartment must stay at the present depth before the target stage is
 * tolerated, and applies the stop itself with the Haldane equation.
 */
#include "tissue/deco_stop.hpp"

#include <algorithm>
#include <cmath>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

namespace {

// Depth between two stages: the climb to the next stage takes this / AR, m.
constexpr quad kStageSpacing = 3.0Q;

}  // namespace

StopTimes required_stop_times(ProfileState& st, double target) {
  StopTimes r;
  r.inspired = inspired_at(st, st.pamb(st.DEPTH));
  st.PINSPHE = r.inspired.he;
  const double pi = r.inspired.sum();
  const double ptarget = st.pamb(target);
  for (int i = 0; i < kCompartments; ++i) {
    const double ps = st.PN2[i] + st.PHE[i];
    mix_coefficients(st, i);
    StopRow& row = r.row[i];
    row.kmix = mixed_rate(st, i);
    if (ps <= pi) {
      row.time = kNotOffgassing;
    } else {
      const double mval = tolerated_tension(ptarget, st.AMIX[i], st.BMIX[i]);
      // When the tolerated tension at the target is at or below the inspired pressure, the tension
      // can never fall to it and the log has no real value. Return with rows counting only the
      // compartments already done.
      if (mval <= pi) {
        r.unreachable = true;
        return r;
      }
      row.time = std::max(0.0, -std::log((mval - pi) / (ps - pi)) / row.kmix);
    }
    // Only a real wait gets the 3 m climb time added; 0 and 99 are kept as they are.
    if (!eq_q(row.time, 0) && !eq_q(row.time, q(kNotOffgassing)))
      row.time = dbl(q(row.time) + kStageSpacing / q(st.AR));
    r.rows = i + 1;
  }
  return r;
}

void hold_stop(ProfileState& st, InspiredPair pi) {
  for (int i = 0; i < kCompartments; ++i) {
    haldane_tensions(st, i, pi, st.SEGTIME);
    tolerated_limits(st, i, st.PSUM[i]);
  }
}

}  // namespace tissue

}  // namespace kelp
