#include "plan/ascent_rule.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/compartments.hpp"
#include "base/stop.hpp"
#include "dive/rules.hpp"
#include "plan/vpmb_side.hpp"
#include "plan/walker.hpp"
#include "tissue/kernel.hpp"

namespace kelp::plan {

namespace {

// Longest total stop time before the ascent is given up as impossible, min.
constexpr double kMaxStopMinutes = 24 * 60;

// Highest tolerated ambient pressure of the compartments with gradient factor gf, bar.
double tolerated(const ProfileState& w, double gf) {
  double p = 0;
  for (int i = 0; i < kCompartments; ++i) {
    const double a = tissue::weighted(w.AN2[i], w.AHE[i], w.PN2[i], w.PHE[i]);
    const double b = tissue::weighted(w.BN2[i], w.BHE[i], w.PN2[i], w.PHE[i]);
    p = std::max(p, tissue::tolerated_pressure_gf(w.PSUM[i], a, b, gf));
  }
  return p;
}

// The deepest ceiling with gradient factor gf, m (never negative).
double gf_ceiling(const ProfileState& w, double gf) {
  return std::max(0.0, tissue::ceiling_depth(tolerated(w, gf), w.PAIR, w.RHO, w.GACC));
}

// Buehlmann ZH-L16 with gradient factors: the diver stays where he is until
// the compartments, as they will arrive at the next station, tolerate its
// pressure at the factor of that station. GF low holds until the first stop,
// the deepest station from which GF low would not let the diver go on; from
// there the factor runs in a straight line from GF low at the first stop to
// GF high at the surface (so the diver may find no wait at the first stop).
class Buehlmann final : public AscentRule {
 public:
  explicit Buehlmann(const PlanSettings& s) : s_(s) {}

  double ceiling(const ProfileState& w, double d, const Breathing& /*b*/) const override { return gf_ceiling(w, gf_at(d)); }
  void new_dive() override { anchor_.reset(); }

  Status ascend(Walker& w, double target) override {
    w.breathe_best_gas();
    double stop_total = 0;
    for (const double next : w.stations(target)) {
      // Stay where the diver is until the next station is allowed.
      if (!may_go(w, next)) {
        if (!anchor_) {
          anchor_ = w.depth();
          w.end_ascent_row();  // the ascent row ends at the first stop
        }
        const double arrival = w.runtime();
        // With the line anchored here the next station may be allowed at
        // once: no wait, and no stop row (a stop of no time is none).
        while (!may_go(w, next)) {
          stop_point();
          const double t = dive::hold_to_whole_minute(w.runtime());
          w.hold(t);
          w.round_runtime();
          stop_total += t;
          if (stop_total > kMaxStopMinutes)
            return Status::error(StatusCode::NoAscent, "no ascent: the stops would last more than 24 hours (still at " + whole_metres(w.depth()) + " m)");
        }
        w.stop_since(arrival);
      }
      w.ascend_to(next);
      if (next <= target + dive::kDepthTolerance) break;
      w.breathe_best_gas();
    }
    return {};
  }

 private:
  // GF in force at depth d: GF low until the first stop is known, then the
  // line from GF low at the first stop to GF high at the surface.
  double gf_at(double d) const {
    if (!anchor_) return s_.gf_lo;
    if (*anchor_ <= 0) return s_.gf_hi;
    return s_.gf_hi + (s_.gf_lo - s_.gf_hi) * std::min(d, *anchor_) / *anchor_;
  }

  // May the diver go on to depth d now? The compartments as they arrive
  // there (they give off gas on the way up) must tolerate its pressure.
  bool may_go(const Walker& w, double d) const {
    ProfileState probe = w.state();
    double at = w.depth();
    s_.ascent_rates().legs(at, d, [&](double to, double speed) {
      w.breathing().move(probe, at, to, speed);
      at = to;
    });
    return tolerated(probe, gf_at(d)) <= probe.pamb(d);
  }

  static std::string whole_metres(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }

