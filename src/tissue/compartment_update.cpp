/*
 * Moves the compartments of the live state and recomputes their limits. inspired_at turns the mix
 * into alveolar pressures, and haldane_update or schreiner_update advance each compartment's N2
 * and He tensions. After each compartment, limits_from_tensions derives PSUM, then AMIX and BMIX
 * from the new tensions, then PTOL and CEIL. That order matters because tolerated_limits reads the
 * AMIX and BMIX that mix_coefficients has just written.
 */
#include "tissue/compartment_update.hpp"

#include "tissue/kernel.hpp"

namespace kelp::tissue {

namespace {

// PSUM, then AMIX, BMIX, PTOL and CEIL from the new tensions.
void limits_from_tensions(ProfileState& st, int i) {
  st.PSUM[i] = st.PN2[i] + st.PHE[i];
  mix_coefficients(st, i);
  tolerated_limits(st, i, st.PSUM[i]);
}

}  // namespace

InspiredPair inspired_at(const ProfileState& st, double pamb) {
  return {inspired(st.FN2, pamb, st.RQ), inspired(st.FHE, pamb, st.RQ)};
}

void mix_coefficients(ProfileState& st, int i) {
  st.AMIX[i] = weighted(st.AN2[i], st.AHE[i], st.PN2[i], st.PHE[i]);
  st.BMIX[i] = weighted(st.BN2[i], st.BHE[i], st.PN2[i], st.PHE[i]);
}

double mixed_rate(const ProfileState& st, int i) { return weighted(st.KN2[i], st.KHE[i], st.PN2[i], st.PHE[i]); }

void tolerated_limits(ProfileState& st, int i, double x) {
  st.PTOL[i] = tolerated_pressure(x, st.AMIX[i], st.BMIX[i]);
  st.CEIL[i] = ceiling_depth(st.PTOL[i], st.PAIR, st.RHO, st.GACC);
  clamp_limits(st.CEIL[i], st.PTOL[i]);
}

void haldane_tensions(ProfileState& st, int i, InspiredPair pi, double t) {
  st.PN2[i] = haldane(st.PN2[i], pi.n2, st.KN2[i], t);
  // PHEOLD holds one value that each compartment overwrites, so after a full loop it keeps the
  // pre-update He tension of the last compartment.
  st.PHEOLD = st.PHE[i];
  st.PHE[i] = haldane(st.PHE[i], pi.he, st.KHE[i], t);
  st.PSUM[i] = st.PN2[i] + st.PHE[i];
}

void haldane_update(ProfileState& st, InspiredPair pi, double t) {
  for (int i = 0; i < kCompartments; ++i) {
    haldane_tensions(st, i, pi, t);
    limits_from_tensions(st, i);
  }
}

void schreiner_update(ProfileState& st, InspiredPair pi0, InspiredPair rate, double t) {
  for (int i = 0; i < kCompartments; ++i) {
    st.PN2[i] = schreiner(st.PN2[i], pi0.n2, rate.n2, st.KN2[i], t);
    st.PHEOLD = st.PHE[i];
    st.PHE[i] = schreiner(st.PHE[i], pi0.he, rate.he, st.KHE[i], t);
    limits_from_tensions(st, i);
  }
}

}  // namespace kelp::tissue
