#include "plan/walker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/stop.hpp"
#include "dive/rules.hpp"
#include "oxtox/exposure.hpp"
#include "plan/figures.hpp"
#include "tissue/compartment_update.hpp"
#include "tissue/gas_switch.hpp"

namespace kelp::plan {

namespace {

// One third of the fill is the reserve (rule of thirds).
constexpr double kReserveShare = 1.0 / 3.0;

// Is `now` a breach of the same limit as `before`, where it happens, and
// farther beyond it?
bool farther(const Warning& now, const Warning& before) {
  if (!now.depth || !now.value || !now.limit || !before.depth || !before.value || !before.limit) return false;
  if (*now.limit != *before.limit) return false;
  const double side = *before.value >= *before.limit ? 1.0 : -1.0;
  return side * (*now.value - *now.limit) > side * (*before.value - *before.limit);
}

// The air breathed at the surface between dives: the program's start-up air.
dive::Mix surface_air() { return {startup::kFO2, startup::kFHE, startup::kFN2}; }

}  // namespace

Walker::Walker(const ProfileState& start, const PlanInput& in, bool live, CylinderCheck check)
    : w_(start),
      s_(in.settings),
      check_(check),
      log_(w_.DIVETIME, [this](dive::Segment& seg, const Span& span) { on_closed(seg, span); }),
      rule_(make_ascent_rule(start, in, live ? &start : nullptr)) {
  for (const Gas& g : in.gases) {
    const double depth = dive::switch_depth_of(g, s_.stop_step);
    if (g.role == GasRole::Bottom || g.role == GasRole::Diluent) bottom_ = g.mix;
    if (g.role == GasRole::Travel) travel_.push_back({g.mix, depth});
    // Bailout gases are for the open-circuit ascent, planned on its own.
    if (g.role == GasRole::Travel || g.role == GasRole::Deco) ascent_gases_.push_back({g.mix, depth});
  }
  std::sort(travel_.begin(), travel_.end(), [](const dive::GasAt& a, const dive::GasAt& b) { return a.depth < b.depth; });
}

void Walker::begin_dive(bool live) {
  dive_ = DivePlan{};
  warned_.clear();
  level_ends_.clear();
  rule_->new_dive();
  if (s_.ccr) {
    // On the loop: the low setpoint down to its switch depth (a live diver
    // is down already: the high one).
    const Setpoints& sp = s_.ccr->setpoints;
    setpoint_ = !live && sp.switch_depth > 0 ? sp.low : sp.high;
  }
  if (live) {
    log_.start(w_.DIVETIME);
    travel_idx_ = travel_.size();  // the live diver is down already
    set_gas(s_.ccr ? bottom_ : mix_of(w_));
  } else {
    log_.start(0);
    travel_idx_ = 0;
    w_.DEPTH = 0;
    w_.MAXDEPTH = 0;
    set_gas(travel_.empty() ? bottom_ : travel_.front().mix);
  }
  dive_.start_depth = w_.DEPTH;
  dive_.start_runtime = log_.runtime();
}

Status Walker::levels(const std::vector<Level>& levels) {
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const Level& l = levels[n];
    const bool up = l.depth < w_.DEPTH - dive::kDepthTolerance;
    if (l.depth > w_.DEPTH) {
      descend(l.depth);
    } else if (up) {
      // Up to a shallower level with every stop the diver needs on the way.
      if (Status st = rule_->ascend(*this, l.depth); !st.ok()) return st;
    }
    const double stay = l.runtime - log_.runtime();
    if (stay < -dive::kWholeMinuteSlack) {
      char buf[200];
      if (!up) {
        std::snprintf(buf, sizeof buf, "level %zu (%g m): its run time %g min is reached before the depth (%.2f min)",
                      n + 1, l.depth, l.runtime, log_.runtime());
        return Status::error(StatusCode::InvalidInput, buf);
      }
      const std::string late = beyond(log_.runtime() - l.runtime, 0, 0).value;
      std::snprintf(buf, sizeof buf, "level %zu (%g m): the stops on the way up end at run time %.0f, %s min after its run time %g",
                    n + 1, l.depth, log_.runtime(), late.c_str(), l.runtime);
      warn({WarningCode::LevelLate, buf, l.depth, std::nullopt, log_.runtime(), l.runtime});
    }
    if (stay > 0) {
      if (!dive::same_mix(gas(), level_gas(l))) switch_to(level_gas(l), l.depth);
      level(l.depth, stay);
    }
    if (s_.ccr) level_ends_.push_back({w_, rule_->record(), rule_->vpm_diver()});
  }
  return {};
}

