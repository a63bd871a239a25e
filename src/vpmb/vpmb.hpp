// The VPM-B bubble model (Yount's varying-permeability model with Baker's
// Boyle's-law compensation): gas loading, crushing pressures, nuclear
// regeneration, allowable gradients, the critical-volume loop and the final
// stop schedule, repetitive dives. Numbers in, numbers out: nothing here
// prints, prompts or touches the profile state.
//
// Pressures inside the model are in "model units" of 10 kPa (one metre of sea
// water at exactly 0.1 bar per metre): 1 atm = 10.1325 units. Depths given in
// metres are turned into model units with the environment's bar per metre, so
// at 0.1 bar/m a depth in metres is also its gauge pressure in units.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/compartments.hpp"
#include "base/status.hpp"
#include "dive/mix.hpp"
#include "dive/segment.hpp"

namespace kelp::vpmb {

// Model units per atmosphere (msw).
inline constexpr double kUnitsPerAtm = 10.1325;
// Pascal per atmosphere.
inline constexpr double kPaPerAtm = 101325.0;
// Model units per bar (1 unit = 10 kPa).
inline constexpr double kUnitsPerBar = 10.0;
// The model's own water vapour pressure in the lungs, units (msw).
inline constexpr double kWaterVapour = 0.493;
// Lambda is given in fsw min; fsw per atmosphere for its conversion.
inline constexpr double kFswPerAtm = 33.0;
// Nitrogen fraction of air for surface saturation (dive::Mix::air()).
inline constexpr double kAirN2 = dive::Mix::air().fn2;

// Half-times of the 16 compartments, min.
inline constexpr CompArray kHalfTimeN2 = {5.0,  8.0,   12.5,  18.5,  27.0,  38.3,  54.3,  77.0,
                                          109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0};
inline constexpr CompArray kHalfTimeHe = {1.88,  3.02,  4.72,  6.99,  10.21,  14.48,  20.53,  29.11,
                                          41.20, 55.19, 70.69, 90.34, 115.29, 147.42, 188.24, 240.03};

// Model settings; defaults of the original program.
struct Settings {
  double radius_n2 = 0.6;           // critical radius of N2 nuclei, micron
  double radius_he = 0.5;           // critical radius of He nuclei, micron
  double gamma = 0.0179;            // surface tension, N/m
  double gamma_c = 0.257;           // skin compression, N/m
  double lambda = 7500.0;           // critical-volume parameter, fsw min
  double onset_impermeability = 8.2;  // gradient at the onset of impermeability, atm
  double regeneration_time = 20160.0;  // time constant of nuclear regeneration, min (14 days)
  double other_gases_mmhg = 102.0;  // O2 + CO2 + H2O in the tissue, mmHg
  double min_stop_time = 1.0;       // stop time unit, min
  bool critical_volume = true;      // critical-volume algorithm on
};

// Conservatism +0..+4 as planners offer it: base radii N2 0.55 / He 0.45
// micron, both multiplied by 1.00, 1.05, 1.12, 1.22, 1.35. Levels outside
// 0..4 are clamped.
struct Radii {
  double n2 = 0, he = 0;  // micron
};
Radii conservatism_radii(int level);

// Air pressure at the surface and the pressure gradient of the water.
struct Environment {
  double air_pressure = 1.0;    // bar
  double bar_per_metre = 0.1;   // density * gravity / 100000
};

// A breathing gas: the dive's mix (fractions summing to 1) on open circuit,
// or a diluent on a closed loop held at a setpoint. On the loop the inspired
// oxygen is the setpoint, at least what the diluent alone gives and at most
// the alveolar pressure (ambient minus the model's water vapour); the rest of
// the alveolar pressure is the diluent's inert gas in its own proportion.
struct Mix : dive::Mix {
  double setpoint = 0;  // bar; 0 on open circuit

  Mix() = default;
  // Not explicit: a dive mix is that mix on open circuit.
  Mix(const dive::Mix& m, double sp = 0) : dive::Mix(m), setpoint(sp) {}
  Mix(double o2, double he, double n2) : dive::Mix{o2, he, n2} {}
  bool loop() const { return setpoint > 0; }
};

// One leg of the walked profile: a depth change at a rate (from != to), or a
// stay at one depth for `minutes` (or, with `until`, until that run time).
struct Leg {
  double from = 0, to = 0;  // m
  double rate = 0;          // m/min, magnitude; used when from != to
  double minutes = 0;       // stay: duration, or run time at its end with `until`
  int mix = 0;              // index into the mixes
  bool until = false;

