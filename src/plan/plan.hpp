// The dive plan engine: a whole dive (or a series of repetitive dives) from
// levels, or the ascent from the live profile state, on a bottom gas with
// travel and deco gases switched automatically, with the stops of Buehlmann
// ZH-L16 with gradient factors or of VPM-B. Returns the segments of the run,
// the totals (run time, TTS, oxygen accounts, gas per mix, cylinders) and
// warnings as values, with the settings it was made with. Prints nothing.
// This is the library's front door: a second front end needs only this
// header (and plan/summary.hpp for a one-line summary).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/status.hpp"
#include "dive/gas.hpp"
#include "dive/mix.hpp"
#include "dive/rules.hpp"
#include "dive/segment.hpp"
#include "plan/environment.hpp"
#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {

// The words of a dive, shared with the VPM-B model and the front ends.
using dive::default_switch_depth;
using dive::Gas;
using dive::GasRole;
using dive::kind_name;
using dive::kPo2MaxBottom;
using dive::kPo2MaxDeco;
using dive::Mix;
using dive::MixParse;
using dive::mod;
using dive::parse_mix;
using dive::Segment;
using dive::SegmentKind;

// The breathing mix of a profile state, as it is (the start-up air holds a
// trace of helium and its fractions need not add up to 1).
inline Mix mix_of(const ProfileState& st) { return {st.FO2, st.FHE, st.FN2}; }

// Lowest pO2 that keeps a diver conscious, bar.
inline constexpr double kPo2MinHypoxic = 0.16;
// Depths in the units they were typed in, for a refusal: metres per unit
// and the unit's name.
struct DepthUnit {
  double metres = 1;
  const char* name = "m";
};

// Why a travel, deco or bailout gas cannot be breathed at its own switch
// depth, where it is first breathed on the way up: hypoxic there (pO2 below
// kPo2MinHypoxic at the pressure of the water), or deeper than its MOD at
// the highest pO2 of its role (dive::po2_limit_of; the MOD of the tables, as
// the default switch depths have it): "EAN50 cannot be breathed at its
// switch depth 30 m: deeper than its MOD 22 m at 1.6 bar". Empty when it
// can be, and for a bottom gas or a diluent. A plan refuses such a gas.
std::string switch_depth_refusal(const Gas& g, double stop_step, const Environment& env, const DepthUnit& unit = {});

// Deepest equivalent narcotic depth before a warning, m.
inline constexpr double kEndMax = 30.0;
// CNS clock before a warning, %.
inline constexpr double kCnsWarn = 80.0;
// Longest dive time a plan starts from or reaches, min (a week).
inline constexpr double kLongestRunTime = 7 * 24 * 60;

// One level: go to depth and stay until the run time reaches runtime (min).
// The first level's time includes the descent from the surface.
struct Level {
  double depth = 0;    // m
  double runtime = 0;  // min, run time at the end of the level
  std::optional<Mix> gas = {};  // breathed at the level; unset: the bottom gas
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
// factors, or the VPM-B bubble model.
enum class Model { Buehlmann, Vpmb };

// A closed-circuit rebreather: the loop holds the oxygen at a setpoint, the
// diluent (the plan's gas of role Diluent) supplies the inert gas.
struct Setpoints {
  double low = 0.7;           // bar, from the surface down to switch_depth
  double high = 1.3;          // bar, below switch_depth and for the rest of the dive
  double switch_depth = 10;   // m; 0: high from the start (one setpoint: low = high)
  std::optional<double> deco = {};  // bar, from deco_depth on the way up
  double deco_depth = 0;      // m
};

// How the cylinders of a bailout are judged: only that the gas is there, or
// with a third kept in reserve.
enum class BailoutReserve { None, Thirds };

struct Rebreather {
  Setpoints setpoints;
  double o2_rate = 0.8;      // L/min of oxygen the diver's metabolism takes from the loop
  double loop_volume = 6.0;  // L: diluent added for each bar of ambient pressure on the way down
  // The open-circuit ascent when the loop fails (gases of role Bailout).
  std::optional<double> bailout_gf_lo, bailout_gf_hi;  // unset: the plan's
  std::optional<double> bailout_sac;                   // L/min; unset: twice the plan's SAC
  double problem_time = 1.0;  // min at the depth where the loop fails, the switch minute included
  BailoutReserve reserve = BailoutReserve::None;
};

// Everything that shapes a plan besides the levels, the gases and the
// environment. plan_settings_from_state() takes them from the live state.
struct PlanSettings {
  Model model = Model::Buehlmann;
  double descent_rate = 20.0;  // m/min; 0: the depth is reached at once, as D does
  double ascent_rate = 9.0;    // m/min
  std::optional<double> ascent_rate_shallow;  // m/min over the last dive::kShallowZone metres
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
  // Set: the dive is breathed on a rebreather's loop, with an open-circuit
  // bailout planned from its worst point.
  std::optional<Rebreather> ccr;

