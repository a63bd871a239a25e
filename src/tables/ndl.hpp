// No-decompression tables from the present compartment state: the maximum
// operating depths of the mix, and the no-decompression limit (NDL) of each
// table depth for the next dive, optionally after a simulated surface interval
// (plain, asymmetrical, oxygen-corrected, or nitrogen-only with a right-to-left
// shunt). Computes only; the live tensions are never changed.
#pragma once

#include <array>
#include <vector>

#include "state/profile_state.hpp"

namespace kelp::tables {

// The limit that stands for "no limit"; it does not fit F5.1 and prints as
// asterisks.
inline constexpr double kNoLimit = 999.99;

// Table depths, m: from 6 m in steps of 3 m.
inline constexpr double kFirstTableDepth = 6.0;
inline constexpr double kTableDepthStep = 3.0;
inline constexpr int kMixedTableDepths = 20;     // 6 .. 63 m
inline constexpr int kNitrogenTableDepths = 13;  // 6 .. 42 m

// The maximum operating depths of the mix (pO2 in binary128): tables/ndl_q.hpp.

// How the surface interval before the next dive is simulated.
enum class Interval {
  None,             // the live tensions as they are (command T)
  Symmetric,        // every compartment gives off gas with its own rate constant
  Asymmetric,       // compartments 1-10 give off gas with a 150-minute half-time
  OxygenCorrected,  // every compartment gives off gas 1.3 times slower
  NitrogenShunt,    // nitrogen only, towards Pair * fN2 times a shunt factor
};

// Asymmetrical desaturation: half-time of the off-gassing fast compartments,
// min, and the number of compartments (from the fastest) it applies to.
inline constexpr double kAsymmetricHalfTime = 150.0;
inline constexpr int kAsymmetricCompartments = 10;
// Oxygen correction: off-gassing rate constants divided by 1.3 (binary128).

struct NdlPlan {
  Interval interval = Interval::None;
  double minutes = 0;  // length of the surface interval, min
  double shunt = 1;    // NitrogenShunt: factor on the surface N2 pressure
  bool bsafe = false;  // Buehlmann table correction (not used by NitrogenShunt)
};

struct NdlEntry {
  double depth;  // table depth, m
  double limit;  // min; kNoLimit when no compartment limits the dive
};

// The NDL table of a plan from the live tensions. Per compartment the limit is
// the time of an instantaneous descent to the table depth after which the
// tension reaches the tension tolerated at the surface, Pair / b + a; only a
// compartment whose inspired pressure exceeds that surface limit counts. A
// compartment already at or above its surface limit gives 0: the diver may
// not surface at all. Writes AMIX and BMIX from the live tensions and
// PINSPHE (inspired He of the last depth), and leaves DEPTH at 0.
std::vector<NdlEntry> ndl_table(ProfileState& st, const NdlPlan& plan);

// Right-to-left shunt: the factor by which the nitrogen pressure the
// compartments see during a surface interval of si minutes is raised.
// Rows tested from the top, upper bounds included (compared in binary128).
struct ShuntRow {
  double max_minutes;
  double factor;
};
inline constexpr ShuntRow kShuntFactors[] = {
    {15, 1.08},   {30, 1.112},  {45, 1.108},   {60, 1.075}, {75, 1.048},   {90, 1.031},  {105, 1.018},
    {120, 1.012}, {135, 1.0075}, {150, 1.005}, {165, 1.0045}, {180, 1.004}, {190, 1.002}};
inline constexpr double kShuntFactorLongInterval = 1.0;  // beyond the last row
double shunt_factor(double si);

// Default and accepted band of the user's shunt gain factor.
// (both exact in double, compared in binary128).
inline constexpr double kDefaultShuntGain = 1.2;
inline constexpr double kMinShuntGain = 1.0;
inline constexpr double kMaxShuntGain = 1.5;

}  // namespace kelp::tables
