// A gas of a dive with its role and switch depth, and the choice of the gas
// to breathe at a depth on the way up. Shared by the plan engine, the VPM-B
// side of a plan and the front ends that collect gases.
#pragma once

#include <optional>
#include <vector>

#include "dive/mix.hpp"

namespace kelp::dive {

// A diluent is the gas of a rebreather's loop (the plan breathes it at the
// loop's setpoint); a bailout gas is carried for an open-circuit ascent when
// the loop fails and is switched to like a deco gas.
enum class GasRole { Bottom, Travel, Deco, Diluent, Bailout };
// "bottom", "travel", "deco", "diluent", "bailout".
const char* role_name(GasRole r);

// One gas of a dive. A deco gas is switched to on arrival at its switch depth
// on the way up; a travel gas is breathed from the surface down to its depth,
// where the diver changes to the bottom gas (and is a candidate on the way up
// like a deco gas). Unset depth: the MOD rule (switch_depth_of).
struct Gas {
  Mix mix;
  GasRole role = GasRole::Deco;
  std::optional<double> switch_depth;  // m
};

// Highest pO2 on a deco gas and on the bottom or travel gas, bar.
inline constexpr double kPo2MaxDeco = 1.6;
inline constexpr double kPo2MaxBottom = 1.4;

// The highest pO2 of a gas of this role where it is breathed, bar: 1.6 for a
// deco or bailout gas (breathed on the way up), 1.4 for a travel gas (breathed
// down to its depth like the bottom gas), the bottom gas and a diluent.
double po2_limit_of(GasRole r);

// The switch depth of a gas: the one given, else the deepest multiple of
// step within its MOD at the limit of its role (po2_limit_of).
double switch_depth_of(const Gas& g, double step);

// A gas and the depth from which it may be breathed (its switch depth).
struct GasAt {
  Mix mix;
  double depth = 0;  // m
};

// The gas to breathe at depth d on the way up: the richest in oxygen among
// `gases` whose switch depth is not shallower than d; `breathing` when none
// is richer.
Mix best_gas(const std::vector<GasAt>& gases, double d, const Mix& breathing);

}  // namespace kelp::dive
