#include "plan/plan.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/stop.hpp"
#include "oxtox/exposure.hpp"
#include "plan/vpmb_side.hpp"
#include "state/depth_limits.hpp"
#include "state/queries.hpp"
#include "tissue/compartment_update.hpp"
#include "tissue/dive.hpp"
#include "tissue/gas_switch.hpp"
#include "tissue/kernel.hpp"

namespace kelp::plan {

namespace {

// Fractions closer than this are the same mix (0.05 percentage points).
constexpr double kSameFraction = 0.0005;
// Percent per fraction.
constexpr double kPercent = 100.0;
// Nitrox name from this O2 fraction on; below it a mix without helium is air.
constexpr double kAirO2 = 0.21;
// Longest total stop time before the ascent is given up as impossible, min.
constexpr double kMaxStopMinutes = 24 * 60;
// Depths closer than this are the same, m.
constexpr double kDepthSlack = 1e-6;
// Run times within this of a whole minute count as whole, min.
constexpr double kWholeMinuteSlack = 1e-9;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A percentage as typed: digits with an optional decimal point, 0..100.
std::optional<double> percent_of(const std::string& t) {
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
  return v;
}

// Whole percent when the fraction is one, else one decimal.
std::string percent_text(double f) {
  const double p = f * kPercent;
  char buf[32];
  if (std::fabs(p - std::round(p)) < kSameFraction * kPercent)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(p)));
  else
    std::snprintf(buf, sizeof buf, "%.1f", p);
  return buf;
}

// The air of the program's start-up state.
Mix program_air() { return {startup::kFO2, startup::kFHE, startup::kFN2}; }

bool same_mix(const Mix& a, const Mix& b) {
  return std::fabs(a.fo2 - b.fo2) < kSameFraction && std::fabs(a.fhe - b.fhe) < kSameFraction;
}

// The working record of a plan: the profile state that carries tensions,
// run time and oxygen accounts, the settings and what has been produced.
class Planner {
 public:
  Planner(const ProfileState& start, const PlanInput& in, bool live) : w_(start), s_(in.settings) {
    if (s_.model == Model::Vpmb) vpm_.emplace(start, s_, live ? &start : nullptr, in.vpm_record);
    for (const PlanGas& g : in.gases) {
      if (g.role == GasRole::Bottom) bottom_ = g.mix;
      if (g.role == GasRole::Travel) travel_.push_back({g.mix, switch_depth(g)});
      if (g.role != GasRole::Bottom) ascent_gases_.push_back({g.mix, switch_depth(g)});
    }
    std::sort(travel_.begin(), travel_.end(), [](const Station& a, const Station& b) { return a.depth < b.depth; });
  }

  // Starts a dive at the surface (a new dive) or where the state is (live).
  void begin(bool live) {
    dive_ = DivePlan{};
    live_ = live;
    if (live) {
      runtime_ = w_.DIVETIME;
      gas_ = Mix::of_state(w_);
      travel_idx_ = travel_.size();  // the live diver is down already
    } else {
      runtime_ = 0;
      w_.DEPTH = 0;
      w_.DIVETIME = 0;
      w_.MAXDEPTH = 0;
      gas_ = travel_.empty() ? bottom_ : travel_.front().mix;
    }
    set_gas(gas_);
  }

