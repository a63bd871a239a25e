// The deco-prognosis engine: one stop loop turning a dive state into a
// schedule (first stop, stops with times, leading compartments, gradient
// factors, TTS sums). Each variant is a Policy for run_schedule(); nothing here
// prints or touches the live tensions (leave_behind() writes the few shared
// values a schedule leaves in the profile state).
#pragma once

#include <optional>
#include <vector>

#include "state/depth_limits.hpp"
#include "state/profile_state.hpp"
#include "base/compartments.hpp"

namespace kelp::prognosis {

// Every compartment at the same value.
constexpr CompArray filled(double v) {
  CompArray a{};
  for (double& x : a) x = v;
  return a;
}

// Inert-gas fractions breathed at a stop.
struct Fractions {
  double fn2 = 0;
  double fhe = 0;
};
// The gas breathed at stop depth s (m).
using GasRule = Fractions (*)(const ProfileState& st, int s);

// The breathing mix of the profile state at every stop.
Fractions breathing_mix(const ProfileState& st, int s);

// Mixed coefficients held fixed for a whole schedule (computed once, before
// the first stop) instead of re-mixed from the working tensions at each stop.
struct FixedCoefficients {
  CompArray amix{}, bmix{}, kmix{};
};

// Gradient factors per compartment, interpolated linearly in depth from lo at
// the first stop to hi at the surface: gf(s) = hi - s * (hi - lo) / first stop.
struct GradientFactors {
  CompArray hi{}, lo{};
  bool shared = false;  // one pair for all compartments: leaves GFSTOP and GFSLOPE
};

// The stepped schedule: each compartment's stop time is found by advancing
// time in steps of dt until its re-mixed tolerated pressure lies below the
// ambient pressure one grid step shallower.
struct NumericalStep {
  double dt = 0.01;          // min
  long long max_steps = 0;   // per compartment and stop
  bool skip_ahead = true;    // certified jumps over steps that cannot meet the limit
};

// A factor num / den, taken in binary128 where it is applied: 21/20 is the
// binary128 value of 1.05, which no double holds.
struct Ratio {
  double num = 1;
  double den = 1;
};

// What makes one schedule variant.
struct Policy {
  int grid = 3;  // m between stops; the last stop is one grid step deep

  // First stop: the grid stop below the deepest live ceiling (CEIL), or, when
  // set, below the deepest ceiling of these tensions with the fixed
  // coefficients (and GF low when gradient factors are set).
  std::optional<CompArray> first_stop_tension;
  // Total tension the first stop's times start from; unset: PN2 + PHE.
  std::optional<CompArray> start_sum;
  bool ascent = false;      // ascent segment from DEPTH to the first stop at AR on the breathing mix
  bool sets_first_stop = false;

  GasRule gases = breathing_mix;
  // Unset: AMIX, BMIX and KMIX re-mixed from the working tensions at each stop.
  std::optional<FixedCoefficients> fixed;
  bool stores_coefficients = true;  // AMIX, BMIX go to the shared arrays

  // Rate constants of the stop update and of the re-mixed KMIX.
  CompArray kn2{}, khe{};

  std::optional<GradientFactors> gf;
  CompArray limit_scale = filled(1.0);  // tolerated tension times this factor (1: plain)
  Ratio tension_scale;      // total tension times this factor in the time formula (binary128)
  double need_scale = 1;    // each compartment's time times this factor

  // Last-stop rule: with LS other than 3 m, a stop at or above LS is limited
  // by the surface, is shown as trunc(LS) and ends the schedule.
  bool last_stop_rule = false;

  // Stop time T = trunc(time_scale * M [+ one grid step at AR]) + 1 [+ latency].
  Ratio time_scale;
  bool ascent_term = false;
  double latency = 0;
  bool air_breaks = false;  // stops of 15 minutes or more get an air break

  std::optional<NumericalStep> numerical;
};

struct Stop {
  int depth = 0;       // grid depth s, m
  int label = 0;       // depth shown, m
  double time = 0;     // T, whole minutes
  double need = 0;     // M, the unrounded time of the leading compartment
  int lead = 0;        // leading compartment, 1..16
  double gf = 0;       // gradient factor of the leading compartment at this stop
  double gf_hi = 0, gf_lo = 0;  // its two gradient factors
  long long steps = 0;  // stepped schedule: the leading compartment's step count
  double air_break = 0;  // minutes, 0 when none
};

struct Schedule {
  bool too_deep = false;  // the first stop lies deeper than kDeepestFirstStop: no stops
  int first_stop = 0;
  std::vector<Stop> stops;
  double tts = 0;            // sum of the stop times
  double tts_air_breaks = 0;  // the same with the air breaks
  double need_sum = 0;       // sum of the unrounded stop times
  long long compartment_steps = 0;  // stepped schedule: steps walked, all compartments and stops

  // Values left in the shared state.
  bool sets_first_stop = false;
  double pinsphe = 0;
  bool stores_coefficients = false;
  CompArray amix{}, bmix{};
  bool sets_gf = false;
  double gfstop = 0, gfslope = 0;
};

// The deepest first stop a schedule is computed for, m.
inline constexpr int kDeepestFirstStop = kDeepestStop;

// The grid stop strictly below the deepest of the ceilings (and of 0 m):
// grid * trunc(deepest / grid) + grid, the division in binary128; nullopt
// when it lies deeper than kDeepestFirstStop.
std::optional<int> first_stop_below(const CompArray& ceilings, int grid);

// The first stop of a schedule of this policy, nullopt when it lies deeper
// than kDeepestFirstStop (run_schedule() then computes nothing).
std::optional<int> first_stop(const ProfileState& st, const Policy& p);

// Depth shown for stop s: s, or trunc(LS) at or above the last stop LS and at
// 3 m when LS is shallower than 3 m.
int stop_label(int s, double ls);

// Stop time of a stop whose leading compartment needs m minutes:
// trunc(time_scale * m [+ grid / ar]) + 1 in binary128, plus the latency.
double stop_time(const Policy& p, double m, double ar);

// Air break of a stop of t minutes: 5 * trunc(t / 15) + 1 from 15 minutes on, else 0.
double air_break(double t);

// The stop time with a safety margin (binary128): prognosis/schedule_q.hpp.

Schedule run_schedule(const ProfileState& st, const Policy& p);

// Writes what the schedule leaves behind: FIRSTSTOP, PINSPHE, AMIX/BMIX,
// GFSTOP/GFSLOPE, as far as the schedule sets them. Tensions stay as they are.
void leave_behind(ProfileState& st, const Schedule& s);

}  // namespace kelp::prognosis