Status Walker::ascent() {
  bottom_runtime_ = log_.runtime();
  if (s_.ccr && level_ends_.empty()) level_ends_.push_back({w_, rule_->record(), rule_->vpm_diver()});  // a live diver: the moment is now
  if (Status st = rule_->ascend(*this, 0); !st.ok()) return st;
  w_.DEPTH = 0;
  dive_.totals.tts = log_.runtime() - bottom_runtime_;
  return {};
}

void Walker::surface_interval(double minutes) {
  breathing_ = std::make_unique<OpenCircuit>(surface_air());  // off the loop, whatever the diluent
  breathing_->enter(w_);
  w_.DEPTH = 0;
  w_.SEGTIME = minutes;
  w_.MAXDEPTH = 0;
  oxtox::account_step(w_, oxtox::StepKind::Dive);
  tissue::haldane_update(w_, tissue::inspired_at(w_, w_.PAIR), minutes);
  rule_->surfaced(minutes);
}

DivePlan Walker::finish() {
  dive_.segments = log_.take();
  Totals& t = dive_.totals;
  t.runtime = log_.runtime();
  t.cns = w_.CNS;
  t.otu = w_.OTU;
  if (t.cns > kCnsWarn) {
    const Beyond b = beyond(t.cns, kCnsWarn, 0);
    warn({WarningCode::CnsHigh,
          "CNS " + b.value + (std::isfinite(t.cns) ? " %" : "") + " at the end of the dive (above " + b.limit + " %)", std::nullopt,
          std::nullopt, t.cns, kCnsWarn});
  }
  cylinders();
  unused_gases();
  return std::move(dive_);
}

std::vector<double> Walker::stations(double target) const {
  std::vector<double> st{target};
  const double ls = s_.last_stop;
  const double above = std::max(ls, target);
  if (ls > target && ls < w_.DEPTH) st.push_back(ls);
  for (int k = 1; k * s_.stop_step < w_.DEPTH; ++k)
    if (k * s_.stop_step > above) st.push_back(k * s_.stop_step);
  for (const dive::GasAt& g : ascent_gases_)
    if (g.depth < w_.DEPTH && g.depth >= ls && g.depth > target && g.depth > 0) st.push_back(g.depth);
  // The deco setpoint is switched to on arrival at its depth.
  if (s_.ccr && s_.ccr->setpoints.deco) {
    const double d = s_.deco_setpoint_depth();
    if (d < w_.DEPTH && d > target && d > 0) st.push_back(d);
  }
  std::sort(st.begin(), st.end(), std::greater<>());
  st.erase(std::unique(st.begin(), st.end(), [](double a, double b) { return std::fabs(a - b) < dive::kDepthTolerance; }),
           st.end());
  return st;
}

void Walker::breathe_best_gas() {
  if (s_.ccr) {
    // On the loop no gas changes; the deco setpoint from its depth up.
    const Setpoints& sp = s_.ccr->setpoints;
    if (sp.deco && w_.DEPTH <= s_.deco_setpoint_depth() + dive::kDepthTolerance && setpoint_ != *sp.deco)
      set_setpoint(*sp.deco, w_.DEPTH);
    return;
  }
  const dive::Mix best = dive::best_gas(ascent_gases_, w_.DEPTH, gas());
  if (dive::same_mix(best, gas())) return;
  const double arrival = log_.runtime();
  switch_to(best, w_.DEPTH);
  // The switch minute counts as stop time: at least a minute, to a whole minute.
  hold(1.0);
  const double whole = dive::next_whole_minute(log_.runtime());
  if (whole - log_.runtime() > dive::kWholeMinuteSlack) hold(whole - log_.runtime());
  log_.advance_to(whole);
  stop_since(arrival);
}