  std::string levels(const std::vector<Level>& levels) {
    for (std::size_t n = 0; n < levels.size(); ++n) {
      const Level& l = levels[n];
      if (l.depth > w_.DEPTH) {
        descend(l.depth);
      } else if (l.depth < w_.DEPTH) {
        ascend_to(l.depth);
        flush_ascent();
      }
      const double stay = l.runtime - runtime_;
      if (stay < -kWholeMinuteSlack) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "level %zu (%g m): its run time %g min is reached before the depth (%.2f min)",
                      n + 1, l.depth, l.runtime, runtime_);
        return buf;
      }
      if (stay > 0) level(l.depth, stay);
    }
    return {};
  }

  std::string ascent() {
    bottom_runtime_ = runtime_;
    if (std::string e = to_surface(); !e.empty()) return e;
    dive_.totals.tts = runtime_ - bottom_runtime_;
    return {};
  }

  // The surface interval before the next dive: air at the surface.
  void surface_interval(double t) {
    set_gas(program_air());
    w_.DEPTH = 0;
    w_.SEGTIME = t;
    w_.MAXDEPTH = 0;
    oxtox::account_step(w_, oxtox::StepKind::Dive);
    tissue::haldane_update(w_, tissue::inspired_at(w_, w_.PAIR), t);
    if (vpm_) vpm_->surface(t);
  }

  DivePlan finish() {
    Totals& t = dive_.totals;
    t.runtime = runtime_;
    t.cns = w_.CNS;
    t.otu = w_.OTU;
    if (t.cns > kCnsWarn) warn(WarningCode::CnsHigh, "CNS " + (std::isfinite(t.cns) ? fixed(t.cns, 0) + " %" : fixed(t.cns, 0)) +
                                                   " at the end of the dive (above 80 %)");
    cylinders();
    return std::move(dive_);
  }

 private:
  struct Station {
    Mix mix;
    double depth = 0;
  };

  double switch_depth(const PlanGas& g) const {
    if (g.switch_depth) return *g.switch_depth;
    return default_switch_depth(g.mix, g.role == GasRole::Deco ? kPo2MaxDeco : kPo2MaxBottom, s_.stop_step);
  }

  static std::string fixed(double v, int decimals) {
    // An account that ran past any real number (oxygen for days) is named so,
    // never printed as inf or nan.
    if (!std::isfinite(v)) return "beyond any limit";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
  }

  void set_gas(const Mix& m) {
    gas_ = m;
    w_.FO2 = m.fo2;
    w_.FHE = m.fhe;
    w_.FN2 = m.fn2;
  }

  // GF in force at depth d: GF low until the first stop is known, then the
  // line from GF low at the first stop to GF high at the surface.
  double gf_at(double d) const {
    if (!anchor_) return s_.gf_lo;
    if (*anchor_ <= 0) return s_.gf_hi;
    return s_.gf_hi + (s_.gf_lo - s_.gf_hi) * std::min(d, *anchor_) / *anchor_;
  }

  // Highest tolerated ambient pressure of the compartments with gf, bar.
  double tolerated(double gf) const { return tolerated(w_, gf); }
  static double tolerated(const ProfileState& w, double gf) {
    double p = 0;
    for (int i = 0; i < kCompartments; ++i) {
      const double a = tissue::weighted(w.AN2[i], w.AHE[i], w.PN2[i], w.PHE[i]);
      const double b = tissue::weighted(w.BN2[i], w.BHE[i], w.PN2[i], w.PHE[i]);
      p = std::max(p, tissue::tolerated_pressure_gf(w.PSUM[i], a, b, gf));
    }
    return p;
  }

  double ceiling_now() const {
    return std::max(0.0, tissue::ceiling_depth(tolerated(gf_at(w_.DEPTH)), w_.PAIR, w_.RHO, w_.GACC));
  }

  // May the diver go on to depth d now? The compartments as they arrive
  // there (they give off gas on the way up) must tolerate its pressure.
  bool may_go(double d) const {
    switch (s_.model) {
      case Model::Buehlmann: {
        ProfileState probe = w_;
        double at = w_.DEPTH;
        ascent_legs(at, d, [&](double to, double speed) {
          schreiner_leg(probe, at, to, speed);
          at = to;
        });
        return tolerated(probe, gf_at(d)) <= w_.pamb(d);
      }
      case Model::Vpmb:
        break;  // the ascent is the bubble model's schedule (vpm_to_surface)
    }
    return true;
  }

  // The legs of an ascent from `from` to `to`: the slower rate inside the
  // shallow zone when it is set.
  template <class Leg>
  void ascent_legs(double from, double to, Leg leg) const {
    if (s_.ascent_rate_shallow && from > kShallowZone && to < kShallowZone) {
      leg(kShallowZone, s_.ascent_rate);
      leg(to, *s_.ascent_rate_shallow);
    } else {
      leg(to, s_.ascent_rate_shallow && from <= kShallowZone ? *s_.ascent_rate_shallow : s_.ascent_rate);
    }
  }

  // Schreiner update of s for a move from `from` to `to` at speed m/min on s's mix.
  static double schreiner_leg(ProfileState& s, double from, double to, double speed) {
    const double t = std::fabs(to - from) / speed;
    if (t <= 0) return 0;
    const double v = to < from ? speed : -speed;  // ascent rate, negative going down
    const tissue::InspiredPair pi0 = tissue::inspired_at(s, s.pamb(from));
    const tissue::InspiredPair rate{tissue::ascent_rate_of_inspired(s.FN2, s.RHO, s.GACC, v),
                                    tissue::ascent_rate_of_inspired(s.FHE, s.RHO, s.GACC, v)};
    tissue::schreiner_update(s, pi0, rate, t);
    return t;
  }

  double end_at(double d) const { return std::max(0.0, w_.depth_of(w_.pamb(d) * (gas_.fo2 + gas_.fn2))); }

  void check_gas(const Segment& seg, double deepest, double shallowest, double limit) {
    const std::string name = gas_.name();
    // Deeper than the MOD of the tables' convention for the limit.
    if (deepest > mod(gas_, limit) + kDepthSlack) {
      const bool bottom = limit == kPo2MaxBottom;
      warn(bottom ? WarningCode::Po2HighBottom : WarningCode::Po2High,
           "pO2 " + fixed(seg.po2, 2) + " bar on " + name + " at " + fixed(deepest, 0) + " m (above " + fixed(limit, 1) +
               (bottom ? " on the bottom" : "") + ", MOD " + fixed(mod(gas_, limit), 0) + " m)",
           name);
    }
    const double po2_min = w_.pamb(shallowest) * gas_.fo2;
    if (po2_min < kPo2MinHypoxic)
      warn(WarningCode::Hypoxic, "hypoxic: pO2 " + fixed(po2_min, 2) + " bar on " + name + " at " + fixed(shallowest, 0) + " m (below 0.16)",
           name);
    if (seg.end > kEndMax)
      warn(WarningCode::EndDeep, "END " + fixed(seg.end, 0) + " m on " + name + " (above 30 m)", name);
  }

  // One line per kind of warning and gas (the first place it happens).
  void warn(WarningCode code, const std::string& text, const std::string& gas = {}) {
    for (const Warned& x : warned_)
      if (x.code == code && x.gas == gas) return;
    warned_.push_back({code, gas});
    dive_.warnings.push_back({code, text});
  }

  // Gas breathed over a segment at mean depth d for t minutes, litres at the surface.
  void use_gas(double mean_depth, double t, double sac) {
    const double litres = sac * t * w_.pamb(mean_depth) / w_.PAIR;
    for (GasUse& g : dive_.totals.gas)
      if (same_mix(g.mix, gas_)) {
        g.litres += litres;
        return;
      }
    dive_.totals.gas.push_back({gas_, litres});
  }

  void push(SegmentKind kind, double depth, double duration, double deepest, double shallowest, double limit) {
    Segment seg;
    seg.kind = kind;
    seg.depth = depth;
    seg.duration = duration;
    seg.runtime = runtime_;
    seg.gas = gas_;
    seg.po2 = w_.pamb(deepest) * gas_.fo2;
    seg.end = end_at(deepest);
    seg.ceiling = ceiling_now();
    if (kind != SegmentKind::Switch) check_gas(seg, deepest, shallowest, limit);
    dive_.segments.push_back(seg);
  }

  // A move at constant speed (m/min, positive) to depth to: Schreiner, and the
  // oxygen accounts charged as the ascent step charges them.
  void move(double to, double speed) {
    const double from = w_.DEPTH;
    const double t = std::fabs(to - from) / speed;
    if (t <= 0) return;
    runtime_ += t;
    w_.DEPTH = to;
    w_.SEGTIME = t;
    w_.DIVETIME = runtime_;
    oxtox::account_step(w_, to < from ? oxtox::StepKind::Ascent : oxtox::StepKind::Dive);
    schreiner_leg(w_, from, to, speed);
    if (vpm_) vpm_->move(from, to, speed, gas_);
    use_gas((from + to) / 2, t, to < from ? s_.deco_sac : s_.sac);
  }

  void descend(double to) {
    const double from = w_.DEPTH;
    if (s_.descent_rate <= 0) {  // reached at once, as D does
      while (travel_idx_ < travel_.size() && travel_[travel_idx_].depth < to) next_descent_gas(travel_[travel_idx_].depth);
      if (vpm_) vpm_->jump(from, to);
      w_.DEPTH = to;
      w_.MAXDEPTH = std::max(w_.MAXDEPTH, to);
      return;
    }
    double at = from;
    double start_rt = runtime_;
    while (at < to) {
      stop_point();
      double leg = to;
      const bool change = travel_idx_ < travel_.size() && travel_[travel_idx_].depth < to;
      if (change) leg = std::max(at, travel_[travel_idx_].depth);
      if (leg > at) {
        move(leg, s_.descent_rate);
        w_.MAXDEPTH = std::max(w_.MAXDEPTH, leg);
        push(SegmentKind::Descent, leg, runtime_ - start_rt, leg, at, kPo2MaxBottom);
        at = leg;
      }
      if (change) {
        next_descent_gas(at);
        start_rt = runtime_;
      }
    }
  }

  // On the way down: from the present travel gas to the next one or the bottom gas.
  void next_descent_gas(double at) {
    ++travel_idx_;
    const Mix next = travel_idx_ < travel_.size() ? travel_[travel_idx_].mix : bottom_;
    switch_to(next, at);
  }

  void switch_to(const Mix& next, double at) {
    const Mix old = gas_;
    set_gas(next);
    const int icd = tissue::icd_level(std::fabs(next.fn2 - old.fn2), std::fabs(next.fhe - old.fhe));
    if (icd > 0)
      dive_.warnings.push_back({WarningCode::CounterDiffusion, "isobaric counter-diffusion level " + std::string(static_cast<std::size_t>(icd), 'I') +
                                                                  " at the switch from " + old.name() + " to " + next.name() + " at " + fixed(at, 0) + " m"});
    push(SegmentKind::Switch, at, 0, at, at, kPo2MaxDeco);
  }

  // A stay at depth d: the dive step's compartment update (with the table
  // correction when set), D's bookkeeping.
  void level(double d, double t) {
    w_.MAXDEPTH = std::max(w_.MAXDEPTH, d);
    w_.DEPTH = d;
    w_.SEGTIME = t;
    runtime_ += t;
    w_.DIVETIME = runtime_;
    oxtox::account_step(w_, oxtox::StepKind::Dive);
    tissue::dive_segment(w_, w_.BSAFE);
    if (vpm_) vpm_->stay(d, t, gas_);
    use_gas(d, t, s_.sac);
    push(SegmentKind::Level, d, t, d, d, kPo2MaxBottom);
  }

  void hold(double t) {
    w_.SEGTIME = t;
    runtime_ += t;
    w_.DIVETIME = runtime_;
    oxtox::account_step(w_, oxtox::StepKind::Stop);
    tissue::haldane_update(w_, tissue::inspired_at(w_, w_.pamb(w_.DEPTH)), t);
    if (vpm_) vpm_->stay(w_.DEPTH, t, gas_);
    use_gas(w_.DEPTH, t, s_.deco_sac);
  }

  // Ascent from the present depth to `to`, the slower rate inside the shallow zone.
  void ascend_to(double to) {
    if (!pending_ascent_) {
      pending_ascent_ = true;
      ascent_from_ = w_.DEPTH;
      ascent_rt_ = runtime_;
    }
    ascent_legs(w_.DEPTH, to, [this](double leg_to, double speed) { move(leg_to, speed); });
  }

  void flush_ascent() {
    if (!pending_ascent_) return;
    pending_ascent_ = false;
    push(SegmentKind::Ascent, w_.DEPTH, runtime_ - ascent_rt_, ascent_from_, w_.DEPTH, kPo2MaxDeco);
  }

  // The stations of the ascent below the present depth, deepest first: the
  // stop grid down from the last stop, the last stop, the switch depths and
  // the surface.
  std::vector<double> stations() const {
    std::vector<double> st{0.0};
    const double ls = s_.last_stop;
    if (ls > 0 && ls < w_.DEPTH) st.push_back(ls);
    for (int k = 1; k * s_.stop_step < w_.DEPTH; ++k)
      if (k * s_.stop_step > ls) st.push_back(k * s_.stop_step);
    for (const Station& g : ascent_gases_)
      if (g.depth < w_.DEPTH && g.depth >= ls && g.depth > 0) st.push_back(g.depth);
    std::sort(st.begin(), st.end(), std::greater<>());
    st.erase(std::unique(st.begin(), st.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }), st.end());
    return st;
  }

  // The best gas at depth d: the richest in oxygen whose switch depth is not
  // shallower than d; the present gas when none is richer.
  Mix best_gas(double d) const {
    Mix best = gas_;
    for (const Station& g : ascent_gases_)
      if (g.depth + 1e-9 >= d && g.mix.fo2 > best.fo2 + kSameFraction) best = g.mix;
    return best;
  }

  // VPM-B: the bubble model's schedule replayed as the plan's ascents,
  // switches and stops (each stop ends on the model's run time).
  std::string vpm_to_surface() {
    std::vector<VpmbSide::Station> gases;
    for (const Station& g : ascent_gases_) gases.push_back({g.mix, g.depth});
    const vpmb::Schedule sc = vpm_->ascent(w_.DEPTH, runtime_, gas_, gases);
    if (!sc.ok) return "VPM-B: " + sc.error;
    for (const vpmb::Row& r : sc.rows) {
      if (r.kind == vpmb::Row::Ascent) {
        if (r.depth < w_.DEPTH) ascend_to(r.depth);
        continue;
      }
      flush_ascent();
      const double arrival = runtime_;
      const Mix m = vpm_->mix(r.mix);
      if (!same_mix(m, gas_)) switch_to(m, r.depth);
      if (r.run_time > runtime_) hold(r.run_time - runtime_);
      runtime_ = std::max(runtime_, r.run_time);
      w_.DIVETIME = runtime_;
      push_stop(arrival);
    }
    flush_ascent();
    w_.DEPTH = 0;
    return {};
  }

  std::string to_surface() {
    if (vpm_) return vpm_to_surface();
    const std::vector<double> st = stations();
    double stop_total = 0;
    for (std::size_t n = 0; n < st.size(); ++n) {
      const double next = st[n];
      // Stay where the diver is until the next station is allowed.
      if (!may_go(next)) {
        if (!anchor_) anchor_ = w_.DEPTH;
        flush_ascent();
        double arrival = runtime_;
        bool stopped = false;
        while (!may_go(next)) {
          stop_point();
          const double whole = std::ceil(runtime_ - kWholeMinuteSlack);
          const double t = whole - runtime_ > kWholeMinuteSlack ? whole - runtime_ : 1.0;
          hold(t);
          runtime_ = std::round(runtime_);
          w_.DIVETIME = runtime_;
          stop_total += t;
          stopped = true;
          if (stop_total > kMaxStopMinutes) return "no ascent: the stop at " + fixed(w_.DEPTH, 0) + " m never ends";
        }
        if (stopped) merge_stop(arrival);
      }
      ascend_to(next);
      if (next <= 0) break;
      const Mix best = best_gas(next);
      if (!same_mix(best, gas_)) {
        flush_ascent();
        const double arrival = runtime_;
        switch_to(best, next);
        // The switch minute counts as stop time: at least a minute, to a whole minute.
        hold(1.0);
        const double whole = std::ceil(runtime_ - kWholeMinuteSlack);
        if (whole - runtime_ > kWholeMinuteSlack) hold(whole - runtime_);
        runtime_ = whole;
        w_.DIVETIME = runtime_;
        push_stop(arrival);
      }
    }
    flush_ascent();
    w_.DEPTH = 0;
    return {};
  }

  // One stop segment from arrival to now, or added to the stop just made at
  // this depth (the switch stop that is extended).
  void merge_stop(double arrival) {
    if (!dive_.segments.empty()) {
      Segment& last = dive_.segments.back();
      if (last.kind == SegmentKind::Stop && std::fabs(last.depth - w_.DEPTH) < 1e-9 && std::fabs(last.runtime - arrival) < 1e-9) {
        last.duration += runtime_ - arrival;
        last.runtime = runtime_;
        last.ceiling = ceiling_now();
        return;
      }
    }
    push_stop(arrival);
  }

  void push_stop(double arrival) { push(SegmentKind::Stop, w_.DEPTH, runtime_ - arrival, w_.DEPTH, w_.DEPTH, kPo2MaxDeco); }

  // Cylinders: the gas of their mix shared in proportion to their content.
  void cylinders() {
    Totals& t = dive_.totals;
    for (const Cylinder& c : s_.cylinders) {
      double content = 0;
      for (const Cylinder& o : s_.cylinders)
        if (same_mix(o.mix, c.mix)) content += o.litres * o.bar;
      double used = 0;
      for (const GasUse& g : t.gas)
        if (same_mix(g.mix, c.mix)) used = g.litres;
      CylinderState cs;
      cs.cylinder = c;
      cs.used_litres = content > 0 ? used * c.litres * c.bar / content : 0;
      cs.pressure_left = c.bar - (c.litres > 0 ? cs.used_litres / c.litres : 0);
      cs.reserve = c.bar / 3.0;
      cs.below_reserve = cs.pressure_left < cs.reserve;
      if (cs.below_reserve)
        warn(WarningCode::CylinderReserve, "cylinder " + fixed(c.litres, 0) + " L of " + c.mix.name() + ": " + fixed(cs.pressure_left, 0) +
                                               " bar left, below the reserve of " + fixed(cs.reserve, 0) + " bar");
      t.cylinders.push_back(cs);
    }
  }

  ProfileState w_;
  const PlanSettings& s_;
  std::optional<VpmbSide> vpm_;
  Mix bottom_ = Mix::of(kAirO2, 0);
  std::vector<Station> travel_;
  std::vector<Station> ascent_gases_;
  std::size_t travel_idx_ = 0;
  Mix gas_;
  DivePlan dive_;
  bool live_ = false;
  double runtime_ = 0;
  double bottom_runtime_ = 0;
  std::optional<double> anchor_;  // first stop, m: the GF line starts there
  bool pending_ascent_ = false;
  double ascent_from_ = 0, ascent_rt_ = 0;
  struct Warned {
    WarningCode code;
    std::string gas;
  };
  std::vector<Warned> warned_;

 public:
  // Per dive: the stop anchor and the descent gases start again.
  void new_dive() {
    anchor_.reset();
    travel_idx_ = 0;
    warned_.clear();
    pending_ascent_ = false;
  }
};

