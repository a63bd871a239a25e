/*
 * Gives the state its pressure and depth conversions and its start-up values. program_start loads
 * the default ZH-L16 matrices, their rate constants and saved copies, and only then calls reset,
 * which copies those saved arrays back. reset restores mix, settings, environment, oxygen accounts
 * and surface-saturated compartments, but keeps the matrices and labels. zero_profile clears the
 * dive position and oxygen accounts.
 */
#include "state/profile_state.hpp"

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "state/default_matrices.hpp"

namespace kelp {

char progmode_letter(ProgMode m) {
  switch (m) {
    case ProgMode::GradientFactors: return 'S';
    case ProgMode::Vgm: return 'V';
    case ProgMode::None: break;
  }
  // A value outside the three cases also gives 'N'.
  return 'N';
}

double ProfileState::bar_per_metre() const { return RHO * GACC / kPaPerBar; }
// With RHO 1000 and GACC 9.81, this gives 0.0981 bar per metre, so pamb(10) is 0.981 plus PAIR.
double ProfileState::pamb(double depth) const { return bar_per_metre() * depth + PAIR; }
// This is the inverse of pamb, so depth_of(PAIR) is 0 and pressures below PAIR give negative
// depths.
double ProfileState::depth_of(double p) const { return (p - PAIR) * kPaPerBar / (RHO * GACC); }
double ProfileState::fsw_per_bar() const { return kPaPerBar * FTPERM / (RHO * GACC); }

namespace {
// Width of the matrix labels N2LABEL and HELABEL.
constexpr int kLabelWidth = 10;
}  // namespace

void program_start(ProfileState& st) {
  st.N2LABEL = pad("ZH-L 16C", kLabelWidth);
  st.HELABEL = pad("ZH-L 16A", kLabelWidth);
  st.FTPERM = startup::kFTPERM;
  st.FSWUSN = startup::kFSWUSN;
  for (int i = 0; i < kCompartments; ++i) {
    st.TAUN2[i] = coeff::kZhl16cN2.tau[i];
    st.AN2[i] = coeff::kZhl16cN2.a[i];
    st.BN2[i] = coeff::kZhl16cN2.b[i];
    st.TAUHE[i] = coeff::kZhl16aHe.tau[i];
    st.AHE[i] = coeff::kZhl16aHe.a[i];
    st.BHE[i] = coeff::kZhl16aHe.b[i];
    st.KN2[i] = ln2_over(st.TAUN2[i]);
    st.KHE[i] = ln2_over(st.TAUHE[i]);
  }
  // The copies are taken from the unscaled default matrices, so later reset calls restore these
  // values.
  st.TAUN2SAVE = st.TAUN2;
  st.KN2SAVE = st.KN2;
  st.TAUHESAVE = st.TAUHE;
  st.KHESAVE = st.KHE;
  reset(st);
}

void reset(ProfileState& st) {
  using namespace startup;
  // 1. mix, physiology, settings, environment
  st.FN2 = kFN2;
  st.FO2 = kFO2;
  st.FHE = kFHE;
  st.SAC = kSAC;
  st.RQ = kRQ;
  st.VO2 = kVO2;
  st.PAIR = kPAIR;
  st.BSAFE = false;
  st.LATFLAG = false;
  st.FIRSTSTOP = kFIRSTSTOP;
  st.LS = kLS;
  st.PROGMODE = ProgMode::None;
  st.GFHI = 1;
  st.GFLO = 1;
  st.AR = kAR;
  st.O2HT = kO2HT;
  st.NUMSOL = false;
  st.RHO = kRHO;
  st.GACC = kGACC;
  st.TEMPW = kTEMPW;
  // 2. oxygen accounts; the highest pO2 starts as air at the depth still held
  st.KCNSSUM = st.KCNSOT = st.PRT = st.KPOTSUM = st.KPOT = st.ESOT = 0;
  // The start-up fraction, density and gravity are used here together with the DEPTH that reset
  // itself leaves unchanged.
  st.PO2MAX = kFO2 * (kRHO * kGACC / kPaPerBar * st.DEPTH + kPAIR);
  // 3. undo W and TA scalings, keep the matrix last chosen
  st.TAUN2 = st.TAUN2SAVE;
  st.KN2 = st.KN2SAVE;
  st.TAUHE = st.TAUHESAVE;
  st.KHE = st.KHESAVE;
  // 4. compartments at surface saturation on air (no water-vapour correction)
  for (int i = 0; i < kCompartments; ++i) {
    st.CEIL[i] = 0;
    st.GFHIN2[i] = st.GFLON2[i] = st.GFHIHE[i] = st.GFLOHE[i] = 1.0;
    // Tensions use the start-up fractions and PAIR, matching the mix that step 1 just restored.
    st.PN2[i] = kFN2 * kPAIR;
    st.PHE[i] = kFHE * kPAIR;
    st.PSUM[i] = st.PN2[i] + st.PHE[i];
    st.PTOL[i] = kPTOL;
  }
}

void zero_profile(ProfileState& st) {
  // Zeroing MAXDEPTH marks that no dive is under way.
  st.DIVETIME = st.MAXDEPTH = st.DEPTH = st.SEGTIME = 0;
  st.OTU = st.CNS = 0;
  st.KCNSSUM = st.KCNSOT = st.KPOTSUM = st.KPOT = 0;
  st.ESOT = st.PRT = 0;
}

}  // namespace kelp