void Walker::above_first_stop(double model_first_stop, double first_stop) {
  char buf[200];
  const Beyond above = beyond(w_.DEPTH, model_first_stop, 0);
  std::snprintf(buf, sizeof buf, "the diver at %s m is already above the model's first stop (%s m): the stops start at %.0f m",
                above.value.c_str(), above.limit.c_str(), first_stop);
  warn({WarningCode::AboveFirstStop, buf, w_.DEPTH, std::nullopt, model_first_stop, std::nullopt});
}

void Walker::set_gas(const dive::Mix& m) {
  if (s_.ccr && dive::same_mix(m, bottom_)) breathing_ = std::make_unique<Loop>(m, setpoint_);
  else breathing_ = std::make_unique<OpenCircuit>(m);
  breathing_->enter(w_);
}

// A new setpoint on the loop at depth `at`: a switch row, no time.
void Walker::set_setpoint(double setpoint, double at) {
  log_.pass(0);
  setpoint_ = setpoint;
  set_gas(bottom_);
  log_.add(SegmentKind::Switch, at, 0, bottom_);
}

// The ceiling, pO2, END and gas density of a finished segment at the depth
// where it ends; its warnings from the deepest and shallowest points passed.
void Walker::on_closed(dive::Segment& seg, const Span& span) {
  seg.ceiling = rule_->ceiling(w_, w_.DEPTH, *breathing_);
  seg.setpoint = breathing_->setpoint();
  // On the loop: what the loop gives at the row's depth; else the row's gas.
  const dive::Mix breathed = seg.setpoint ? breathing_->breathed_at(w_, seg.depth) : seg.gas;
  seg.po2 = seg.setpoint ? breathing_->po2(w_, seg.depth) : w_.pamb(seg.depth) * seg.gas.fo2;
  seg.end = end_at(breathed, seg.depth);
  seg.density = dive::gas_density(breathed, w_.pamb(seg.depth));
  const bool bottom_limit = seg.kind == SegmentKind::Descent || seg.kind == SegmentKind::Level;
  if (seg.kind != SegmentKind::Switch) check_gas(seg, span, bottom_limit ? kPo2MaxBottom : kPo2MaxDeco);
}

double Walker::end_at(const dive::Mix& m, double d) const {
  return std::max(0.0, w_.depth_of(w_.pamb(d) * (m.fo2 + m.fn2)));
}

