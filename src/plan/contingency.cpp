#include "plan/contingency.hpp"

#include <algorithm>
#include <cmath>

#include "dive/rules.hpp"

namespace kelp::plan {

namespace {

// Every level at the dive's deepest depth goes `metres` deeper (two levels at
// that depth, say a gas change, stay one stretch of the dive).
void deepen(DiveLevels& d, double metres) {
  double deepest = 0;
  for (const Level& l : d.levels) deepest = std::max(deepest, l.depth);
  for (Level& l : d.levels)
    if (l.depth > deepest - dive::kDepthTolerance) l.depth += metres;
}

// The last level ends `minutes` later (its run time, and so the ascent, moves).
void lengthen(DiveLevels& d, double minutes) {
  if (!d.levels.empty()) d.levels.back().runtime += minutes;
}

// A live dive without levels of its own: the diver stays `minutes` more where
// he is and/or is `metres` deeper, then starts up.
DiveLevels live_levels(const LiveStart& live, const PlanSettings& s, double metres, double minutes) {
  const double depth = live.depth + metres;
  const double reach = metres > 0 && s.descent_rate > 0 ? metres / s.descent_rate : 0;
  return {0, {{depth, live.runtime + reach + minutes, std::nullopt}}};
}

PlanInput varied(const PlanInput& in, const std::optional<LiveStart>& live, double metres, double minutes) {
  PlanInput v = in;
  if (live && (v.dives.empty() || v.dives.front().levels.empty())) {
    const DiveLevels first = live_levels(*live, v.settings, metres, minutes);
    if (v.dives.empty()) v.dives.push_back(first);
    else v.dives.front().levels = first.levels;
    for (std::size_t n = 1; n < v.dives.size(); ++n) {
      if (metres > 0) deepen(v.dives[n], metres);
      if (minutes > 0) lengthen(v.dives[n], minutes);
    }
    return v;
  }
  for (DiveLevels& d : v.dives) {
    if (metres > 0) deepen(d, metres);
    if (minutes > 0) lengthen(d, minutes);
  }
  return v;
}

// The input without the gas `lost`: no travel or deco gas and no cylinder of
// that mix, and a level that named it breathes the bottom gas.
PlanInput without(const PlanInput& in, const Mix& lost) {
  PlanInput v = in;
  std::erase_if(v.gases, [&](const Gas& g) { return g.role != GasRole::Bottom && dive::same_mix(g.mix, lost); });
  std::erase_if(v.settings.cylinders, [&](const Cylinder& c) { return dive::same_mix(c.mix, lost); });
  for (DiveLevels& d : v.dives)
    for (Level& l : d.levels)
      if (l.gas && dive::same_mix(*l.gas, lost)) l.gas.reset();
  return v;
}

std::vector<Variant> planned(std::vector<Variant> variants, auto&& plan) {
  for (Variant& v : variants) v.result = plan(v.input);
  return variants;
}

}  // namespace

const char* variant_kind_name(VariantKind k) {
  switch (k) {
    case VariantKind::Plan: return "plan";
    case VariantKind::Deeper: return "deeper";
    case VariantKind::Longer: return "longer";
    case VariantKind::DeeperLonger: return "deeper+longer";
    case VariantKind::LostGas: return "lost-gas";
    case VariantKind::Bailout: return "bailout";
  }
  return "";
}

std::vector<Variant> variant_inputs(const PlanInput& in, const ContingencyOptions& opts, const std::optional<LiveStart>& live) {
  std::vector<Variant> out;
  // A live diver back at the surface is not sent down again.
  const bool vary = !live || live->depth > dive::kDepthTolerance || !in.dives.empty();
  if (vary) {
    out.push_back({VariantKind::Deeper, std::nullopt, varied(in, live, opts.deeper, 0), {}});
    out.push_back({VariantKind::Longer, std::nullopt, varied(in, live, 0, opts.longer), {}});
    out.push_back({VariantKind::DeeperLonger, std::nullopt, varied(in, live, opts.deeper, opts.longer), {}});
  }
  std::optional<Mix> bottom;
  for (const Gas& g : in.gases)
    if (g.role == GasRole::Bottom) bottom = g.mix;
  std::vector<Mix> lost;
  for (const Gas& g : in.gases) {
    // Lost gas is a travel or deco gas (a rebreather's bailout gases have their own variant).
    if ((g.role != GasRole::Travel && g.role != GasRole::Deco) || (bottom && dive::same_mix(g.mix, *bottom))) continue;
    if (std::any_of(lost.begin(), lost.end(), [&](const Mix& m) { return dive::same_mix(m, g.mix); })) continue;
    lost.push_back(g.mix);
    out.push_back({VariantKind::LostGas, g.mix, without(in, g.mix), {}});
  }
  // A rebreather plan's bailouts come with the plans themselves
  // (with_bailouts), each planned from its own worst point.
  return out;
}

namespace {

// The open-circuit bailouts of a rebreather plan as a plan of their own:
// dive by dive, the ascent from the worst point.
PlanResult bailouts_of(const PlanResult& r) {
  PlanResult b = r;
  for (DivePlan& d : b.dives)
    if (d.bailout) d = as_dive(*d.bailout, d.surface_before);
  return b;
}

// After the variants of a rebreather plan: its bailout, and the bailout of
// the deeper and longer variant.
// `plan` makes a plan of an input; the plan itself is made again only for a
// rebreather, whose bailout the table needs.
std::vector<Variant> with_bailouts(std::vector<Variant> variants, const PlanInput& in, auto&& plan) {
  if (!in.settings.ccr) return variants;
  variants.push_back({VariantKind::Bailout, std::nullopt, in, bailouts_of(plan(in)), VariantKind::Plan});
  for (std::size_t i = 0; i + 1 < variants.size(); ++i)
    if (variants[i].kind == VariantKind::DeeperLonger) {
      Variant b{VariantKind::Bailout, std::nullopt, variants[i].input, bailouts_of(variants[i].result), VariantKind::DeeperLonger};
      variants.push_back(std::move(b));
      break;
    }
  return variants;
}

// The variants of `in`, each planned by `plan`, and a rebreather's bailouts.
std::vector<Variant> all_variants(std::vector<Variant> inputs, const PlanInput& in, auto&& plan) {
  return with_bailouts(planned(std::move(inputs), plan), in, plan);
}

}  // namespace

std::vector<Variant> contingency_plans(const Environment& env, const PlanInput& in, const ContingencyOptions& opts) {
  return all_variants(variant_inputs(in, opts), in, [&env](const PlanInput& v) { return plan_from_levels(env, v); });
}

std::vector<Variant> contingency_plans_live(const ProfileState& st, const PlanInput& in, const ContingencyOptions& opts) {
  return all_variants(variant_inputs(in, opts, LiveStart{st.DEPTH, st.DIVETIME}), in,
                      [&st](const PlanInput& v) { return plan_from_state(st, v); });
}

GasCover gas_cover(const std::vector<const PlanResult*>& plans, std::size_t dive, const std::vector<Cylinder>& cylinders) {
  GasCover cover;
  auto entry = [&cover](const Mix& m) -> MixCover& {
    for (MixCover& c : cover.mixes)
      if (dive::same_mix(c.mix, m)) return c;
    cover.mixes.push_back({m});
    return cover.mixes.back();
  };
  for (std::size_t p = 0; p < plans.size(); ++p) {
    if (plans[p] == nullptr || !plans[p]->ok() || dive >= plans[p]->dives.size()) continue;
    for (const GasUse& g : plans[p]->dives[dive].totals.gas) {
      MixCover& c = entry(g.mix);
      if (g.litres > c.most) {
        c.most = g.litres;
        c.worst = p;
      }
    }
  }
  if (cylinders.empty()) return cover;
  for (MixCover& c : cover.mixes) {
    c.judged = true;
    for (const Cylinder& cyl : cylinders)
      if (dive::same_mix(cyl.mix, c.mix)) c.carried += cyl.litres * cyl.bar;
    c.usable = c.carried * kUsableShare;
  }
  for (std::size_t p = 0; p < plans.size(); ++p) {
    if (plans[p] == nullptr || !plans[p]->ok() || dive >= plans[p]->dives.size()) continue;
    for (const GasUse& g : plans[p]->dives[dive].totals.gas) {
      MixCover& c = entry(g.mix);
      if (g.litres > c.usable) {
        c.covered = false;
        cover.shortfalls.push_back({p, g.mix, g.litres, c.usable});
      }
    }
  }
  return cover;
}

}  // namespace kelp::plan
