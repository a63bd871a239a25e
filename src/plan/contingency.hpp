// Contingency plans: the plan a diver made, and what it becomes when the dive
// goes deeper, lasts longer, both, or a travel or deco gas is lost; each a
// whole plan made by the same engine with the same settings. And the gas
// answer across them: per mix the most any of them needs against the
// cylinders carried, by the rule of thirds. Returns values; prints nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/plan.hpp"

namespace kelp::plan {

// What a variant changes. Bailout is the open-circuit ascent of a
// closed-circuit plan (and of its deeper and longer variant).
enum class VariantKind { Plan, Deeper, Longer, DeeperLonger, LostGas, Bailout };
// "plan", "deeper", "longer", "deeper+longer", "lost-gas", "bailout".
const char* variant_kind_name(VariantKind k);

// How much deeper and longer the variants go.
struct ContingencyOptions {
  double deeper = 3.0;  // m, added to the deepest level of each dive
  double longer = 3.0;  // min, added to the run time of the last level of each dive
};

// Deeper and longer within these bounds (m, min).
inline constexpr double kMaxDeeper = 50.0;
inline constexpr double kMaxLonger = 120.0;

// One variant: what it is, the input it was planned from and its plan.
struct Variant {
  VariantKind kind = VariantKind::Plan;
  std::optional<Mix> lost_gas;  // the gas removed (LostGas only)
  PlanInput input;
  PlanResult result;
  // Bailout: the plan whose open-circuit ascent it is (Plan or DeeperLonger);
  // its dives are those bailouts, from their worst points.
  VariantKind bailout_of = VariantKind::Plan;
};

// Where the diver of a plan that continues a live dive is.
struct LiveStart {
  double depth = 0;    // m
  double runtime = 0;  // min
};
// The inputs of the variants of a plan, in the order they are shown:
// deeper, longer, deeper and longer, then one lost gas per travel or deco
// mix (in the order of the gases; not a mix that is also the bottom gas).
// `live`: the input continues a live dive; without levels of its own, longer
// stays at the live depth `longer` minutes more, deeper goes down `deeper`
// metres at the descent rate and starts up from there, both does the two.
// A live diver at the surface has nothing to vary but the gases.
std::vector<Variant> variant_inputs(const PlanInput& in, const ContingencyOptions& opts,
                                    const std::optional<LiveStart>& live = std::nullopt);

// Every variant of a plan from levels, planned (each result may carry a
// refusal of its own: a level pushed out of reach). A rebreather plan adds
// its bailout and the bailout of its deeper and longer variant.
std::vector<Variant> contingency_plans(const Environment& env, const PlanInput& in, const ContingencyOptions& opts);
// The same for a plan that continues the dive of a profile state.
std::vector<Variant> contingency_plans_live(const ProfileState& st, const PlanInput& in,
                                            const ContingencyOptions& opts);

// The gas of one mix across the plans of one dive: the most any plan needs
// and the first plan that needs it, and what the cylinders of that mix hold.
struct MixCover {
  Mix mix;
  double most = 0;         // L at the surface
  std::size_t worst = 0;   // index of the plan that needs `most`
  double carried = 0;      // L at the surface: water volume times fill of every cylinder of the mix
  double usable = 0;       // L: two thirds of it (a third kept in reserve)
  bool judged = false;     // cylinders were given: `covered` means something
  bool covered = true;     // every plan needs at most `usable`
};
// One gas short for one plan: the plan, the mix and the litres needed.
struct Shortfall {
  std::size_t plan = 0;
  Mix mix;
  double needed = 0;  // L
  double usable = 0;  // L
};
struct GasCover {
  std::vector<MixCover> mixes;         // in the order first breathed over the plans
  std::vector<Shortfall> shortfalls;  // plan by plan, mix by mix
};
// The gas cover of dive `dive` of the given plans (plans that failed or lack
// the dive are left out) against the cylinders (none: nothing is judged; a
// mix without a cylinder among given ones is carried as 0 L).
GasCover gas_cover(const std::vector<const PlanResult*>& plans, std::size_t dive, const std::vector<Cylinder>& cylinders);

// Share of a cylinder's content that may be breathed (rule of thirds).
inline constexpr double kUsableShare = 2.0 / 3.0;

}  // namespace kelp::plan