// The pO2, END and density over the depths a segment passed. On open
// circuit the gas's MOD for the limit; on the loop the setpoint holds the
// oxygen, but a diluent richer than the setpoint at depth gives more, and the
// loop cannot give more than the ambient pressure.
void Walker::check_gas(const dive::Segment& seg, const Span& span, double limit) {
  const dive::Mix& m = seg.gas;
  const bool loop = seg.setpoint.has_value();
  const std::string name = loop ? "the loop (diluent " + m.name() + ")" : m.name();
  const bool bottom = limit == kPo2MaxBottom;
  const WarningCode high = bottom ? WarningCode::Po2HighBottom : WarningCode::Po2High;
  const std::string deepest = " at " + fixed(span.deepest, 0) + " m";
  if (loop) {
    const double po2 = breathing_->po2(w_, span.deepest);
    if (po2 > limit + 1e-9) {
      const Beyond b = beyond(po2, limit, 2);
      warn({high, "pO2 " + b.value + " bar on " + name + deepest + " (above " + b.limit + ")", span.deepest, m, po2, limit});
    }
  } else if (const double mod_limit = dive::mod(m, limit); span.deepest > mod_limit + dive::kDepthTolerance) {
    // Deeper than the MOD of the tables' convention for the limit: the depth
    // is the figure beside that MOD (the pO2 is the water's, which in fresh
    // water or at altitude is below the limit at the MOD).
    const double po2 = w_.pamb(span.deepest) * m.fo2;
    const Beyond d = beyond(span.deepest, mod_limit, 0);
    warn({high,
          "pO2 " + fixed(po2, 2) + " bar on " + name + " at " + d.value + " m (deeper than its MOD " + d.limit + " m at " +
              fixed(limit, 1) + (bottom ? " on the bottom" : "") + ")",
          span.deepest, m, po2, limit});
  }
  const double po2_min = loop ? breathing_->po2(w_, span.shallowest) : w_.pamb(span.shallowest) * m.fo2;
  if (po2_min < kPo2MinHypoxic) {
    const Beyond b = beyond(po2_min, kPo2MinHypoxic, 2);
    warn({WarningCode::Hypoxic,
          "hypoxic: pO2 " + b.value + " bar on " + name + " at " + fixed(span.shallowest, 0) + " m (below " + b.limit + ")",
          span.shallowest, m, po2_min, kPo2MinHypoxic});
  }
  const dive::Mix deep = loop ? breathing_->breathed_at(w_, span.deepest) : m;
  const double end = end_at(deep, span.deepest);
  if (end > kEndMax) {
    const Beyond b = beyond(end, kEndMax, 0);
    warn({WarningCode::EndDeep, "END " + b.value + " m on " + name + deepest + " (above " + b.limit + " m)", span.deepest, m, end,
          kEndMax});
  }
  const double density = dive::gas_density(deep, w_.pamb(span.deepest));
  if (density > dive::kDensityWarn) {
    // Shown beside the hard limit when it passes that one too.
    const bool hard = density > dive::kDensityMax;
    const Beyond b = beyond(density, hard ? dive::kDensityMax : dive::kDensityWarn, 1);
    warn({WarningCode::DensityHigh,
          "gas density " + b.value + " g/L on " + name + deepest + " (above " + (hard ? fixed(dive::kDensityWarn, 1) : b.limit) +
              "; " + (hard ? b.limit : fixed(dive::kDensityMax, 1)) + " is the hard limit)",
          span.deepest, m, density, dive::kDensityWarn});
  }
}

// One line per kind of warning and gas. A breach of the same kind, gas and
// limit found later replaces the line when it lies farther beyond the limit:
// the line names the worst figure and where it is, in the place of the first.
void Walker::warn(Warning w) {
  const std::string gas = w.gas ? w.gas->name() : std::string{};
  for (const Warned& x : warned_) {
    if (x.code != w.code || x.gas != gas) continue;
    if (x.index < dive_.warnings.size() && farther(w, dive_.warnings[x.index])) dive_.warnings[x.index] = std::move(w);
    return;
  }
  warned_.push_back({w.code, gas, dive_.warnings.size()});
  dive_.warnings.push_back(std::move(w));
}

// Gas breathed over a segment at mean depth d for t minutes, litres at the surface.
void Walker::use_gas(double mean_depth, double minutes, double sac) {
  add_gas(gas(), sac * minutes * w_.pamb(mean_depth) / w_.PAIR);
}

void Walker::add_gas(const dive::Mix& m, double litres) {
  for (GasUse& g : dive_.totals.gas)
    if (dive::same_mix(g.mix, m)) {
      g.litres += litres;
      return;
    }
  dive_.totals.gas.push_back({m, litres});
}

// Gas of a segment from `from` to `to` of `minutes`. Open circuit: the SAC
// at the mean depth. On the loop: the oxygen the metabolism takes, and on
// the way down the diluent that keeps the loop's volume as the pressure
// rises (litres at the surface).
void Walker::account_gas(double from, double to, double minutes, double sac) {
  if (!breathing_->setpoint()) {
    use_gas((from + to) / 2, minutes, sac);
    return;
  }
  if (to > from) add_gas(gas(), s_.ccr->loop_volume * (w_.pamb(to) - w_.pamb(from)) / w_.PAIR);
  add_gas(dive::Mix::oxygen(), s_.ccr->o2_rate * minutes);
}

