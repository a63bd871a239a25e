// Switches that tune the model outside the profile steps: the balanced
// mixed-gas matrix (MX), the workload scaling of the half-times (W), the
// temperature adaption of the half-times (TA) and the shunt correction of the
// tensions (BSC). Computes and changes the state only; the dialogues are the
// commands'.
#pragma once

#include <array>

#include "base/compartments.hpp"
#include "state/profile_state.hpp"

namespace kelp::coeff {

// ---- MX ----
struct BalancedCompartment {
  double a;    // AMIX, bar
  double b;    // BMIX
  double tau;  // tension-weighted half-time, min (printed only)
};
// a and b weighted by the present tensions as a compartment update weights
// them; the N2 half-time is taken from the rate constant KN2 (so workload and
// temperature scalings show), the He half-time from TAUHE.
std::array<BalancedCompartment, kCompartments> balanced_matrix(const ProfileState& st);

// ---- W ----
// The workload factor is a binary128 value: coeff/model_switches_q.hpp.

// ---- TA ----
inline constexpr int kTemperatureStages = 4;  // 0 normal, 1 cool, 2 cold, 3 (not offered)
// Writes the half-times of the stage, each with its rate constant, N2 first.
void apply_temperature_stage(ProfileState& st, int stage);

// ---- BSC ----
// Raises PN2 of compartments 5-10 and PHE of compartments 3-14 by the factor
// 1 + pct / 100 (binary128). PSUM, PTOL and CEIL follow at the next step.
// Accepted percent, both ends included (exact in double, compared in binary128).
inline constexpr double kShuntMin = 2.0, kShuntMax = 8.0;
void apply_shunt(ProfileState& st, double pct);

}  // namespace kelp::coeff
