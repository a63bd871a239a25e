// The dive plan engine: a whole dive (or a series of repetitive dives) from
// levels, or the ascent from the live profile state, on a bottom gas with
// travel and deco gases switched automatically. Returns the segments of the
// run (descent, level, ascent, switch, stop), the totals (run time, TTS,
// oxygen accounts, gas per mix, cylinders) and warnings as values. Built on
// the tissue kernel and the oxygen accounts of the protocol; prints nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {

// MOD convention of the tables: (pO2 / fO2 - 1) x 10 m.
inline constexpr double kMetresPerBarMod = 10.0;
// Highest pO2 on a deco gas and on the bottom or travel gas, bar.
inline constexpr double kPo2MaxDeco = 1.6;
inline constexpr double kPo2MaxBottom = 1.4;
// Lowest pO2 that keeps a diver conscious, bar.
inline constexpr double kPo2MinHypoxic = 0.16;
// Deepest equivalent narcotic depth before a warning, m.
inline constexpr double kEndMax = 30.0;
// CNS clock before a warning, %.
inline constexpr double kCnsWarn = 80.0;
// The slower ascent rate (when set) holds over the last this many metres.
inline constexpr double kShallowZone = 6.0;

// A breathing mix by its three fractions. of() makes the nitrogen the rest;
// of_state() takes the profile state's mix as it is (the start-up air holds a
// trace of helium and its fractions need not add up to 1).
struct Mix {
  double fo2 = 0.21;
  double fhe = 0.0;
  double fn2 = 0.79;
  static Mix of(double fo2, double fhe) { return {fo2, fhe, 1.0 - fo2 - fhe}; }
  static Mix of_state(const ProfileState& st) { return {st.FO2, st.FHE, st.FN2}; }
  // "air", "O2", "EAN32" or "18/45" (percent O2 / He).
  std::string name() const;
  bool operator==(const Mix&) const = default;
};

// Reads a mix as typed: "O2/HE" in percent ("18/45"), a nitrox percentage
// ("32"), "air" or "O2" (either case). nullopt with a reason when unreadable.
struct MixParse {
  std::optional<Mix> mix;
  std::string error;
};
MixParse parse_mix(const std::string& text);

// MOD of a mix at pO2 po2 (bar), m: (po2 / fo2 - 1) x 10.
double mod(const Mix& m, double po2);
// The default switch depth: the deepest multiple of step not deeper than the
// MOD at po2.
double default_switch_depth(const Mix& m, double po2, double step);

enum class GasRole { Bottom, Travel, Deco };

// One gas of the plan. A deco gas is switched to on arrival at its switch
// depth on the way up; a travel gas is breathed from the surface down to its
// depth, where the diver changes to the bottom gas (and is a candidate on the
// way up like a deco gas). Unset depth: default_switch_depth() at 1.6 bar for
// deco gases and 1.4 bar for a travel gas.
struct PlanGas {
  Mix mix;
  GasRole role = GasRole::Deco;
  std::optional<double> switch_depth;  // m
};

// One level: go to depth and stay until the run time reaches runtime (min).
// The first level's time includes the descent from the surface.
struct Level {
  double depth = 0;    // m
  double runtime = 0;  // min, run time at the end of the level
};

// One dive of a series; surface_before is the surface interval before it (min,
// ignored for the first dive).
struct DiveLevels {
  double surface_before = 0;
  std::vector<Level> levels;
};

// A cylinder filled with mix: water volume and fill pressure.
struct Cylinder {
  Mix mix;
  double litres = 0;  // L
  double bar = 0;     // fill pressure, bar
};

// The decompression model the stops come from: Buehlmann with gradient
// factors, or the VPM-B bubble model (vpmb/, through plan/vpmb_side.hpp).
enum class Model { Buehlmann, Vpmb };