// A move at constant speed (m/min, positive) to depth to: Schreiner, and the
// oxygen accounts charged as the ascent step charges them.
void Walker::move(double to, double speed) {
  const double from = w_.DEPTH;
  const double t = std::fabs(to - from) / speed;
  if (t <= 0) return;
  const SegmentKind kind = to < from ? SegmentKind::Ascent : SegmentKind::Descent;
  // The clock moves first: the oxygen account of an ascent dates its start from it.
  log_.move(kind, from, to, t, gas());
  w_.DEPTH = to;
  w_.SEGTIME = t;
  breathing_->enter(w_);
  oxtox::account_step(w_, kind == SegmentKind::Ascent ? oxtox::StepKind::Ascent : oxtox::StepKind::Dive);
  breathing_->move(w_, from, to, speed);
  rule_->moved(from, to, speed, *breathing_);
  account_gas(from, to, t, kind == SegmentKind::Ascent ? s_.deco_sac : s_.sac);
}

void Walker::descend(double to) {
  const double from = w_.DEPTH;
  // The loop's low setpoint changes to the high one at its switch depth
  // (at the depth reached when that is the switch depth).
  const bool low = s_.ccr && setpoint_ != s_.ccr->setpoints.high;
  const double high_at = low ? s_.ccr->setpoints.switch_depth : 0;
  auto high_setpoint = [&](double at) {
    if (low && setpoint_ != s_.ccr->setpoints.high && at >= high_at - dive::kDepthTolerance)
      set_setpoint(s_.ccr->setpoints.high, at);
  };
  if (s_.descent_rate <= 0) {  // reached at once, as D does
    while (travel_idx_ < travel_.size() && travel_[travel_idx_].depth < to) next_descent_gas(travel_[travel_idx_].depth);
    rule_->jumped(from, to);
    w_.DEPTH = to;
    w_.MAXDEPTH = std::max(w_.MAXDEPTH, to);
    breathing_->enter(w_);
    high_setpoint(to);
    return;
  }
  double at = from;
  while (at < to) {
    stop_point();
    double leg = to;
    const bool change = travel_idx_ < travel_.size() && travel_[travel_idx_].depth < to;
    if (change) leg = std::max(at, travel_[travel_idx_].depth);
    if (low && setpoint_ != s_.ccr->setpoints.high && high_at > at && high_at < leg) leg = high_at;
    if (leg > at) {
      move(leg, s_.descent_rate);
      w_.MAXDEPTH = std::max(w_.MAXDEPTH, leg);
      at = leg;
    }
    high_setpoint(at);
    if (change && at >= travel_[travel_idx_].depth - dive::kDepthTolerance) next_descent_gas(at);
  }
}

// On the way down: from the present travel gas to the next one or the bottom gas.
void Walker::next_descent_gas(double at) {
  ++travel_idx_;
  switch_to(travel_idx_ < travel_.size() ? travel_[travel_idx_].mix : bottom_, at);
}

void Walker::switch_to(const dive::Mix& next, double at) {
  log_.pass(0);
  const dive::Mix old = gas();
  set_gas(next);
  const int icd = tissue::icd_level(std::fabs(next.fn2 - old.fn2), std::fabs(next.fhe - old.fhe));
  if (icd > 0)
    dive_.warnings.push_back({WarningCode::CounterDiffusion,
                              "isobaric counter-diffusion level " + std::string(static_cast<std::size_t>(icd), 'I') +
                                  " at the switch from " + old.name() + " to " + next.name() + " at " + fixed(at, 0) + " m",
                              at, next, static_cast<double>(icd), std::nullopt});
  log_.add(SegmentKind::Switch, at, 0, next);
}

// A stay at depth d: the dive step's compartment update (with the table
// correction when set), D's bookkeeping.
void Walker::level(double d, double minutes) {
  w_.MAXDEPTH = std::max(w_.MAXDEPTH, d);
  w_.DEPTH = d;
  w_.SEGTIME = minutes;
  log_.pass(minutes);
  breathing_->enter(w_);
  oxtox::account_step(w_, oxtox::StepKind::Dive);
  breathing_->stay(w_, minutes, StayKind::Level);
  rule_->stayed(d, minutes, *breathing_);
  account_gas(d, d, minutes, s_.sac);
  log_.add(SegmentKind::Level, d, minutes, gas());
}

