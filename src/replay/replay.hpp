// The replay of a recorded dive through the tissue model: the compartments
// walked from sample to sample (Schreiner between samples on the recorded
// mixes, the loop's oxygen where a setpoint is recorded), and what a diver or
// a researcher wants to know of the dive afterwards: the ceiling at chosen
// gradient factors and every interval spent above it, the gradient percent of
// the leading compartment at every sample (GF99) and its highest value, the
// surface gradient on leaving the water, the oxygen clock (CNS, OTU of the
// protocol's accounts), desaturation and time to fly, and the risk estimators
// that apply to one dive. Plain values in and out; prints nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/recorded.hpp"
#include "risk/box_profile.hpp"
#include "risk/pdcs.hpp"
#include "risk/risk_estimators.hpp"
#include "state/profile_state.hpp"

namespace kelp::replay {

// Where neither the file nor the user says: salt water and the standard
// atmosphere.
inline constexpr double kSaltWater = 1030.0;     // kg/m**3
inline constexpr double kEn13319Water = 1020.0;  // kg/m**3, the density dive computers are tested with
inline constexpr double kStandardAirPressure = 1.01325;  // bar
// The air pressures and waters a dive is made in, from a mountain lake to
// the saltiest sea: what the options of `kelp plan` and `kelp log` take and
// what a recorded file may say.
inline constexpr double kMinAirPressure = 0.5, kMaxAirPressure = 1.2;        // bar
inline constexpr double kMinWaterDensity = 950.0, kMaxWaterDensity = 1100.0;  // kg/m**3
// A recorded sample lies within these: deeper than any dive made, even in a
// chamber, or longer than a week is no recording of a dive.
inline constexpr double kMaxRecordedDepth = 1000.0;     // m
inline constexpr double kMaxRecordedTime = 7 * 24 * 3600.0;  // s

struct Settings {
  double gf_lo = 1.0, gf_hi = 1.0;  // fractions
  // Given by the user: these win over what the file records.
  std::optional<double> water_density;  // kg/m**3
  std::optional<double> air_pressure;   // bar
  // Keep every compartment's saturation at every sample (for the heat map).
  bool keep_saturation = false;
};

struct SampleResult {
  double time_min = 0;
  double depth_m = 0;
  plan::Mix gas;            // breathed from this sample on (the diluent on the loop)
  double setpoint = 0;      // bar, 0 on open circuit
  double ceiling_m = 0;     // at the gradient factor in force at the diver's depth, at least 0
  double gf99_percent = 0;  // of the leading compartment, at least 0
  int leading = 0;          // compartment 1..16 with the highest gradient percent
};

// An interval above the ceiling. Its ends are where the diver crossed the
// ceiling, interpolated between the samples on either side (the dive's first
// or last sample when it starts or ends above the ceiling).
struct CeilingViolation {
  double start_min = 0;
  double end_min = 0;
  double max_excess_m = 0;  // deepest ceiling above the diver, m
};

struct RiskResult {
  risk::RiskEstimates estimators{};  // EOD, EOD2, OTF, VKT I and II (present tensions)
  risk::PdcsEstimates pdcs{};        // square profile, on the gas breathed at the deepest point
  std::optional<risk::BoxProfileEstimates> box;  // air dives only
};

struct DiveAnalysis {
  std::string name, datetime;
  std::vector<plan::Mix> gases;  // every gas breathed (or used as diluent), in order of first use
  bool closed_circuit = false;   // a setpoint was recorded
  double water_density = 0;      // kg/m**3 used
  double air_pressure = 0;       // bar used
  std::optional<double> surface_interval;  // min, carried from the dive before
  double max_depth_m = 0;
  double duration_min = 0;
  std::vector<CeilingViolation> violations;
  double time_above_ceiling_min = 0;
  double max_gf99_percent = 0;
  double max_gf99_at_min = 0;
  int max_gf99_compartment = 0;
  // Against the surface pressure on leaving the water: at the first sample at
  // 0 m after the deepest point, else at the last sample.
  double surface_gf_percent = 0;
  int surface_gf_compartment = 0;
  double surfaced_at_min = 0;
  double cns_percent = 0;
  double otu = 0;
  double desaturation_min = 0;    // the longest compartment, as O computes it
  double time_to_fly_min = 0;
  std::optional<RiskResult> risk;  // dives deeper than 6 m and longer than 5 min
  std::vector<SampleResult> samples;
  // With Settings::keep_saturation, per sample: each compartment's total
  // tension as a percent of the tension it tolerates at the diver's ambient
  // pressure (the heat map's figure).
  std::vector<CompArray> saturation;
  ProfileState end;                // the compartments, position and accounts at the last sample
};

// The start of a dive for a rested diver: compartments saturated with the
// alveolar start-up air at PAIR, profile and oxygen accounts zero.
void rest(ProfileState& st);

// Walks one dive from the compartments and accounts in `walk` (with its
// matrices, RQ, PAIR and RHO as the caller set them) and leaves the walked
// state there. The samples must be valid (see validate()).
DiveAnalysis analyse_dive(ProfileState& walk, const RecordedDive& dive, const Settings& s);

// Every dive of the log from a rested diver, each repetitive dive after the
// surface interval (on air) from the dive before. env gives the matrices and
// RQ; the water and air pressure of each dive are the user's, else the
// file's, else salt water and 1.01325 bar.
std::vector<DiveAnalysis> analyse_log(const ProfileState& env, const RecordedLog& log, const Settings& s);

// What is wrong with a dive's samples, or empty: no samples, a time or depth
// that is not a number or out of its range, a time that goes backwards, a
// gas index out of range, a surface pressure or water out of their ranges.
// `where` receives the index of the offending sample (the number of samples
// for the surface pressure and the water).
std::string validate(const RecordedDive& dive, std::size_t& where);

// What is wrong with a recorded surface pressure (bar) or water density
// (kg/m**3), or empty.
std::string check_surface_pressure(double bar);
std::string check_water_density(double kg_m3);

}  // namespace kelp::replay
