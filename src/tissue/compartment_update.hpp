// Compartment updates of the live profile state: the inspired pressures of a
// mix at an ambient pressure, the Haldane update of one compartment, the
// Schreiner update of an ascent, and the mixed-gas limits (AMIX, BMIX, PTOL,
// CEIL) that follow them. Built on the pure kernel; prints nothing and never
// touches anything but the compartment fields and PHEOLD.
#pragma once

#include "state/profile_state.hpp"

namespace kelp::tissue {

// Inspired (alveolar) N2 and He pressures, bar.
struct InspiredPair {
  double n2 = 0;
  double he = 0;
  double sum() const { return n2 + he; }
};

// The alveolar pressures of the current mix at ambient pressure pamb.
InspiredPair inspired_at(const ProfileState& st, double pamb);

// AMIX(i) and BMIX(i) from the present tensions of compartment i (index 0 = 1).
void mix_coefficients(ProfileState& st, int i);

// KMIX of compartment i: the rate constants weighted by the present tensions.
double mixed_rate(const ProfileState& st, int i);

// PTOL(i) = (x - AMIX(i)) * BMIX(i) and CEIL(i) its depth, both clamped at 0,
// with the AMIX and BMIX held in the state.
void tolerated_limits(ProfileState& st, int i, double x);

// Constant inspired pressures for t minutes (Haldane) on compartment i:
// PHEOLD, PN2, PHE, PSUM.
void haldane_tensions(ProfileState& st, int i, InspiredPair pi, double t);

// A stay of t minutes at constant inspired pressures: every compartment's
// tensions, then AMIX, BMIX, PTOL and CEIL from them.
void haldane_update(ProfileState& st, InspiredPair pi, double t);

// An ascent of t minutes with inspired pressures starting at pi0 and changing
// at rate bar/min (Schreiner): tensions and limits of every compartment.
void schreiner_update(ProfileState& st, InspiredPair pi0, InspiredPair rate, double t);

}  // namespace kelp::tissue
