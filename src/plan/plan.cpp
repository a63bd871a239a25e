#include "plan/plan.hpp"

#include <algorithm>
#include <cmath>

#include "dive/rules.hpp"
#include "plan/walker.hpp"
#include "state/depth_limits.hpp"
#include "state/queries.hpp"
#include "tissue/kernel.hpp"

namespace kelp::plan {

namespace {

Status invalid(std::string why) { return Status::error(StatusCode::InvalidInput, std::move(why)); }

// What is wrong with the input, or ok.
Status check_input(const PlanInput& in, bool live) {
  const PlanSettings& s = in.settings;
  int bottoms = 0;
  for (const Gas& g : in.gases) {
    if (g.role == GasRole::Bottom) ++bottoms;
    if (!(g.mix.fo2 > 0) || g.mix.fhe < 0 || g.mix.fo2 + g.mix.fhe > 1.0 + 1e-9)
      return invalid("gas " + g.mix.name() + ": fractions out of range");
    if (g.switch_depth && !(*g.switch_depth >= 0)) return invalid("gas " + g.mix.name() + ": negative switch depth");
  }
  if (bottoms != 1) return invalid("exactly one bottom gas is needed");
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

PlanResult run(ProfileState start, const PlanInput& in, bool live) {
  PlanResult r;
  r.settings = in.settings;
  r.gases = in.gases;
  r.water_density = start.RHO;
  r.air_pressure = start.PAIR;
  r.status = check_input(in, live);
  if (r.status.ok()) r.status = check_model(start);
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
  Walker w(start, in, live);
  const std::size_t dives = std::max<std::size_t>(in.dives.size(), 1);
  for (std::size_t n = 0; n < dives; ++n) {
    const bool live_dive = live && n == 0;
    const double surface_before = n > 0 ? in.dives[n].surface_before : 0;
    if (n > 0) w.surface_interval(surface_before);
    w.begin_dive(live_dive);
    if (n < in.dives.size()) {
      r.status = w.levels(in.dives[n].levels);
      if (!r.ok()) return r;
    }
    r.status = w.ascent();
    if (!r.ok()) return r;
    r.dives.push_back(w.finish());
    r.dives.back().surface_before = surface_before;
  }
  return r;
}

}  // namespace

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
  }
  return "";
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
