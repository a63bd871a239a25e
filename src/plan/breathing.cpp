#include "plan/breathing.hpp"

#include <cmath>

#include "tissue/compartment_update.hpp"
#include "tissue/dive.hpp"
#include "tissue/kernel.hpp"

namespace kelp::plan {

void OpenCircuit::enter(ProfileState& w) const {
  w.FO2 = mix_.fo2;
  w.FHE = mix_.fhe;
  w.FN2 = mix_.fn2;
}

void OpenCircuit::stay(ProfileState& w, double minutes, StayKind kind) const {
  if (kind == StayKind::Level) {
    w.SEGTIME = minutes;
    tissue::dive_segment(w, w.BSAFE);
  } else {
    tissue::haldane_update(w, tissue::inspired_at(w, w.pamb(w.DEPTH)), minutes);
  }
}

// Schreiner: the inspired pressures change in a straight line with the depth.
void OpenCircuit::move(ProfileState& w, double from, double to, double speed) const {
  const double t = std::fabs(to - from) / speed;
  if (t <= 0) return;
  const double v = to < from ? speed : -speed;  // ascent rate, negative going down
  const tissue::InspiredPair pi0 = tissue::inspired_at(w, w.pamb(from));
  const tissue::InspiredPair rate{tissue::ascent_rate_of_inspired(w.FN2, w.RHO, w.GACC, v),
                                  tissue::ascent_rate_of_inspired(w.FHE, w.RHO, w.GACC, v)};
  tissue::schreiner_update(w, pi0, rate, t);
}

}  // namespace kelp::plan