// What is wrong with the input, or empty.
std::string check_input(const PlanInput& in, bool live) {
  const PlanSettings& s = in.settings;
  int bottoms = 0;
  for (const PlanGas& g : in.gases) {
    if (g.role == GasRole::Bottom) ++bottoms;
    if (!(g.mix.fo2 > 0) || g.mix.fhe < 0 || g.mix.fo2 + g.mix.fhe > 1.0 + 1e-9) return "gas " + g.mix.name() + ": fractions out of range";
    if (g.switch_depth && !(*g.switch_depth >= 0)) return "gas " + g.mix.name() + ": negative switch depth";
  }
  if (bottoms != 1) return "exactly one bottom gas is needed";
  if (s.conservatism < 0 || s.conservatism > 4) return "conservatism must be 0 to 4";
  if (s.vpm_radii && (!(s.vpm_radii->n2 > 0) || !(s.vpm_radii->he > 0))) return "critical radii must be positive";
  if (!(s.descent_rate >= 0)) return "descent rate must not be negative";
  if (!(s.ascent_rate > 0) || (s.ascent_rate_shallow && !(*s.ascent_rate_shallow > 0))) return "ascent rates must be positive";
  if (!(s.stop_step > 0) || !(s.last_stop >= 0)) return "stop step must be positive and the last stop not negative";
  if (!(s.gf_lo > 0) || !(s.gf_hi > 0) || s.gf_lo > s.gf_hi) return "gradient factors must be positive with GF low not above GF high";
  if (!live && in.dives.empty()) return "no levels";
  for (const DiveLevels& d : in.dives) {
    if (!live && d.levels.empty()) return "a dive without levels";
    if (!(d.surface_before >= 0)) return "a negative surface interval";
    for (const Level& l : d.levels) {
      if (!(l.depth > 0) || !(l.runtime >= 0)) return "levels need a positive depth and a run time";
      if (!(l.depth <= kDeepestStop)) return "a level deeper than " + std::to_string(kDeepestStop) + " m";
    }
  }
  return {};
}

