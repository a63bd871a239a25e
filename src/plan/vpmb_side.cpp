/*
 * Keeps the VPM-B model's diver and crushing record in step with the plan, and builds its ascent
 * schedules. The constructor starts from a surface diver or from a live state. move, jump and stay
 * then advance diver_ and walk_, registering each mix in mixes_ so that legs refer to it by index.
 * ascent plans through schedule and keeps the result in last_, which a later surface interval
 * starts from. ascent_from_here plans on copies and changes nothing.
 */
#include "plan/vpmb_side.hpp"

#include <algorithm>
#include <cmath>

#include "dive/rules.hpp"
#include "vpmb/live.hpp"

namespace kelp::plan {

vpmb::Mix kernel_gas(const Breathing& b) { return {b.gas(), b.setpoint().value_or(0.0)}; }

vpmb::Settings vpmb_settings(const PlanSettings& s) {
  vpmb::Settings v = vpmb::with_conservatism(s.conservatism);
  // Radii given in the settings replace both radii of the conservatism level.
  if (s.vpm_radii) {
    v.radius_n2 = s.vpm_radii->n2;
    v.radius_he = s.vpm_radii->he;
  }
  return v;
}

VpmbSide::VpmbSide(const ProfileState& env, const PlanSettings& s, const ProfileState* live,
                   const std::optional<vpmb::Walk>& record, const std::optional<vpmb::Diver>& diver)
    : plan_(s), set_(vpmb_settings(s)), env_(vpmb::environment_of(env)) {
  if (!live) {
    diver_ = vpmb::surface_diver(set_, env_);
    return;
  }
  // A model diver passed in takes precedence over tensions derived from the live state.
  diver_ = diver ? *diver : vpmb::diver_of(*live, set_);
  if (record) {
    walk_ = *record;
  } else {
    // Without the record of the dive: one jump from the surface to the
    // deepest depth, against the present tensions.
    ProfileState deepest = *live;
    deepest.DEPTH = live->MAXDEPTH;
    vpmb::record_dive_step(walk_, deepest, 0, true, set_);
  }
  // Whatever the record's source, walking continues from the live depth and run time.
  walk_.depth = live->DEPTH;
  walk_.run_time = live->DIVETIME;
}

int VpmbSide::index_in(std::vector<vpmb::Mix>& mixes, const vpmb::Mix& m) {
  // Mixes match on fractions and setpoint, so one diluent at two setpoints gets two indices. An
  // unmatched mix is appended, and its new index is returned.
  for (std::size_t i = 0; i < mixes.size(); ++i)
    if (dive::same_mix(mixes[i], m) && mixes[i].setpoint == m.setpoint) return static_cast<int>(i);
  mixes.push_back(m);
  return static_cast<int>(mixes.size() - 1);
}

void VpmbSide::move(double from, double to, double speed, const vpmb::Mix& m) {
  if (from == to) return;
  walk_.depth = from;
  vpmb::walk(diver_, walk_, vpmb::Leg::change(from, to, speed, index_of(m)), mixes_, env_, set_);
}

void VpmbSide::jump(double from, double to) {
  walk_.depth = from;
  vpmb::instant_descent(diver_, walk_, to, env_, set_);
}

void VpmbSide::stay(double depth, double minutes, const vpmb::Mix& m) {
  // The negated test also returns for zero, negative and NaN minutes.
  if (!(minutes > 0)) return;
  vpmb::walk(diver_, walk_, vpmb::Leg::stay(depth, minutes, index_of(m)), mixes_, env_, set_);
}

void VpmbSide::surface(double minutes) {
  vpmb::surface_interval(diver_, last_, minutes, env_, set_);
  // The interval has already started from last_; the next dive then walks a fresh record.
  walk_ = vpmb::Walk{};
}

vpmb::Schedule VpmbSide::ascent(double depth, double runtime, const vpmb::Mix& breathing,
                                const std::vector<dive::GasAt>& gases) {
  last_ = schedule(depth, runtime, breathing, gases, mixes_);
  vpmb::keep_ascent(walk_, last_);
  return last_;
}

vpmb::Schedule VpmbSide::ascent_from_here(double depth, double runtime, const vpmb::Mix& breathing,
                                          const std::vector<dive::GasAt>& gases) const {
  // The mix list is copied so that this const planning adds no index to mixes_.
  std::vector<vpmb::Mix> mixes = mixes_;
  return schedule(depth, runtime, breathing, gases, mixes);
}

double VpmbSide::ceiling(const vpmb::Schedule& sc, double next) const {
  return vpmb::ascent_ceiling(diver_.he, diver_.n2, vpmb::gradients_toward(sc, next, env_, set_), env_, set_);
}

vpmb::Schedule VpmbSide::schedule(double depth, double runtime, const vpmb::Mix& breathing,
                                  const std::vector<dive::GasAt>& gases, std::vector<vpmb::Mix>& mixes) const {
  const double ls = plan_.last_stop;
  const double step = plan_.stop_step;
  // A last stop on the grid and deeper than one step ends the stops with a
  // step of its own depth; one off the grid is reached from the grid depth
  // just below it with a step of the difference.
  const double grid_below_ls = std::ceil(ls / step - dive::kDepthTolerance) * step;
  // With step 3: ls 4 gives grid_below_ls 6, which is off the grid. ls 6 gives 6, on the grid but
  // deeper than a step, so it gets its own last stop. ls 3 gives 3, neither, so the ordinary step
  // applies.
  const bool off_grid = ls > 0 && grid_below_ls - ls > dive::kDepthTolerance;
  const bool own_last_stop = ls > step || off_grid;
  const dive::AscentRates rates = plan_.ascent_rates();
  // On the loop the diluent stays and the deco setpoint holds from its
  // depth up; on open circuit the richest gas allowed.
  const std::optional<double> deco_sp = plan_.ccr ? plan_.ccr->setpoints.deco : std::nullopt;
  const double deco_depth = plan_.deco_setpoint_depth();
  auto gas_at = [&](double d) {
    if (!breathing.loop()) return vpmb::Mix(dive::best_gas(gases, d, breathing));
    if (deco_sp && d <= deco_depth + dive::kDepthTolerance) return vpmb::Mix(breathing, *deco_sp);
    return breathing;
  };
  // Each row carries its depth, its gas index, the rate there and the stop step. At or above an
  // own last stop the step becomes that depth, and the row sitting at ls is flagged.
  auto row_at = [&](double d) {
    return vpmb::AscentRow{d, index_in(mixes, gas_at(d)), rates.at(d),
                           own_last_stop && d <= ls + dive::kDepthTolerance ? ls : step,
                           own_last_stop && std::fabs(d - ls) < dive::kDepthTolerance};
  };
  // These are the depths where ascent conditions change, kept only when strictly between the
  // surface and the start depth.
  std::vector<double> depths;
  for (const dive::GasAt& g : gases)
    if (g.depth > 0 && g.depth < depth) depths.push_back(g.depth);
  if (breathing.loop() && deco_sp && deco_depth > 0 && deco_depth < depth) depths.push_back(deco_depth);
  if (rates.shallow && dive::kShallowZone < depth) depths.push_back(dive::kShallowZone);
  if (own_last_stop && ls < depth) depths.push_back(ls);
  // Rows run from the start depth upward, so the change depths go deepest first.
  std::sort(depths.begin(), depths.end(), std::greater<>());
  // On open circuit the first row keeps the gas being breathed, even when a richer one is allowed
  // at that depth.
  const vpmb::Mix first = breathing.loop() ? gas_at(depth) : breathing;
  std::vector<vpmb::AscentRow> rows{{depth, index_in(mixes, first), rates.at(depth), own_last_stop && depth <= ls ? ls : step}};
  for (double d : depths) rows.push_back(row_at(d));
  if (off_grid && grid_below_ls < depth) {
    vpmb::AscentRow to_ls = row_at(grid_below_ls);
    // With grid_below_ls 6 and ls 4, this row's step is 2, taking the ascent from 6 m to 4 m.
    to_ls.step = grid_below_ls - ls;
    // In depth order: the rows take effect on arrival at or above their depth.
    auto at = std::find_if(rows.begin() + 1, rows.end(), [&](const vpmb::AscentRow& r) { return r.depth < grid_below_ls; });
    rows.insert(at, to_ls);
  }
  // A copy of the walk lets the schedule start at the requested depth and run time without moving
  // walk_.
  vpmb::Walk w = walk_;
  w.depth = depth;
  w.run_time = runtime;
  return vpmb::decompress(diver_, w, rows, mixes, env_, set_);
}

}  // namespace kelp::plan