  static Leg change(double from, double to, double rate, int mix) { return {from, to, rate, 0, mix, false}; }
  static Leg stay(double depth, double minutes, int mix) { return {depth, depth, 0, minutes, mix, false}; }
  static Leg stay_until(double depth, double run_time, int mix) { return {depth, depth, 0, run_time, mix, true}; }
};

// Ascent parameters from a depth on: the first row holds at the start of the
// ascent; each further row takes effect on arrival at a stop at or above its
// depth (later rows win), so the stop at a switch depth is breathed on the
// new mix and left at the new rate with the new step. A row marked `last` is
// the last stop: no stop is made shallower than it, and from it the diver
// goes to the surface (its step is its own depth).
struct AscentRow {
  double depth = 0;  // m
  int mix = 0;
  double rate = 10;  // ascent rate, m/min (magnitude)
  double step = 3;   // stop spacing, m
  bool last = false;
};

// Rows for a plain plan: bottom mix and rate from the bottom, each deco gas
// from its switch depth (deepest first), and the last stop (a step of its own
// depth ends the schedule there). Switch depths of 0 are ignored.
struct DecoGas {
  int mix = 0;
  double switch_depth = 0;  // m
};
std::vector<AscentRow> ascent_rows(double bottom, int bottom_mix, const std::vector<DecoGas>& deco, double rate,
                                   double step, double last_stop);

// Where the onset of impermeability was met last, per compartment (units).
struct Onset {
  CompArray ambient{}, tension{};
};

// What the diver carries from dive to dive: tensions and critical radii
// (initial, and adjusted by earlier dives), m.
struct Diver {
  CompArray he{}, n2{};  // tensions, units
  CompArray r_init_he{}, r_init_n2{};
  CompArray r_adj_he{}, r_adj_n2{};
};
// Surface saturation on air, radii of the settings.
Diver surface_diver(const Settings& s, const Environment& env);

// Allowable supersaturation gradients per compartment, one for each gas
// (units): a compartment's own gradient is the two weighted by its helium and
// nitrogen tensions.
struct Gradients {
  CompArray he{}, n2{};
};

// The ascent the diver is decompressing on: the first stop of its schedule,
// where its bubbles were sized, and when he entered the decompression zone.
struct Decompression {
  double first_stop = 0;     // m
  double zone_run_time = 0;  // min
};

// The dive walked so far: position, run time and the largest crushing
// pressures per compartment and gas (units), and where each compartment last
// met the onset of impermeability (a descent that starts impermeable goes on
// from there).
struct Walk {
  double depth = 0;     // m
  double run_time = 0;  // min
  CompArray crush_he{}, crush_n2{};
  Onset onset;
  // The ascent under way (keep_ascent), kept while the diver stays in the
  // decompression zone: some compartment at or above the ambient pressure.
  // A schedule made meanwhile (after a stay at a shallower level, say) goes
  // on from it instead of starting afresh: its phase-volume times count from
  // the entry into the zone, and its bubbles are those sized at that first
  // stop, grown on the way up.
  std::optional<Decompression> ascent;
};

// Walks one leg: loads the diver's tensions, and on a descent keeps the
// largest crushing pressures. A leg that ends with every compartment below
// the ambient pressure ends the ascent the walk kept.
void walk(Diver& d, Walk& w, const Leg& leg, const std::vector<Mix>& mixes, const Environment& env,
          const Settings& s);

// A jump in depth with the tensions unchanged (an instant descent): the
// crushing pressure of the pressure jump, kept when larger. No loading.
void instant_descent(const Diver& d, Walk& w, double to, const Environment& env, const Settings& s);

// Why a schedule could not be made. The depths beside it let a front end
// say which setting would help (a finer stop grid, a shallower last stop).
enum class Refusal {
  None,
  StepTooLarge,     // the first stop on the stop grid lies below the decompression zone
  StopNeverClears,  // a stop whose gas holds the tensions above what the next stop allows
  BadParameters,    // no ascent rows, or a rate or step that is not positive
};

// The final schedule is a list of the dive's segments: an ascent (kind
// Ascent, duration its minutes) to each stop and the stop itself (kind Stop,
// duration the minutes at the stop depth), each with its run time and gas.
// Beside each row, the time the model's own program prints for it: the
// ascent's minutes, or for a stop the minutes from the end of the stop before
// (the first stop's time at depth rounded up to the stop unit).
struct Schedule {
  Status status;           // not ok: why the schedule could not be made
  Refusal refusal = Refusal::None;
  // StepTooLarge: the first stop on the grid and the step; StopNeverClears:
  // the stop and the next one up (0: the surface), m.
  double refused_stop = 0, refused_next = 0, refused_step = 0;
  double deco_zone = 0;    // m, where the leading compartment enters the decompression zone
  double deepest_stop = 0;  // m, deepest possible stop (printed only)
  // m, 0 for a no-stop ascent: where the bubbles are sized (going on from a
  // kept ascent, that ascent's first stop)
  double first_stop = 0;
  // The diver was already above the model's first stop: the stops start at
  // the present depth (on the grid) instead of model_first_stop, m.
  bool above_first_stop = false;
  double model_first_stop = 0;
  std::vector<dive::Segment> rows;
  std::vector<double> printed_time;  // per row, min
  double zone_run_time = 0;  // run time on entering the decompression zone, min
  double surface_time = 0;  // run time on arrival at the surface, min
  double tts = 0;           // surface_time minus run time at the start of the ascent
  int passes = 0;           // passes of the critical-volume loop
  // The allowable gradients of the critical-volume loop's final pass: the
  // first stop comes from them, and the stops use them Boyle-compensated
  // (gradients_toward). The initial allowable gradients when the schedule
  // could not be made.
  Gradients gradients;