PlanResult run(ProfileState start, const PlanInput& in, bool live) {
  PlanResult r;
  r.error = check_input(in, live);
  if (!r.error.empty()) return r;
  // A live dive at an absurd depth, or with tensions a negative time made
  // infinite, has no ascent that a stop grid could hold.
  if (live && !(start.DEPTH <= kDeepestStop)) r.error = "the diver is deeper than " + std::to_string(kDeepestStop) + " m";
  if (live && !tensions_real(start)) r.error = "tissue tensions out of range";
  if (!r.error.empty()) return r;
  Planner p(start, in, live);
  const std::size_t dives = std::max<std::size_t>(in.dives.size(), 1);
  for (std::size_t n = 0; n < dives; ++n) {
    const bool live_dive = live && n == 0;
    if (n > 0) p.surface_interval(in.dives[n].surface_before);
    p.new_dive();
    p.begin(live_dive);
    if (n < in.dives.size()) {
      r.error = p.levels(in.dives[n].levels);
      if (!r.error.empty()) return r;
    }
    r.error = p.ascent();
    if (!r.error.empty()) return r;
    r.dives.push_back(p.finish());
  }
  return r;
}

}  // namespace

std::string Mix::name() const {
  if (fhe < kSameFraction) {
    if (std::fabs(fo2 - 1.0) < kSameFraction) return "O2";
    if (std::fabs(fo2 - kAirO2) < kSameFraction + 0.0005) return "air";
    if (fo2 > kAirO2) return "EAN" + percent_text(fo2);
  }
  return percent_text(fo2) + "/" + percent_text(fhe);
}

