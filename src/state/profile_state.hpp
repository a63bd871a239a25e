// ProfileState: everything the model remembers between two commands — the
// 16-compartment N2/He tissue state, the active coefficient matrices, the
// breathing mix, the profile position, environment, physiology, settings and
// the oxygen exposure. The bottom of the model: it includes only base/. One
// instance lives in the session and is handed to every kernel by reference.
// program_start() and reset() give the start-up values.
#pragma once

#include <string>

#include "base/compartments.hpp"
#include "state/water.hpp"

namespace kelp {

// Which extra prognoses follow an ascent: none, the gradient-factor variants,
// or the VGM prognosis (per-compartment gradient factors of the matrix).
enum class ProgMode { None, GradientFactors, Vgm };
// The letter the screens show for it: N, S or V.
char progmode_letter(ProgMode m);

// Start-up values of the mix, the environment and the settings.
namespace startup {
inline constexpr double kFO2 = 0.2095;
inline constexpr double kFHE = 0.000005;  // not 0: keeps the tension weights defined
inline constexpr double kFN2 = 0.7902;
inline constexpr double kPAIR = 1.013;         // bar
inline constexpr double kRHO = kReferenceDensity;  // kg/m**3
inline constexpr double kGACC = kStandardGravity;  // m/s**2
inline constexpr double kTEMPW = 20.0;         // Celsius
inline constexpr double kSAC = 25.0;           // L/min
inline constexpr double kRQ = 1.0;
inline constexpr double kVO2 = 0.25;           // L/min
inline constexpr double kO2HT = 90.0;          // min
inline constexpr double kAR = 9.0;             // m/min
inline constexpr double kLS = 3.0;             // m
inline constexpr double kFIRSTSTOP = 3.0;      // m
inline constexpr double kPTOL = 0.58;          // bar, tolerated pressure shown before the first step
inline constexpr double kFTPERM = 3.28083;     // feet per metre
inline constexpr double kFSWUSN = 32.6336;     // fsw per bar at the U.S. Navy standard density
}  // namespace startup

struct ProfileState {
  // --- compartment state (bar unless noted) ---
  CompArray PN2{};   // N2 tension
  CompArray PHE{};   // He tension
  CompArray PSUM{};  // PN2 + PHE
  CompArray PTOL{};  // tolerated ambient pressure ("Putol")
  CompArray CEIL{};  // ceiling depth, m
  CompArray AMIX{};  // a weighted by the two tensions
  CompArray BMIX{};  // b weighted likewise
  double PHEOLD = 0;  // He tension of the compartment being updated, before its update

  // --- active coefficient matrices ---
  CompArray TAUN2{}, TAUHE{};  // half-times, min
  CompArray KN2{}, KHE{};      // rate constants ln 2 / half-time, 1/min
  CompArray AN2{}, BN2{}, AHE{}, BHE{};
  CompArray TAUN2SAVE{}, KN2SAVE{}, TAUHESAVE{}, KHESAVE{};  // of the selected matrices, unscaled
  std::string N2LABEL, HELABEL;                              // ten characters, blank-padded
  CompArray GFHIN2{}, GFLON2{}, GFHIHE{}, GFLOHE{};          // per-compartment gradient factors

  // --- breathing mix (fractions) ---
  double FO2 = startup::kFO2;
  double FHE = startup::kFHE;
  double FN2 = startup::kFN2;

  // --- profile position ---
  double DEPTH = 0;      // m
  double SEGTIME = 0;    // duration of the last profile step, min
  double DIVETIME = 0;   // accumulated dive time, min
  double MAXDEPTH = 0;   // m; 0 = no dive under way
  double FIRSTSTOP = startup::kFIRSTSTOP;  // first stop of the last deco prognosis, m
  double PINSPHE = 0;    // inspired He pressure of the last compartment computation, bar
  double GFSTOP = 0;     // gradient factor of the last prognosis stop
  double GFSLOPE = 0;    // gradient-factor slope of the last prognosis, 1/m

  // --- environment ---
  double PAIR = startup::kPAIR;    // surface air pressure, bar
  double RHO = startup::kRHO;      // water density, kg/m**3
  double GACC = startup::kGACC;    // gravitational acceleration, m/s**2
  double TEMPW = startup::kTEMPW;  // water temperature, Celsius
  double FTPERM = 0;       // feet per metre (program start)
  double FSWUSN = 0;       // fsw per bar at the U.S. Navy standard density (program start)

  // --- physiology ---
  double SAC = startup::kSAC;    // surface respiratory minute volume, L/min
  double RQ = startup::kRQ;      // respiratory quotient
  double VO2 = startup::kVO2;    // oxygen consumption, L/min
  double O2HT = startup::kO2HT;  // half-time of the CNS clock decay at the surface, min

  // --- settings and flags ---
  double AR = startup::kAR;  // ascent rate, m/min
  double LS = startup::kLS;  // last stop, m
  double GFHI = 1.0, GFLO = 1.0;
  bool BSAFE = false;                 // Buehlmann table correction in force (shown as Y / N)
  ProgMode PROGMODE = ProgMode::None;  // extra prognoses after an ascent
  bool NUMSOL = false;                // numerical prognosis after an ascent (shown as "ON  " / "OFF ")
  bool LATFLAG = false;               // latency switch

  // --- oxygen exposure (kept by the protocol writer) ---
  double CNS = 0;      // NOAA %CNS
  double OTU = 0;
  double KCNSOT = 0;   // K value CNS oxygen toxicity = KCNSSUM^2
  double KPOT = 0;     // K value pulmonary oxygen toxicity = KPOTSUM^2
  double PRT = 0;      // pressure-root-time index
  double ESOT = 0;
  double PO2MAX = 0;   // highest inspired pO2, bar
  double KCNSSUM = 0, KPOTSUM = 0;
  double ASCSTART = 0;  // DIVETIME at the start of the latest ascent, min

  // Derived quantities.
  double bar_per_metre() const;        // RHO * GACC / 100000
  double pamb(double depth) const;     // ambient pressure at a depth, bar
  double depth_of(double p) const;     // depth of an absolute pressure, m
  double fsw_per_bar() const;          // 100000 * FTPERM / (RHO * GACC)
};

// Program start: matrix labels, conversion factors, the default matrices with
// their rate constants (binary128) and saved copies; then reset().
void program_start(ProfileState& st);

// Reset to the start-up values (program start and CLR), in the order:
// mix/physiology/settings/environment, oxygen accounts, saved half-times back,
// compartments to surface saturation on air. Matrices and labels stay.
void reset(ProfileState& st);

// Zeroes the profile position and the oxygen accounts after a reset.
void zero_profile(ProfileState& st);

}  // namespace kelp