  // For a following repetitive dive, per compartment (units).
  CompArray gmax{};                    // largest actual gradient on the way up
  CompArray g0_he{}, g0_n2{};          // initial allowable gradients
  CompArray crush_adj_he{}, crush_adj_n2{};  // crushing pressures adjusted for regeneration
};

// Decompresses from the diver's state at the walk's depth and run time; the
// tensions of `d` are left untouched (they are the start of the ascent).
// `rows` must begin with a row at the start depth. The diver after the
// ascent is written to `after` when given.
//
// No stop is made shallower than the last stop (a row marked `last`): a
// stop the model needs above it is made there, or where the diver is when
// he is above it. With an ascent kept in the walk the schedule goes on from
// it (phase-volume times from its entry into the decompression zone, Boyle's
// law from its first stop), its stops from the grid depth at or above the
// diver, passing those he could leave at once.
Schedule decompress(const Diver& d, const Walk& w, const std::vector<AscentRow>& rows, const std::vector<Mix>& mixes,
                    const Environment& env, const Settings& s, Diver* after = nullptr);

// The ascent ceiling, m (negative above the surface): the shallowest depth
// where no compartment's tensions he + n2 (units) plus the other gases in the
// tissue exceed the ambient pressure by more than its gradient in g.
double ascent_ceiling(const CompArray& he, const CompArray& n2, const Gradients& g, const Environment& env,
                      const Settings& s);

// The gradients schedule `sc` works with while the diver is cleared to rise to
// depth `next` (m): those of the final pass down to the first stop, and from
// the first stop up the same gradients with the bubbles sized at the first
// stop grown by Boyle's law to the pressure at `next`. A stop is held until
// the ceiling under the gradients toward the next stop lies at or above it.
Gradients gradients_toward(const Schedule& sc, double next, const Environment& env, const Settings& s);

// A whole dive: the segments from the surface, then the ascent. `d` becomes
// the diver on arrival at the surface.
Schedule plan_dive(Diver& d, const std::vector<Leg>& legs, const std::vector<AscentRow>& rows,
                   const std::vector<Mix>& mixes, const Environment& env, const Settings& s);

// The diver starts the ascent of schedule `sc` (one with stops): the walk
// keeps it while the diver stays in the decompression zone.
void keep_ascent(Walk& w, const Schedule& sc);

// A surface interval of `minutes` on air after a dive with schedule `last`:
// off-gassing, and critical radii adjusted from the dive's largest gradients.
void surface_interval(Diver& d, const Schedule& last, double minutes, const Environment& env, const Settings& s);

}  // namespace kelp::vpmb
