/*
 * Holds the model's pressure conversions and its start-up and reset routines. Pressure and depth
 * convert through water density, gravity and surface pressure. program_start loads the ZH-L 16C
 * nitrogen and ZH-L 16A helium coefficients, keeps unscaled copies of the half-times and rate
 * constants, and then calls reset. reset puts back the mix, settings, oxygen accounts and
 * compartment loads, and restores the half-times and rate constants from those copies, so
 * program_start must run before it. zero_profile clears only the dive counters.
 */
#include "app/profile_state.hpp"

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "coeff/default_matrices.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

using tissue::kPaPerBar;

double ProfileState::bar_per_metre() const { return RHO * GACC / kPaPerBar; }
double ProfileState::pamb(double depth) const { return bar_per_metre() * depth + PAIR; }
// Inverse of pamb: depth_of(pamb(d)) gives d back.
double ProfileState::depth_of(double p) const { return (p - PAIR) * kPaPerBar / (RHO * GACC); }
double ProfileState::fsw_per_bar() const { return kPaPerBar * FTPERM / (RHO * GACC); }

void program_start(ProfileState& st) {
  st.N2LABEL = pad("ZH-L 16C", 10);
  st.HELABEL = pad("ZH-L 16A", 10);
  st.FTPERM = 3.28083;
  st.FSWUSN = 32.6336;
  for (int i = 0; i < kCompartments; ++i) {
    st.TAUN2[i] = coeff::kZhl16cN2.tau[i];
    st.AN2[i] = coeff::kZhl16cN2.a[i];
    st.BN2[i] = coeff::kZhl16cN2.b[i];
    st.TAUHE[i] = coeff::kZhl16aHe.tau[i];
    st.AHE[i] = coeff::kZhl16aHe.a[i];
    st.BHE[i] = coeff::kZhl16aHe.b[i];
    // Each compartment's rate constant comes from its half-time, so later scalings of TAU must
    // recompute K as well.
    st.KN2[i] = ln2_over(st.TAUN2[i]);
    st.KHE[i] = ln2_over(st.TAUHE[i]);
  }
  st.TAUN2SAVE = st.TAUN2;
  st.KN2SAVE = st.KN2;
  st.TAUHESAVE = st.TAUHE;
  st.KHESAVE = st.KHE;
  reset(st);
}

void reset(ProfileState& st) {
  // 1. mix, physiology, settings, environment
  st.FN2 = 0.7902;
  st.FO2 = 0.2095;
  st.FHE = 0.000005;
  st.SAC = 25;
  st.RQ = 1;
  st.VO2 = 0.25;
  st.PAIR = 1.013;
  st.BSAFE = 'N';
  st.LATFLAG = 'N';
  st.FIRSTSTOP = 3;
  st.LS = 3;
  st.PROGMODE = 'N';
  st.GFHI = 1;
  st.GFLO = 1;
  st.AR = 9;
  st.O2HT = 90;
  st.NUMSOL = "OFF ";
  st.RHO = 998.403;
  st.GACC = 9.80665;
  st.TEMPW = 20;
  // 2. oxygen accounts; the highest pO2 starts as air at the depth still held
  st.KCNSSUM = st.KCNSOT = st.PRT = st.KPOTSUM = st.KPOT = st.ESOT = 0;
  // DEPTH is not cleared here, so the starting highest pO2 is air at the depth the diver is at
  // now.
  st.PO2MAX = 0.2095 * (998.403 * 9.80665 / kPaPerBar * st.DEPTH + 1.013);
  // 3. undo W and TA scalings, keep the matrix last chosen
  st.TAUN2 = st.TAUN2SAVE;
  st.KN2 = st.KN2SAVE;
  st.TAUHE = st.TAUHESAVE;
  st.KHE = st.KHESAVE;
  // 4. compartments at surface saturation on air (no water-vapour correction)
  for (int i = 0; i < kCompartments; ++i) {
    st.CEIL[i] = 0;
    st.GFHIN2[i] = st.GFLON2[i] = st.GFHIHE[i] = st.GFLOHE[i] = 1.0;
    // Surface saturation on air: 0.7902 × 1.013 ≈ 0.8005 bar of nitrogen per compartment.
    st.PN2[i] = 0.7902 * 1.013;
    st.PHE[i] = 0.000005 * 1.013;
    st.PSUM[i] = st.PN2[i] + st.PHE[i];
    st.PTOL[i] = 0.58;
  }
}

// Leaves the mix, settings and compartment loads as they are.
void zero_profile(ProfileState& st) {
  st.DIVETIME = st.MAXDEPTH = st.DEPTH = st.SEGTIME = 0;
  st.OTU = st.CNS = 0;
  st.KCNSSUM = st.KCNSOT = st.KPOTSUM = st.KPOT = 0;
  st.ESOT = st.PRT = 0;
}

}  // namespace kelp