// Everything that shapes a plan besides the levels. The matrices, the
// environment (PAIR, RHO, GACC), RQ and the table-correction flag BSAFE always
// come from the ProfileState handed to the engine; plan_settings_from_state()
// fills the rest from it too.
struct PlanSettings {
  Model model = Model::Buehlmann;
  double descent_rate = 20.0;  // m/min; 0: the depth is reached at once, as D does
  double ascent_rate = 9.0;    // m/min
  std::optional<double> ascent_rate_shallow;  // m/min over the last kShallowZone metres
  double last_stop = 3.0;  // m
  double stop_step = 3.0;  // m between stops
  double gf_lo = 1.0, gf_hi = 1.0;  // fractions (0.3 = 30 %)
  double sac = 25.0;       // L/min at the surface, descent and levels
  double deco_sac = 25.0;  // L/min at the surface, ascent and stops
  std::vector<Cylinder> cylinders;
  // VPM-B: conservatism +0..+4 (radii N2 0.55 / He 0.45 micron times 1.00
  // to 1.35), or the critical radii given, micron.
  int conservatism = 0;
  std::optional<vpmb::Radii> vpm_radii;
};

// The settings as the live state holds them: AR, LS, GFLO/GFHI, SAC for both.
PlanSettings plan_settings_from_state(const ProfileState& st);

struct PlanInput {
  std::vector<DiveLevels> dives;  // for plan_from_state: levels that continue the live dive
  std::vector<PlanGas> gases;     // exactly one Bottom; travel and deco gases
  PlanSettings settings;
  // plan_from_levels: the compartments as the program starts them (N2 and He
  // of the start-up air times PAIR, no water vapour) instead of saturated with
  // the alveolar air at the surface.
  bool program_start_tissues = false;
  // plan_from_state with VPM-B: the crushing pressures of the live dive (kept
  // beside the profile state as the dive is walked). Unset: one jump from the
  // surface to MAXDEPTH against the present tensions stands for the descent.
  std::optional<vpmb::Walk> vpm_record;
};

enum class SegmentKind { Descent, Level, Ascent, Switch, Stop };
// "descent", "level", "ascent", "switch", "stop".
const char* kind_name(SegmentKind k);

struct Segment {
  SegmentKind kind = SegmentKind::Level;
  double depth = 0;     // m, at the end of the segment
  double duration = 0;  // min (0 for a switch: its minute counts to the stop after it)
  double runtime = 0;   // min, run time at the end of the segment
  Mix gas;              // breathed during the segment (after the change for a switch)
  double po2 = 0;       // bar, inspired pO2 at depth (no water vapour), the deepest point of the segment
  double end = 0;       // m, equivalent narcotic depth at depth (O2 and N2 narcotic)
  double ceiling = 0;   // m, deepest ceiling at the segment's end with the GF in force
};

struct GasUse {
  Mix mix;
  double litres = 0;  // at the surface
};

struct CylinderState {
  Cylinder cylinder;
  double used_litres = 0;
  double pressure_left = 0;  // bar
  double reserve = 0;        // bar: one third of the fill (rule of thirds)
  bool below_reserve = false;
};

enum class WarningCode { Po2High, Po2HighBottom, Hypoxic, EndDeep, CounterDiffusion, CnsHigh, CylinderReserve, NoDecoGas };

struct Warning {
  WarningCode code = WarningCode::Po2High;
  std::string text;  // one line, no leading blank
};

struct Totals {
  double runtime = 0;  // min
  double tts = 0;      // min, from leaving the last level to the surface
  double cns = 0;      // %, NOAA clock at the surface
  double otu = 0;
  std::vector<GasUse> gas;  // per mix, in the order first breathed
  std::vector<CylinderState> cylinders;
};

struct DivePlan {
  std::vector<Segment> segments;
  Totals totals;
  std::vector<Warning> warnings;
};

struct PlanResult {
  std::vector<DivePlan> dives;  // one per dive of the input
  std::string error;            // non-empty: nothing could be planned (what was wrong)
};

// A new dive (or series) from levels: the compartments start saturated with
// the alveolar air at PAIR (or as at program start, see PlanInput); matrices,
// environment, RQ and BSAFE from env. Oxygen accounts start at zero.
PlanResult plan_from_levels(const ProfileState& env, const PlanInput& in);

// The dive as the diver has walked it with D, A and E: tensions, DEPTH and the
// run time DIVETIME as they are, the oxygen accounts CNS and OTU carried on.
// The input's first dive (when given) holds further levels; then the ascent.
// A plan after program start and "D" to depth d for t minutes equals
// plan_from_levels() with the level d:t, descent_rate 0, the bottom gas
// Mix::of_state() and program_start_tissues.
PlanResult plan_from_state(const ProfileState& st, const PlanInput& in);

}  // namespace kelp::plan