void Walker::hold(double minutes) {
  w_.SEGTIME = minutes;
  log_.pass(minutes);
  breathing_->enter(w_);
  oxtox::account_step(w_, oxtox::StepKind::Stop);
  breathing_->stay(w_, minutes, StayKind::Stop);
  rule_->stayed(w_.DEPTH, minutes, *breathing_);
  account_gas(w_.DEPTH, w_.DEPTH, minutes, s_.deco_sac);
}

void Walker::ascend_to(double to) {
  s_.ascent_rates().legs(w_.DEPTH, to, [this](double leg_to, double speed) { move(leg_to, speed); });
}

void Walker::stop_since(double arrival) { log_.stop(w_.DEPTH, arrival, gas()); }

// Gases and cylinders the plan never breathes from.
void Walker::unused_gases() {
  auto breathed = [this](const dive::Mix& m) {
    for (const GasUse& g : dive_.totals.gas)
      if (dive::same_mix(g.mix, m)) return true;
    return false;
  };
  for (const dive::GasAt& g : ascent_gases_)
    if (!breathed(g.mix))
      warn({WarningCode::GasUnused, g.mix.name() + " (from " + fixed(g.depth, 0) + " m) is never breathed in this dive",
            g.depth, g.mix, std::nullopt, std::nullopt});
  for (const Cylinder& c : s_.cylinders)
    if (!breathed(c.mix))
      warn({WarningCode::CylinderUnused, "cylinder " + fixed(c.litres, 0) + " L of " + c.mix.name() +
                                            ": the plan does not breathe this mix",
            std::nullopt, c.mix, std::nullopt, std::nullopt});
}

// Cylinders: the gas of their mix shared in proportion to their content.
void Walker::cylinders() {
  Totals& t = dive_.totals;
  // The content of all the cylinders of a mix, summed once per mix (the
  // cylinders of one mix hold the same fractions), not once per cylinder.
  std::vector<std::pair<dive::Mix, double>> contents;
  auto content_of = [&](const dive::Mix& m) {
    for (const auto& [mix, content] : contents)
      if (mix.fo2 == m.fo2 && mix.fhe == m.fhe) return content;
    double content = 0;
    for (const Cylinder& o : s_.cylinders)
      if (dive::same_mix(o.mix, m)) content += o.litres * o.bar;
    contents.emplace_back(m, content);
    return content;
  };
  for (const Cylinder& c : s_.cylinders) {
    double used = 0;
    for (const GasUse& g : t.gas)
      if (dive::same_mix(g.mix, c.mix)) used = g.litres;
    // A cylinder whose mix is not breathed gives nothing, whatever the content.
    const double content = used > 0 ? content_of(c.mix) : 0;
    CylinderState cs;
    cs.cylinder = c;
    cs.used_litres = content > 0 ? used * c.litres * c.bar / content : 0;
    cs.pressure_left = c.bar - (c.litres > 0 ? cs.used_litres / c.litres : 0);
    cs.reserve = c.bar * kReserveShare;
    cs.below_reserve = cs.pressure_left < cs.reserve;
    // A cylinder runs empty before the plan ends: the gas is simply not
    // there, whether or not a third was to be kept. One line per cylinder.
    if (cs.pressure_left < 0) {
      dive_.warnings.push_back({WarningCode::GasShort,
            "cylinder " + fixed(c.litres, 0) + " L of " + c.mix.name() + " runs empty: " + fixed(cs.used_litres, 0) +
                " L needed, " + beyond(cs.short_litres(), 0, 0).value + " L more than it holds",
            std::nullopt, c.mix, cs.pressure_left, 0.0});
    } else if (check_ == CylinderCheck::Thirds && cs.below_reserve) {
      const Beyond b = beyond(cs.pressure_left, cs.reserve, 0);
      dive_.warnings.push_back({WarningCode::CylinderReserve,
            "cylinder " + fixed(c.litres, 0) + " L of " + c.mix.name() + ": " + b.value + " bar left, below the reserve of " +
                b.limit + " bar",
            std::nullopt, c.mix, cs.pressure_left, cs.reserve});
    }
    t.cylinders.push_back(cs);
  }
}

}  // namespace kelp::plan