  const PlanSettings& s_;
  std::optional<double> anchor_;  // first stop, m: the GF line starts there
};

// VPM-B: the bubble model walked beside the plan, and its schedule replayed
// as the plan's ascents, switches and stops (each stop ends on the model's
// run time). The ceil column is the model's own ceiling of its tensions
// under the gradients in force: on an ascent those of its schedule toward
// the depth the diver is cleared to (the stop the move ends at; from a stop,
// the next stop up), elsewhere those of the schedule that would start from
// the row's end.
class Vpmb final : public AscentRule {
 public:
  Vpmb(const ProfileState& env, const PlanInput& in, const ProfileState* live)
      : side_(env, in.settings, live, in.vpm_record, in.vpm_diver) {
    for (const Gas& g : in.gases)
      if (g.role != GasRole::Bottom) gases_.push_back({g.mix, dive::switch_depth_of(g, in.settings.stop_step)});
  }

  double ceiling(const ProfileState& w, double d, const Breathing& b) const override {
    if (ascent_) return std::max(0.0, side_.ceiling(*ascent_, toward_));
    const vpmb::Mix here_gas = b.setpoint() ? kernel_gas(b) : vpmb::Mix(dive::best_gas(gases_, d, mix_of(w)));
    const vpmb::Schedule here = side_.ascent_from_here(d, w.DIVETIME, here_gas, gases_);
    return std::max(0.0, side_.ceiling(here, d));
  }
  void moved(double from, double to, double speed, const Breathing& b) override {
    side_.move(from, to, speed, kernel_gas(b));
  }
  void jumped(double from, double to) override { side_.jump(from, to); }
  void stayed(double depth, double minutes, const Breathing& b) override { side_.stay(depth, minutes, kernel_gas(b)); }
  void surfaced(double minutes) override { side_.surface(minutes); }
  std::optional<vpmb::Walk> record() const override { return side_.record(); }
  std::optional<vpmb::Diver> vpm_diver() const override { return side_.diver(); }
  std::optional<VpmRefusal> refused() const override { return refused_; }

  Status ascend(Walker& w, double target) override {
    w.breathe_best_gas();
    const bool loop = w.breathing().setpoint().has_value();
    const vpmb::Schedule sc = side_.ascent(w.depth(), w.runtime(), kernel_gas(w.breathing()), w.ascent_gases());
    if (!sc.status.ok()) {
      refused_ = VpmRefusal{sc.refusal, sc.refused_stop, sc.refused_next, false};
      return Status::error(sc.status.code, "VPM-B: " + sc.status.text);
    }
    if (sc.above_first_stop) w.above_first_stop(sc.model_first_stop, sc.first_stop);
    ascent_ = sc;
    for (std::size_t i = 0; i < sc.rows.size(); ++i) {
      const dive::Segment& r = sc.rows[i];
      const bool reached = r.depth <= target + dive::kDepthTolerance;
      if (r.kind == SegmentKind::Ascent) {
        toward_ = r.depth;
        const double to = std::max(r.depth, target);
        if (to < w.depth()) w.ascend_to(to);
        if (reached) break;
        continue;
      }
      if (reached) break;  // the level itself holds the diver there
      const double arrival = w.runtime();
      // The move here and a switch on arrival are rows under the gradients
      // that let the diver come up; the stop is held under those toward the
      // next stop.
      // On the loop the gas stays; the deco setpoint comes in on the stop
      // at its depth, where the model's schedule takes it too.
      if (loop) w.breathe_best_gas();
      else if (!dive::same_mix(r.gas, w.gas())) w.switch_to(r.gas, r.depth);
      w.end_ascent_row();
      toward_ = i + 1 < sc.rows.size() ? sc.rows[i + 1].depth : 0.0;
      if (r.runtime > w.runtime()) w.hold(r.runtime - w.runtime());
      w.advance_to(r.runtime);
      w.stop_since(arrival);
    }
    if (w.depth() > target) w.ascend_to(target);
    w.end_ascent_row();  // closed while the ascent's gradients are in force
    ascent_.reset();
    return {};
  }

 private:
  VpmbSide side_;
  std::vector<dive::GasAt> gases_;  // travel and deco gases with their switch depths
  std::optional<vpmb::Schedule> ascent_;  // the schedule of the ascent being made
  double toward_ = 0;                     // m, the depth the diver is cleared to rise to
  std::optional<VpmRefusal> refused_;     // the schedule the model refused
};

}  // namespace

std::unique_ptr<AscentRule> make_ascent_rule(const ProfileState& env, const PlanInput& in, const ProfileState* live) {
  switch (in.settings.model) {
    case Model::Vpmb:
      return std::make_unique<Vpmb>(env, in, live);
    case Model::Buehlmann:
      break;
  }
  return std::make_unique<Buehlmann>(in.settings);
}

}  // namespace kelp::plan