MixParse parse_mix(const std::string& text) {
  const std::string t = lower(text);
  if (t == "air") return {Mix::of(kAirO2, 0), {}};
  if (t == "o2") return {Mix::of(1.0, 0), {}};
  const std::string body = t.rfind("ean", 0) == 0 ? t.substr(3) : t;
  const std::size_t slash = body.find('/');
  const auto o2 = percent_of(body.substr(0, slash));
  const auto he = slash == std::string::npos ? std::optional<double>(0.0) : percent_of(body.substr(slash + 1));
  if (!o2 || !he) return {std::nullopt, "'" + text + "' is not a mix (O2/HE in percent, a nitrox percentage, air or O2)"};
  if (!(*o2 > 0) || *o2 + *he > kPercent) return {std::nullopt, "'" + text + "': oxygen must be above 0 and oxygen plus helium at most 100 %"};
  return {Mix::of(*o2 / kPercent, *he / kPercent), {}};
}

double mod(const Mix& m, double po2) { return (po2 / m.fo2 - 1.0) * kMetresPerBarMod; }

double default_switch_depth(const Mix& m, double po2, double step) {
  const double d = mod(m, po2);
  if (d <= 0) return 0;
  return std::floor(d / step + 1e-9) * step;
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

const char* kind_name(SegmentKind k) {
  switch (k) {
    case SegmentKind::Descent: return "descent";
    case SegmentKind::Level: return "level";
    case SegmentKind::Ascent: return "ascent";
    case SegmentKind::Switch: return "switch";
    case SegmentKind::Stop: return "stop";
  }
  return "";
}

PlanResult plan_from_levels(const ProfileState& env, const PlanInput& in) {
  ProfileState start = env;
  // Saturated with the alveolar air at the surface (where a long surface
  // interval leads), or as the program starts (air at PAIR, no water vapour).
  const Mix air = program_air();
  const double pn2 = in.program_start_tissues ? air.fn2 * env.PAIR : tissue::inspired(air.fn2, env.PAIR, env.RQ);
  const double phe = in.program_start_tissues ? air.fhe * env.PAIR : tissue::inspired(air.fhe, env.PAIR, env.RQ);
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