  dive::AscentRates ascent_rates() const { return {ascent_rate, ascent_rate_shallow}; }
  // Where the loop takes the deco setpoint on the way up: its own depth, or
  // the last stop when that is deeper (no stop is made above the last stop).
  double deco_setpoint_depth() const { return ccr ? std::max(ccr->setpoints.deco_depth, last_stop) : 0.0; }
};

// The settings as the live state holds them: AR, LS, GFLO/GFHI, SAC for both.
PlanSettings plan_settings_from_state(const ProfileState& st);

struct PlanInput {
  std::vector<DiveLevels> dives;  // for plan_from_state: levels that continue the live dive
  std::vector<Gas> gases;         // exactly one Bottom; travel and deco gases
  PlanSettings settings;
  // plan_from_levels: the compartments as the program starts them (N2 and He
  // of the start-up air times the air pressure, no water vapour) instead of
  // saturated with the alveolar air at the surface.
  bool program_start_tissues = false;
  // plan_from_state with VPM-B: the crushing pressures of the live dive (kept
  // beside the profile state as the dive is walked). Unset: one jump from the
  // surface to MAXDEPTH against the present tensions stands for the descent.
  std::optional<vpmb::Walk> vpm_record;
  // plan_from_state with VPM-B: the bubble model's own diver (its tensions in
  // its units and water vapour, and its radii). Unset: taken from the profile
  // state's compartments.
  std::optional<vpmb::Diver> vpm_diver;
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
  // Litres at the surface the plan needs beyond what the cylinder holds
  // (0 when it does not run empty; pressure_left is then negative).
  double short_litres() const { return pressure_left < 0 ? -pressure_left * cylinder.litres : 0; }
};

enum class WarningCode {
  Po2High, Po2HighBottom, Hypoxic, EndDeep, CounterDiffusion, CnsHigh, CylinderReserve, NoDecoGas,
  DensityHigh,     // gas density above 5.2 g/L
  LevelLate,       // the stops on the way to a level end after its run time
  GasUnused,       // a deco or travel gas the plan never breathes
  CylinderUnused,  // a cylinder of a mix the plan does not breathe
  AboveFirstStop,  // a live diver already above the model's first stop
  GasShort,        // a cylinder holds less than the plan or its bailout needs
};
// "po2_high", "density_high", ... for files.
const char* warning_name(WarningCode c);

// A warning: its code, one line of text (no leading blank) and the numbers
// behind it, where they apply.
struct Warning {
  WarningCode code = WarningCode::Po2High;
  std::string text;
  std::optional<double> depth = {};  // m, where it happens
  std::optional<Mix> gas = {};       // the gas it is about
  std::optional<double> value = {};  // the figure found (pO2 bar, END m, CNS %, bar left, ICD level)
  std::optional<double> limit = {};  // the limit it passes
};

struct Totals {
  double runtime = 0;  // min
  double tts = 0;      // min, from leaving the last level to the surface
  double cns = 0;      // %, NOAA clock at the surface
  double otu = 0;
  std::vector<GasUse> gas;  // per mix, in the order first breathed
  std::vector<CylinderState> cylinders;
};

// The open-circuit ascent of a rebreather dive from its worst point: the
// moment before an ascent (the end of a level) from which the bailout takes
// longest. Its run times count from the start of the dive.
struct BailoutPlan {
  std::vector<Segment> segments;  // the problem time at depth, then the ascent
  Totals totals;                  // runtime: at surfacing; tts: from the end of the problem time
  std::vector<Warning> warnings;
  double from_runtime = 0;  // min: when the loop fails
  double from_depth = 0;    // m
};

struct DivePlan {
  std::vector<Segment> segments;
  Totals totals;
  std::vector<Warning> warnings;
  std::optional<BailoutPlan> bailout;  // a rebreather dive's bailout
  double start_depth = 0;     // m: 0 for a dive from the surface, the diver's depth for a live plan
  double start_runtime = 0;   // min: run time where the plan starts
  double surface_before = 0;  // min, the surface interval before this dive (0 for the first)
};

// A rebreather dive's bailout as a dive of its own: its rows, totals and
// warnings, starting where the loop fails (for tables, files and variants).
DivePlan as_dive(const BailoutPlan& b, double surface_before = 0);

// A VPM-B schedule the bubble model refused, and what it found there, so
// that a front end can name the setting that helps (in its own words: an
// option, a command) and try a value of it.
struct VpmRefusal {
  vpmb::Refusal why = vpmb::Refusal::None;
  double stop = 0;       // m: the first stop of the grid below the decompression zone, or the stop that never clears
  double next = 0;       // m: the stop it could not clear for (0: the surface)
  bool bailout = false;  // in the ascent of a rebreather's bailout
};
// The setting that may let a refused schedule be made: a finer stop grid
// (the first stop fell below the decompression zone, or a stop never clears
// for the next one), a shallower last stop (the last stop never clears for
// the surface).
enum class Remedy { None, StopStep, LastStop };
Remedy remedy_of(const VpmRefusal& r);

struct PlanResult {
  std::vector<DivePlan> dives;  // one per dive of the input
  Status status;                // not ok: nothing could be planned (what was wrong)
  std::optional<VpmRefusal> vpm_refusal;  // why, when the bubble model refused a schedule
  // What the plan was made with.
  PlanSettings settings;
  std::vector<Gas> gases;
  double water_density = 0;  // kg/m**3
  double air_pressure = 0;   // bar
  bool ok() const { return status.ok(); }
};

// A new dive (or series) from levels: the compartments start saturated with
// the alveolar air at the air pressure (or as at program start, see
// PlanInput); oxygen accounts start at zero.
PlanResult plan_from_levels(const Environment& env, const PlanInput& in);

// The dive as the diver has walked it with D, A and E: tensions, DEPTH and the
// run time DIVETIME as they are, the oxygen accounts CNS and OTU carried on;
// matrices and environment of the same state. The input's first dive (when
// given) holds further levels; then the ascent. A plan after program start and
// "D" to depth d for t minutes equals plan_from_levels() with the level d:t,
// descent_rate 0, the bottom gas of the state and program_start_tissues.
PlanResult plan_from_state(const ProfileState& st, const PlanInput& in);

}  // namespace kelp::plan
