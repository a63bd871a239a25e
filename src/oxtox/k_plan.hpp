// The K-value plan (command K): the oxygen-toxicity dose of the profile so far
// as K values of the power-law model K = t^2 * pO2^c, set against fixed maximum
// doses, and the time still allowed at a target pO2 before each is reached.
// Reads the K accounts of oxtox/exposure.hpp; changes nothing.
#pragma once

#include <array>
#include <optional>

#include "oxtox/exposure.hpp"
#include "state/profile_state.hpp"

namespace kelp::oxtox {

// Maximum doses of the power-law model: CNS K (min^2 atm^6.8) for 1, 2, 4 and
// 6 % risk of CNS toxicity; pulmonary K (h^2 atm^4.57) for a -2 % and -10 %
// change of the vital capacity.
inline constexpr std::array<double, 4> kCnsKMax = {26108, 58571, 196811, 432700};
inline constexpr std::array<double, 2> kPotKMax = {244, 1220};

// Target pO2 of the plan, atm: the default and the accepted band (its ends
// exact in double, compared in binary128).
inline constexpr double kDefaultTargetPo2 = 1.6;
inline constexpr double kMinTargetPo2 = 0.5;
inline constexpr double kMaxTargetPo2 = 6.0;

struct KDose {
  double ratio;                    // K / K max
  std::optional<double> remaining;  // time left at the target pO2; none once K max is reached
};

struct KPlan {
  std::array<KDose, 4> cns;  // minutes
  std::array<KDose, 2> pot;  // hours
};

// The time left at the target for one maximum dose: oxtox/k_plan_q.hpp.

KPlan k_plan(const ProfileState& st, double target_po2);

}  // namespace kelp::oxtox
