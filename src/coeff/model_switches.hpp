// Commands that tune the model outside the profile steps: the balanced
// mixed-gas matrix (MX), the latency switch (LAT), the temperature adaption of
// the half-times (TA) and the shunt correction of the tensions (BSC). Each has
// a kernel on plain data and a routine that asks and prints.
#pragma once

#include <array>

#include "app/session.hpp"
#include "base/compartments.hpp"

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
void cmd_balanced_matrix(Session& s);

// ---- LAT ----
void cmd_latency(Session& s);

// ---- TA ----
inline constexpr int kTemperatureStages = 4;  // 0 normal, 1 cool, 2 cold, 3 (not offered)
// Writes the half-times of the stage, each with its rate constant, N2 first.
void apply_temperature_stage(ProfileState& st, int stage);
void cmd_temperature_adaption(Session& s);

// ---- BSC ----
// Raises PN2 of compartments 5-10 and PHE of compartments 3-14 by the factor
// 1 + pct / 100 (binary128). PSUM, PTOL and CEIL follow at the next step.
void apply_shunt(ProfileState& st, double pct);
void cmd_shunt_correction(Session& s);

}  // namespace kelp::coeff
