#include "plan/vpmb_side.hpp"

#include <algorithm>
#include <cmath>

#include "vpmb/live.hpp"

namespace kelp::plan {

namespace {
// Fractions closer than this are the same mix.
constexpr double kSameFraction = 0.0005;
// Depths closer than this are the same, m.
constexpr double kSameDepth = 1e-9;
}  // namespace

vpmb::Settings vpmb_settings(const PlanSettings& s) {
  vpmb::Settings v = vpmb::with_conservatism(s.conservatism);
  if (s.vpm_radii) {
    v.radius_n2 = s.vpm_radii->n2;
    v.radius_he = s.vpm_radii->he;
  }
  return v;
}

VpmbSide::VpmbSide(const ProfileState& env, const PlanSettings& s, const ProfileState* live,
                   const std::optional<vpmb::Walk>& record)
    : plan_(s), set_(vpmb_settings(s)), env_(vpmb::environment_of(env)) {
  if (!live) {
    diver_ = vpmb::surface_diver(set_, env_);
    return;
  }
  diver_ = vpmb::diver_of(*live, set_);
  if (record) {
    walk_ = *record;
  } else {
    // Without the record of the dive: one jump from the surface to the
    // deepest depth, against the present tensions.
    ProfileState deepest = *live;
    deepest.DEPTH = live->MAXDEPTH;
    vpmb::record_dive_step(walk_, deepest, 0, true, set_);
  }
  walk_.depth = live->DEPTH;
  walk_.run_time = live->DIVETIME;
}

int VpmbSide::index_of(const Mix& m) {
  for (std::size_t i = 0; i < plan_mixes_.size(); ++i)
    if (std::fabs(plan_mixes_[i].fo2 - m.fo2) < kSameFraction && std::fabs(plan_mixes_[i].fhe - m.fhe) < kSameFraction)
      return static_cast<int>(i);
  plan_mixes_.push_back(m);
  mixes_.push_back({m.fo2, m.fhe, m.fn2});
  return static_cast<int>(mixes_.size() - 1);
}

void VpmbSide::move(double from, double to, double speed, const Mix& m) {
  if (from == to) return;
  walk_.depth = from;
  vpmb::walk(diver_, walk_, vpmb::Segment::change(from, to, speed, index_of(m)), mixes_, env_, set_);
}

void VpmbSide::jump(double from, double to) {
  walk_.depth = from;
  vpmb::instant_descent(diver_, walk_, to, env_, set_);
}

void VpmbSide::stay(double depth, double minutes, const Mix& m) {
  if (!(minutes > 0)) return;
  vpmb::walk(diver_, walk_, vpmb::Segment::stay(depth, minutes, index_of(m)), mixes_, env_, set_);
}

void VpmbSide::surface(double minutes) {
  vpmb::surface_interval(diver_, last_, minutes, env_, set_);
  walk_ = vpmb::Walk{};
}

vpmb::Schedule VpmbSide::ascent(double depth, double runtime, const Mix& breathing, const std::vector<Station>& gases) {
  const double ls = plan_.last_stop;
  const double step = plan_.stop_step;
  const bool own_last_stop = ls > step;
  auto rate_at = [&](double d) {
    return plan_.ascent_rate_shallow && d <= kShallowZone + kSameDepth ? *plan_.ascent_rate_shallow : plan_.ascent_rate;
  };
  // The richest gas whose switch depth is at or below d, else the one breathed.
  auto best_at = [&](double d) {
    Mix best = breathing;
    for (const Station& g : gases)
      if (g.depth + kSameDepth >= d && g.mix.fo2 > best.fo2 + kSameFraction) best = g.mix;
    return best;
  };
  auto row_at = [&](double d) {
    return vpmb::AscentRow{d, index_of(best_at(d)), rate_at(d), own_last_stop && d <= ls + kSameDepth ? ls : step};
  };
  std::vector<double> depths;
  for (const Station& g : gases)
    if (g.depth > 0 && g.depth < depth) depths.push_back(g.depth);
  if (plan_.ascent_rate_shallow && kShallowZone < depth) depths.push_back(kShallowZone);
  if (own_last_stop && ls < depth) depths.push_back(ls);
  std::sort(depths.begin(), depths.end(), std::greater<>());
  std::vector<vpmb::AscentRow> rows{{depth, index_of(breathing), rate_at(depth), own_last_stop && depth <= ls ? ls : step}};
  for (double d : depths) rows.push_back(row_at(d));
  vpmb::Walk w = walk_;
  w.depth = depth;
  w.run_time = runtime;
  last_ = vpmb::decompress(diver_, w, rows, mixes_, env_, set_);
  return last_;
}

}  // namespace kelp::plan
