#include "plan/plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dive/rules.hpp"
#include "plan/figures.hpp"
#include "plan/walker.hpp"
#include "state/depth_limits.hpp"
#include "state/queries.hpp"
#include "tissue/kernel.hpp"

namespace kelp::plan {

namespace {

Status invalid(std::string why) { return Status::error(StatusCode::InvalidInput, std::move(why)); }

// The rebreather's settings and gases: a loop needs one diluent and carries
// open-circuit gases only as bailout; an open-circuit plan has neither.
Status check_rebreather(const PlanInput& in) {
  const PlanSettings& s = in.settings;
  auto has = [&](GasRole role) {
    return std::any_of(in.gases.begin(), in.gases.end(), [role](const Gas& g) { return g.role == role; });
  };
  if (!s.ccr) {
    if (has(GasRole::Diluent) || has(GasRole::Bailout)) return invalid("a diluent or bailout gas needs a rebreather plan");
    return {};
  }
  const Rebreather& r = *s.ccr;
  if (has(GasRole::Bottom) || has(GasRole::Travel) || has(GasRole::Deco))
    return invalid("on a rebreather the loop is breathed throughout: give open-circuit gases as bailout gases");
  const Setpoints& sp = r.setpoints;
  auto setpoint_ok = [](double v) { return v > 0 && v <= 2.0; };
  if (!setpoint_ok(sp.low) || !setpoint_ok(sp.high) || (sp.deco && !setpoint_ok(*sp.deco)))
    return invalid("setpoints must be above 0 and at most 2 bar");
  if (!(sp.switch_depth >= 0) || !(sp.deco_depth >= 0)) return invalid("setpoint switch depths must not be negative");
  if (!(r.o2_rate > 0) || !(r.loop_volume >= 0)) return invalid("the oxygen rate must be positive and the loop volume not negative");
  if (!(r.problem_time >= 0) || !(r.problem_time <= 60)) return invalid("the problem-solving time must be 0 to 60 min");
  if (r.bailout_sac && !(*r.bailout_sac > 0)) return invalid("the bailout SAC must be positive");
  const double lo = r.bailout_gf_lo.value_or(s.gf_lo), hi = r.bailout_gf_hi.value_or(s.gf_hi);
  if (!(lo > 0) || !(hi > 0) || lo > hi) return invalid("bailout gradient factors must be positive with GF low not above GF high");
  for (const DiveLevels& d : in.dives)
    for (const Level& l : d.levels)
      if (l.gas) return invalid("on a rebreather a level cannot name its own gas");
  return {};
}

// What is wrong with the input, or ok.
Status check_input(const PlanInput& in, bool live) {
  const PlanSettings& s = in.settings;
  if (Status st = check_rebreather(in); !st.ok()) return st;
  int bottoms = 0;
  for (const Gas& g : in.gases) {
    if (g.role == GasRole::Bottom || g.role == GasRole::Diluent) ++bottoms;
    if (!(g.mix.fo2 > 0) || g.mix.fhe < 0 || g.mix.fo2 + g.mix.fhe > 1.0 + 1e-9)
      return invalid("gas " + g.mix.name() + ": fractions out of range");
    if (g.switch_depth && !(*g.switch_depth >= 0)) return invalid("gas " + g.mix.name() + ": negative switch depth");
  }
  for (const Cylinder& c : s.cylinders)
    if (!(c.litres > 0) || !(c.bar > 0) || !std::isfinite(c.litres) || !std::isfinite(c.bar))
      return invalid("cylinder of " + c.mix.name() + ": its water volume and fill pressure must be positive");
  if (bottoms != 1) return invalid(s.ccr ? "exactly one diluent is needed" : "exactly one bottom gas is needed");
  if (s.conservatism < 0 || s.conservatism > 4) return invalid("conservatism must be 0 to 4");
  if (s.vpm_radii && (!(s.vpm_radii->n2 > 0) || !(s.vpm_radii->he > 0))) return invalid("critical radii must be positive");
  if (!(s.descent_rate >= 0)) return invalid("descent rate must not be negative");
  if (!(s.ascent_rate > 0) || (s.ascent_rate_shallow && !(*s.ascent_rate_shallow > 0)))
    return invalid("ascent rates must be positive");
  if (!(s.stop_step > 0) || !(s.last_stop >= 0)) return invalid("stop step must be positive and the last stop not negative");
  if (!(s.gf_lo > 0) || !(s.gf_hi > 0) || s.gf_lo > s.gf_hi)
    return invalid("gradient factors must be positive with GF low not above GF high");
  if (!live && in.dives.empty()) return invalid("no levels");
  // A travel gas is left at its switch depth on the way down: below the
  // deepest level the bottom gas would never be breathed.
  double deepest = 0;
  for (const DiveLevels& d : in.dives)
    for (const Level& l : d.levels) deepest = std::max(deepest, l.depth);
  if (!live)
    for (const Gas& g : in.gases)
      if (g.role == GasRole::Travel && dive::switch_depth_of(g, s.stop_step) > deepest + dive::kDepthTolerance)
        return invalid("travel gas " + g.mix.name() + ": its switch depth " + std::to_string(std::lround(dive::switch_depth_of(g, s.stop_step))) +
                       " m is below the deepest level (" + std::to_string(std::lround(deepest)) + " m)");
  for (const DiveLevels& d : in.dives) {
    if (!live && d.levels.empty()) return invalid("a dive without levels");
    if (!(d.surface_before >= 0)) return invalid("a negative surface interval");
    for (const Level& l : d.levels) {
      if (!(l.depth > 0) || !(l.runtime >= 0)) return invalid("levels need a positive depth and a run time");
      if (!(l.runtime <= kLongestRunTime)) return invalid("a level's run time beyond a week");
      if (l.gas && (!(l.gas->fo2 > 0) || l.gas->fhe < 0 || l.gas->fo2 + l.gas->fhe > 1.0 + 1e-9))
        return invalid("level gas " + l.gas->name() + ": fractions out of range");
      if (!(l.depth <= kDeepestStop)) return invalid("a level deeper than " + std::to_string(kDeepestStop) + " m");
    }
  }
  return {};
}

// A model the engine can compute with: rate constants that are positive real
// numbers, and water and air that give a pressure.
Status check_model(const ProfileState& st) {
  for (int i = 0; i < kCompartments; ++i) {
    if (!(st.KN2[i] > 0) || !(st.KHE[i] > 0) || !std::isfinite(st.KN2[i]) || !std::isfinite(st.KHE[i]))
      return invalid("the coefficient matrices are not set (make the environment with plan::Environment)");
  }
  if (!(st.RHO > 0) || !(st.GACC > 0) || !(st.PAIR > 0)) return invalid("water density, gravity and air pressure must be positive");
  return {};
}

// Every travel, deco and bailout gas can be breathed at its switch depth.
Status check_switch_depths(const PlanInput& in, const ProfileState& start) {
  const Environment env = Environment::of_state(start);
  for (const Gas& g : in.gases)
    if (const std::string why = switch_depth_refusal(g, in.settings.stop_step, env); !why.empty())
      return invalid(std::string(dive::role_name(g.role)) + " gas " + why);
  return {};
}

PlanResult run(ProfileState start, const PlanInput& in, bool live, CylinderCheck check = CylinderCheck::Thirds);

// The gas a diver whose loop fails at depth d changes to: the richest
// bailout gas allowed there, else the diluent on open circuit.
Mix bailout_start_gas(const PlanInput& in, double d) {
  std::optional<Mix> best;
  Mix diluent = Mix::air();
  for (const Gas& g : in.gases) {
    if (g.role == GasRole::Diluent) diluent = g.mix;
    if (g.role != GasRole::Bailout) continue;
    if (dive::switch_depth_of(g, in.settings.stop_step) + dive::kDepthTolerance >= d && (!best || g.mix.fo2 > best->fo2)) best = g.mix;
  }
  return best.value_or(diluent);
}

// The open-circuit ascent when the loop fails at moment `at`: the
// problem-solving time at that depth on the first bailout gas, then the
// ascent on the bailout gases with the bailout's gradient factors and SAC;
// the cylinders of the bailout gases checked against it. With VPM-B the
// bailout is VPM-B at the plan's conservatism, its bubble model handed its
// own diver and the crushing record of the dive on the loop up to that
// moment.
PlanResult bailout_at(const Walker::Moment& at, const PlanInput& in) {
  const Rebreather& r = *in.settings.ccr;
  PlanInput b;
  b.settings = in.settings;
  b.settings.ccr.reset();
  b.settings.gf_lo = r.bailout_gf_lo.value_or(in.settings.gf_lo);
  b.settings.gf_hi = r.bailout_gf_hi.value_or(in.settings.gf_hi);
  b.settings.sac = b.settings.deco_sac = r.bailout_sac.value_or(2 * in.settings.sac);
  b.settings.cylinders.clear();
  b.vpm_record = at.vpm;
  b.vpm_diver = at.vpm_diver;
  const double depth = at.state.DEPTH;
  const Mix first = bailout_start_gas(in, depth);
  b.gases.push_back({first, GasRole::Bottom, std::nullopt});
  for (const Gas& g : in.gases) {
    if (g.role != GasRole::Bailout) continue;
    b.gases.push_back({g.mix, GasRole::Deco, g.switch_depth});
    for (const Cylinder& c : in.settings.cylinders)
      if (dive::same_mix(c.mix, g.mix)) b.settings.cylinders.push_back(c);
  }
  b.dives.push_back({0, {Level{depth, at.state.DIVETIME + r.problem_time, std::nullopt}}});
  ProfileState st = at.state;
  st.FO2 = first.fo2;
  st.FHE = first.fhe;
  st.FN2 = first.fn2;
  return run(st, b, true, r.reserve == BailoutReserve::Thirds ? CylinderCheck::Thirds : CylinderCheck::Empty);
}

// The bailout from the worst of the moments: the one whose open-circuit
// ascent takes longest (the later one where two take as long). A bailout
// the bubble model refuses says why in `refused`.
Status worst_bailout(const Walker& w, const PlanInput& in, DivePlan& dive, std::optional<VpmRefusal>& refused) {
  for (const Walker::Moment& m : w.level_ends()) {
    PlanResult b = bailout_at(m, in);
    if (!b.ok()) {
      refused = b.vpm_refusal;
      if (refused) refused->bailout = true;
      return Status::error(b.status.code, "bailout from " + std::to_string(std::lround(m.state.DEPTH)) + " m: " + b.status.text);
    }
    DivePlan& p = b.dives.front();
    const double from = m.state.DIVETIME;
    if (dive.bailout && p.totals.runtime - from < dive.bailout->totals.runtime - dive.bailout->from_runtime) continue;
    dive.bailout = BailoutPlan{std::move(p.segments), std::move(p.totals), std::move(p.warnings), from, m.state.DEPTH};
  }
  return {};
}

PlanResult run(ProfileState start, const PlanInput& in, bool live, CylinderCheck check) {
  PlanResult r;
  r.settings = in.settings;
  r.gases = in.gases;
  r.water_density = start.RHO;
  r.air_pressure = start.PAIR;
  r.status = check_input(in, live);
  if (r.status.ok()) r.status = check_model(start);
  if (r.status.ok()) r.status = check_switch_depths(in, start);
  if (!r.ok()) return r;
  // A live dive at an absurd depth, or with tensions a negative time made
  // infinite, has no ascent that a stop grid could hold.
  if (live && !(start.DEPTH <= kDeepestStop))
    r.status = Status::error(StatusCode::OutOfRange, "the diver is deeper than " + std::to_string(kDeepestStop) + " m");
  if (live && !tensions_real(start)) r.status = Status::error(StatusCode::OutOfRange, "tissue tensions out of range");
  // A dive time no real dive reaches (a typed 9E99) leaves no whole minute
  // for a stop to end on.
  if (live && !(start.DIVETIME >= 0 && start.DIVETIME <= kLongestRunTime))
    r.status = Status::error(StatusCode::OutOfRange, "the dive time is beyond what a plan can use (more than a week)");
  if (!r.ok()) return r;
  Walker w(start, in, live, check);
  const std::size_t dives = std::max<std::size_t>(in.dives.size(), 1);
  for (std::size_t n = 0; n < dives; ++n) {
    const bool live_dive = live && n == 0;
    const double surface_before = n > 0 ? in.dives[n].surface_before : 0;
    if (n > 0) w.surface_interval(surface_before);
    w.begin_dive(live_dive);
    if (n < in.dives.size()) r.status = w.levels(in.dives[n].levels);
    if (r.ok()) r.status = w.ascent();
    if (!r.ok()) {
      r.vpm_refusal = w.refused();
      return r;
    }
    r.dives.push_back(w.finish());
    r.dives.back().surface_before = surface_before;
    if (in.settings.ccr) {
      r.status = worst_bailout(w, in, r.dives.back(), r.vpm_refusal);
      if (!r.ok()) return r;
    }
  }
  return r;
}

}  // namespace

std::string switch_depth_refusal(const Gas& g, double stop_step, const Environment& env, const DepthUnit& unit) {
  if (g.role != GasRole::Travel && g.role != GasRole::Deco && g.role != GasRole::Bailout) return {};
  const double depth = dive::switch_depth_of(g, stop_step);
  const double po2 = env.state().pamb(depth) * g.mix.fo2;
  const double limit = dive::po2_limit_of(g.role);
  const double mod = dive::mod(g.mix, limit);
  const bool hypoxic = po2 < kPo2MinHypoxic;
  if (!hypoxic && !(depth > mod + dive::kDepthTolerance)) return {};
  // The depth as typed (every decimal it was given), the MOD beside it.
  char typed[48];
  std::snprintf(typed, sizeof typed, "%g", depth / unit.metres);
  const char* point = std::strchr(typed, '.');
  const int decimals = point == nullptr ? 0 : static_cast<int>(std::strlen(point + 1));
  const std::string at = g.mix.name() + " cannot be breathed at its switch depth ";
  if (hypoxic) {
    const Beyond b = beyond(po2, kPo2MinHypoxic, 2);
    return at + typed + " " + unit.name + " (pO2 " + b.value + " bar, below " + b.limit + " bar)";
  }
  const Beyond b = beyond(depth / unit.metres, mod / unit.metres, decimals);
  return at + b.value + " " + unit.name + ": deeper than its MOD " + b.limit + " " + unit.name + " at " + fixed(limit, 1) + " bar";
}

const char* warning_name(WarningCode c) {
  switch (c) {
    case WarningCode::Po2High: return "po2_high";
    case WarningCode::Po2HighBottom: return "po2_high_bottom";
    case WarningCode::Hypoxic: return "hypoxic";
    case WarningCode::EndDeep: return "end_deep";
    case WarningCode::CounterDiffusion: return "counter_diffusion";
    case WarningCode::CnsHigh: return "cns_high";
    case WarningCode::CylinderReserve: return "cylinder_reserve";
    case WarningCode::NoDecoGas: return "no_deco_gas";
    case WarningCode::DensityHigh: return "density_high";
    case WarningCode::LevelLate: return "level_late";
    case WarningCode::GasUnused: return "gas_unused";
    case WarningCode::CylinderUnused: return "cylinder_unused";
    case WarningCode::AboveFirstStop: return "above_first_stop";
    case WarningCode::GasShort: return "gas_short";
  }
  return "";
}

Remedy remedy_of(const VpmRefusal& r) {
  switch (r.why) {
    case vpmb::Refusal::StepTooLarge:
      return Remedy::StopStep;
    case vpmb::Refusal::StopNeverClears:
      return r.next > 0 ? Remedy::StopStep : Remedy::LastStop;
    case vpmb::Refusal::None:
    case vpmb::Refusal::BadParameters:
      break;
  }
  return Remedy::None;
}

DivePlan as_dive(const BailoutPlan& b, double surface_before) {
  DivePlan d;
  d.segments = b.segments;
  d.totals = b.totals;
  d.warnings = b.warnings;
  d.start_depth = b.from_depth;
  d.start_runtime = b.from_runtime;
  d.surface_before = surface_before;
  return d;
}

PlanSettings plan_settings_from_state(const ProfileState& st) {
  PlanSettings s;
  s.ascent_rate = st.AR;
  s.last_stop = st.LS;
  s.gf_lo = st.GFLO;
  s.gf_hi = st.GFHI;
  s.sac = st.SAC;
  s.deco_sac = st.SAC;
  return s;
}

PlanResult plan_from_levels(const Environment& env, const PlanInput& in) {
  ProfileState start = env.state();
  // Saturated with the alveolar air at the surface (where a long surface
  // interval leads), or as the program starts (air at PAIR, no water vapour).
  const Mix air{startup::kFO2, startup::kFHE, startup::kFN2};
  const double pair = start.PAIR;
  const double pn2 = in.program_start_tissues ? air.fn2 * pair : tissue::inspired(air.fn2, pair, start.RQ);
  const double phe = in.program_start_tissues ? air.fhe * pair : tissue::inspired(air.fhe, pair, start.RQ);
  for (int i = 0; i < kCompartments; ++i) {
    start.PN2[i] = pn2;
    start.PHE[i] = phe;
    start.PSUM[i] = pn2 + phe;
  }
  zero_profile(start);
  start.PO2MAX = 0;
  return run(start, in, false);
}

PlanResult plan_from_state(const ProfileState& st, const PlanInput& in) { return run(st, in, true); }

}  // namespace kelp::plan
