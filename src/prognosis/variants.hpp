// The schedule variants as policies for the one stop loop of schedule.hpp:
// standard, conservatism scenarios, gradient factors, PMRC, asymmetrical
// desaturation, the two passes of the oxygen-corrected, accelerated and
// tunnel-work schedules and their gradient-factor forms, VGM and the stepped
// (numerical) schedule. Builders read the profile state and change nothing.
#pragma once

#include "state/profile_state.hpp"
#include "prognosis/schedule.hpp"

namespace kelp::prognosis {

// Tension factors of the fast compartments for the first stop (PMRC),
// compartments 1 to 9; 10 to 16 use 1.
inline constexpr double kPmrcUp[] = {1.30, 1.28, 1.26, 1.24, 1.20, 1.15, 1.10, 1.05, 1.01};
// Factors on their tolerated tensions at every stop (PMRC).
inline constexpr double kPmrcDown[] = {0.70, 0.72, 0.74, 0.76, 0.80, 0.85, 0.90, 0.95, 0.99};

// Asymmetrical desaturation: compartments 1 to 7 change their tension with
// these half-times, min.
inline constexpr int kAsyCompartments = 7;
inline constexpr double kAsyHalfTimeN2 = 70.0;
inline constexpr double kAsyHalfTimeHe = 30.0;
// Ascent rate the asymmetrical TTS assumes, m/min (exact in double, divided
// by in binary128).
inline constexpr double kAsyAscentRate = 9.0;

// Oxygen correction: the second pass slows every compartment by a factor of
// 1.35 (binary128).
// Latency of a gas change at a stop, min.
inline constexpr double kLatency = 5.0;

// Tunnel work with gradient factors: first-stop tension 1.5 PN2 + 2.0 PHE,
// and stop times 1.5 times the computed need (binary128).

// Conservatism scenarios: run i raises the total tension by i/20.
inline constexpr int kScenarioRuns = 5;

// The oxygen-rich schedules.
enum class Member { OxygenCorrected, Accelerated, TunnelWork };

// The three factors of the tunnel-work schedule.
struct TunnelFactors {
  double aa = 1.1;       // on every compartment's stop time
  double nedu_n2 = 1.1;  // on the N2 tension for the first stop
  double nedu_he = 1.1;  // on the He tension for the first stop
};

int grid_of(Member m);
// Gases breathed at stop s: the breathing mix deep, then the member's deco gases.
Fractions oxygen_corrected_gases(const ProfileState& st, int s);
Fractions accelerated_gases(const ProfileState& st, int s);
Fractions tunnel_gases(const ProfileState& st, int s);

Policy standard_policy(const ProfileState& st);
Policy scenario_policy(const ProfileState& st, int run);
Policy gradient_factor_policy(const ProfileState& st);
Policy pmrc_policy(const ProfileState& st);
Policy asymmetric_policy(const ProfileState& st);
// pass 1: plain rate constants; pass 2: divided by the oxygen correction, with air breaks.
Policy two_pass_policy(const ProfileState& st, Member m, int pass, const TunnelFactors& f);
// The accelerated or tunnel-work schedule with gradient factors.
Policy oxygen_gf_policy(const ProfileState& st, Member m);
Policy vgm_policy(const ProfileState& st);
Policy numerical_policy(const ProfileState& st, double dt, bool skip_ahead = true);

// Steps the stepped schedule takes, min. The finest is the finest step the
// six-decimal prompt can hold (0.000001): the clock t <- t + dt runs up to
// 600 minutes, where a double resolves about 1e-13 min, so each addition
// of a step this fine is exact to about 1e-7 of the step, and the clock moves
// by it at every step of every stop. The coarsest is one minute: stop times
// are whole minutes, and a coarser step cannot tell one stop time from the
// next (above 600 minutes it would take no step at all). Finer steps stall
// the clock or drift from the stop time; coarser ones print a schedule
// that never looked at the minutes it reports.
inline constexpr double kFinestNumericalStep = 0.000001;
inline constexpr double kCoarsestNumericalStep = 1.0;
// A step the stepped schedule can be computed with (compared in double, the
// value as read).
bool numerical_step_usable(double dt);

// trunc(600 / dt) in binary128: the most steps per compartment and stop.
long long numerical_max_steps(double dt);

// Ascent time counted in the TTS: trunc(DEPTH / AR).
double ascent_minutes(const ProfileState& st);

}  // namespace kelp::prognosis
