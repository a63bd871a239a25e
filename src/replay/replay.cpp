#include "replay/replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/stop.hpp"
#include "oxtox/exposure.hpp"
#include "tissue/compartment_update.hpp"
#include "base/quad.hpp"
#include "tissue/kernel.hpp"
#include "tissue/kernel_q.hpp"
#include "tissue/loop.hpp"
#include "tissue/surface.hpp"

namespace kelp::replay {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// Shorter than this (a millisecond) a step between samples takes no time, min.
constexpr double kInstant = 1e-3 / kSecondsPerMinute;
constexpr double kPercent = 100.0;
// The risk estimators need a dive: deeper than this and longer than that
// (the same thresholds as the risk commands at the prompt).
constexpr double kRiskMinDepth = 6.0;  // m
constexpr double kRiskMinTime = 5.0;   // min
// A gas within this of air in both fractions is air (the box-profile models
// are for air dives only).
constexpr double kAirO2 = 0.21;
constexpr double kSameFraction = 0.005;

// The start-up air the program rests the diver on.
plan::Mix program_air() { return {startup::kFO2, startup::kFHE, startup::kFN2}; }

void set_mix(ProfileState& st, const plan::Mix& m) {
  st.FO2 = m.fo2;
  st.FHE = m.fhe;
  st.FN2 = m.fn2;
}

// Inspired pressures of one breath: inert gases for the compartments and the
// oxygen pressure the protocol's accounts use (ambient times the fraction,
// no water vapour, on open circuit; the loop's oxygen on the closed loop).
struct Breath {
  tissue::InspiredPair inert;
  double po2 = 0;
};

class Walker {
 public:
  Walker(ProfileState& w, const RecordedDive& d, const Settings& s) : w_(w), d_(d), s_(s) {
    // The bracket of the alveolar equation without the ambient pressure,
    // -PH2O + PCO2 (1 - RQ) / RQ, formed once.
    alveolar_offset_ = dbl(-tissue::kPH2O + tissue::kPCO2 * (1 - q(w.RQ)) / q(w.RQ));
    bar_per_metre_ = w.bar_per_metre();
  }

  Breath breathe(const Sample& mix_of, double depth) const {
    const double pamb = bar_per_metre_ * depth + w_.PAIR;
    const plan::Mix& m = d_.gases[static_cast<std::size_t>(mix_of.gas)];
    if (mix_of.setpoint > 0) {
      const tissue::LoopInspired l = tissue::loop_inspired(mix_of.setpoint, pamb, m.fo2, m.fhe, w_.RQ);
      return {l.inert, l.po2};
    }
    const double alv = pamb + alveolar_offset_;
    return {{m.fn2 * alv, m.fhe * alv}, m.fo2 * pamb};
  }

  // The sample's ceiling at the gradient factor in force, its GF99 and leader.
  void evaluate(SampleResult& r, CompArray* saturation) {
    const double d = r.depth_m;
    const double pamb = bar_per_metre_ * d + w_.PAIR;
    double tol_lo = 0, tol = 0;
    std::array<double, kCompartments> a{}, b{}, ps{};
    for (int i = 0; i < kCompartments; ++i) {
      ps[i] = w_.PN2[i] + w_.PHE[i];
      a[i] = tissue::weighted(w_.AN2[i], w_.AHE[i], w_.PN2[i], w_.PHE[i]);
      b[i] = tissue::weighted(w_.BN2[i], w_.BHE[i], w_.PN2[i], w_.PHE[i]);
    }
    if (s_.gf_lo != s_.gf_hi) {
      for (int i = 0; i < kCompartments; ++i) tol_lo = std::max(tol_lo, tissue::tolerated_pressure_gf(ps[i], a[i], b[i], s_.gf_lo));
      anchor_ = std::max(anchor_, w_.depth_of(tol_lo));
    }
    const double gf = gf_at(d);
    double gf99 = 0;
    int lead = 0;
    for (int i = 0; i < kCompartments; ++i) {
      tol = std::max(tol, tissue::tolerated_pressure_gf(ps[i], a[i], b[i], gf));
      const double g = gradient_percent(ps[i], a[i], b[i], pamb);
      if (g > gf99 || lead == 0) {
        gf99 = g;
        lead = i + 1;
      }
    }
    if (saturation)
      for (int i = 0; i < kCompartments; ++i) (*saturation)[i] = ps[i] / tissue::tolerated_tension(pamb, a[i], b[i]) * kPercent;
    r.ceiling_m = std::max(0.0, w_.depth_of(tol));
    r.gf99_percent = std::max(0.0, gf99);
    r.leading = lead;
  }

  // The gradient percent of a compartment at ambient pressure pamb: its
  // excess over ambient as a percent of the M-value's excess over ambient.
  static double gradient_percent(double psum, double a, double b, double pamb) {
    return (psum - pamb) / (tissue::tolerated_tension(pamb, a, b) - pamb) * kPercent;
  }

  // GF low at the deepest ceiling (at GF low) met so far, GF high at the
  // surface, a straight line between; GF high while there was no ceiling.
  double gf_at(double d) const {
    if (!(anchor_ > 0)) return s_.gf_hi;
    return s_.gf_hi + (s_.gf_lo - s_.gf_hi) * std::min(d, anchor_) / anchor_;
  }

  // Schreiner over one interval, inspired pressures a straight line between
  // those of its two ends, on the mix (and setpoint) of its first sample.
  void interval(const Sample& s0, const Sample& s1) {
    const double dt = (s1.time_s - s0.time_s) / kSecondsPerMinute;
    // Two samples less than a millisecond apart are one moment: the depth
    // changes with no time for the compartments (the rate of so short a
    // step, depth over time, would overflow and turn the tensions to NaN).
    if (!(dt >= kInstant)) return;
    const Breath b0 = breathe(s0, s0.depth_m), b1 = breathe(s0, s1.depth_m);
    const double rn2 = (b1.inert.n2 - b0.inert.n2) / dt, rhe = (b1.inert.he - b0.inert.he) / dt;
    // The exponentials of the Schreiner equation depend on the interval's
    // length alone; a log sampled at a fixed rate computes them once.
    if (dt != cached_dt_) {
      cached_dt_ = dt;
      for (int i = 0; i < kCompartments; ++i) {
        e_n2_[i] = std::exp(-w_.KN2[i] * dt);
        e_he_[i] = std::exp(-w_.KHE[i] * dt);
        g_n2_[i] = dt - (1 - e_n2_[i]) / w_.KN2[i];
        g_he_[i] = dt - (1 - e_he_[i]) / w_.KHE[i];
      }
    }
    // Schreiner: pi0 + r (t - (1 - e^(-k t)) / k) + (p - pi0) e^(-k t).
    for (int i = 0; i < kCompartments; ++i) {
      w_.PN2[i] = b0.inert.n2 + rn2 * g_n2_[i] + (w_.PN2[i] - b0.inert.n2) * e_n2_[i];
      w_.PHE[i] = b0.inert.he + rhe * g_he_[i] + (w_.PHE[i] - b0.inert.he) * e_he_[i];
    }
    // The oxygen accounts of the protocol, one step at the middle depth.
    const double mid = (s0.depth_m + s1.depth_m) / 2;
    const Breath bm = breathe(s0, mid);
    const plan::Mix& m = d_.gases[static_cast<std::size_t>(s0.gas)];
    set_mix(w_, m);
    const double pamb_mid = w_.pamb(mid);
    w_.FO2 = pamb_mid > 0 ? bm.po2 / pamb_mid : m.fo2;
    w_.DEPTH = mid;
    w_.SEGTIME = dt;
    w_.DIVETIME += dt;
    w_.MAXDEPTH = std::max(w_.MAXDEPTH, std::max(s0.depth_m, s1.depth_m));
    oxtox::account_step(w_, oxtox::StepKind::Dive);
  }

 private:
  ProfileState& w_;
  const RecordedDive& d_;
  const Settings& s_;
  double alveolar_offset_ = 0;
  double bar_per_metre_ = 0;
  double anchor_ = 0;  // m, deepest ceiling at GF low so far
  double cached_dt_ = -1;  // min, the interval the factors below are for
  CompArray e_n2_{}, e_he_{}, g_n2_{}, g_he_{};
};

// The longest of the 16 compartments, min (hours turned back to minutes); a
// compartment with nothing to wait for or that never gets there adds nothing.
double longest(const std::array<tissue::Desaturation, kCompartments>& d, bool fly) {
  double m = 0;
  for (const tissue::Desaturation& c : d) {
    const tissue::SurfaceTime& t = fly ? c.fly : c.desaturation;
    if (t.unit == tissue::TimeUnit::None) continue;
    m = std::max(m, t.unit == tissue::TimeUnit::Hours ? t.value * kSecondsPerMinute : t.value);
  }
  return m;
}

// The time at which a straight line from excess e0 at t0 to e1 at t1
// crosses 0 (e0 and e1 of different signs).
double crossing(double t0, double e0, double t1, double e1) {
  if (e0 == e1) return t1;
  return t0 + (t1 - t0) * e0 / (e0 - e1);
}

bool is_air(const plan::Mix& m) { return std::fabs(m.fo2 - kAirO2) < kSameFraction && m.fhe < kSameFraction; }

}  // namespace

RecordedDive cut_at(const RecordedDive& dive, double t_s) {
  RecordedDive out = dive;
  out.samples.clear();
  for (std::size_t i = 0; i < dive.samples.size(); ++i) {
    const Sample& s = dive.samples[i];
    if (s.time_s <= t_s) {
      out.samples.push_back(s);
      continue;
    }
    if (i > 0) {
      const Sample& p = dive.samples[i - 1];
      Sample cut = p;
      cut.time_s = t_s;
      cut.depth_m = p.depth_m + (s.depth_m - p.depth_m) * (t_s - p.time_s) / (s.time_s - p.time_s);
      out.samples.push_back(cut);
    }
    break;
  }
  return out;
}

void rest(ProfileState& st) {
  const plan::Mix air = program_air();
  const double pn2 = tissue::inspired(air.fn2, st.PAIR, st.RQ);
  const double phe = tissue::inspired(air.fhe, st.PAIR, st.RQ);
  for (int i = 0; i < kCompartments; ++i) {
    st.PN2[i] = pn2;
    st.PHE[i] = phe;
  }
  zero_profile(st);
  st.PO2MAX = 0;
  st.ASCSTART = 0;
  set_mix(st, air);
}

namespace {

// "1.5 bar is out of range (0.5 to 1.2 bar)".
std::string out_of_range(const char* what, double v, double lo, double hi, const char* unit) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %g %s is out of range (%g to %g %s)", what, v, unit, lo, hi, unit);
  return buf;
}

}  // namespace

std::string check_surface_pressure(double bar) {
  if (bar >= kMinAirPressure && bar <= kMaxAirPressure) return {};
  return out_of_range("the surface pressure", bar, kMinAirPressure, kMaxAirPressure, "bar");
}

std::string check_water_density(double kg_m3) {
  if (kg_m3 >= kMinWaterDensity && kg_m3 <= kMaxWaterDensity) return {};
  return out_of_range("the water density", kg_m3, kMinWaterDensity, kMaxWaterDensity, "kg/m3");
}

std::string validate(const RecordedDive& dive, std::size_t& where) {
  if (dive.samples.empty()) {
    where = 0;
    return "the dive has no samples";
  }
  for (std::size_t i = 0; i < dive.samples.size(); ++i) {
    const Sample& s = dive.samples[i];
    where = i;
    if (!std::isfinite(s.time_s)) return "the time is not a number";
    if (!std::isfinite(s.depth_m)) return "the depth is not a number";
    if (s.time_s < 0) return "the time is negative";
    if (s.time_s > kMaxRecordedTime) return "the time is beyond a week";
    if (s.depth_m < 0) return "the depth is negative";
    if (s.depth_m > kMaxRecordedDepth) return out_of_range("the depth", s.depth_m, 0, kMaxRecordedDepth, "m");
    if (i > 0 && s.time_s < dive.samples[i - 1].time_s) return "the time goes backwards";
    if (s.gas < 0 || static_cast<std::size_t>(s.gas) >= dive.gases.size()) return "the gas is not one the dive carries";
    if (!std::isfinite(s.setpoint) || s.setpoint < 0) return "the setpoint is not a pressure";
  }
  where = dive.samples.size();
  if (dive.surface_pressure) {
    if (std::string why = check_surface_pressure(*dive.surface_pressure); !why.empty()) return why;
  }
  if (dive.water_density) return check_water_density(*dive.water_density);
  return {};
}

DiveAnalysis analyse_dive(ProfileState& w, const RecordedDive& dive, const Settings& s) {
  DiveAnalysis a;
  a.name = dive.name;
  a.datetime = dive.datetime;
  a.water_density = w.RHO;
  a.air_pressure = w.PAIR;
  const std::vector<Sample>& sm = dive.samples;
  const double prt_before = w.PRT;
  w.DIVETIME = w.MAXDEPTH = w.SEGTIME = 0;
  w.DEPTH = sm.front().depth_m;

  Walker walker(w, dive, s);
  a.samples.resize(sm.size());
  if (s.keep_saturation) a.saturation.resize(sm.size());
  std::vector<int> used;
  double gf99_max = -1;
  std::optional<CeilingViolation> open;
  double prev_excess = 0;
  for (std::size_t k = 0; k < sm.size(); ++k) {
    stop_point();
    if (k > 0) walker.interval(sm[k - 1], sm[k]);
    SampleResult& r = a.samples[k];
    r.time_min = sm[k].time_s / kSecondsPerMinute;
    r.depth_m = sm[k].depth_m;
    r.gas = dive.gases[static_cast<std::size_t>(sm[k].gas)];
    r.setpoint = sm[k].setpoint;
    walker.evaluate(r, s.keep_saturation ? &a.saturation[k] : nullptr);
    if (std::find(used.begin(), used.end(), sm[k].gas) == used.end()) used.push_back(sm[k].gas);
    if (r.setpoint > 0) a.closed_circuit = true;
    if (r.gf99_percent > gf99_max) {
      gf99_max = r.gf99_percent;
      a.max_gf99_at_min = r.time_min;
      a.max_gf99_compartment = r.leading;
    }
    // Above the ceiling: the moments of crossing it are interpolated
    // between the two samples on either side (the excess a straight line).
    const double excess = r.ceiling_m - r.depth_m;
    if (excess > 0) {
      if (!open) {
        const double start = k == 0 ? r.time_min : crossing(a.samples[k - 1].time_min, prev_excess, r.time_min, excess);
        open = CeilingViolation{start, r.time_min, 0};
      }
      open->max_excess_m = std::max(open->max_excess_m, excess);
      open->end_min = r.time_min;
    } else if (open) {
      open->end_min = crossing(a.samples[k - 1].time_min, prev_excess, r.time_min, excess);
      a.violations.push_back(*open);
      open.reset();
    }
    prev_excess = excess;
  }
  if (open) a.violations.push_back(*open);
  for (const CeilingViolation& v : a.violations) a.time_above_ceiling_min += v.end_min - v.start_min;
  for (int g : used) a.gases.push_back(dive.gases[static_cast<std::size_t>(g)]);

  const Sample& last = sm.back();
  a.max_gf99_percent = std::max(0.0, gf99_max);
  a.duration_min = (last.time_s - sm.front().time_s) / kSecondsPerMinute;
  double deepest_at = sm.front().time_s;
  std::size_t deepest = 0;
  for (std::size_t k = 0; k < sm.size(); ++k)
    if (sm[k].depth_m >= sm[deepest].depth_m) {
      deepest = k;
      deepest_at = sm[k].time_s;
    }
  a.max_depth_m = sm[deepest].depth_m;

  // The state as the diver left it: position, mix, limits; the run as one
  // dive and one ascent from the last moment at the deepest point.
  w.DEPTH = last.depth_m;
  w.DIVETIME = a.duration_min;
  w.MAXDEPTH = a.max_depth_m;
  w.ASCSTART = (deepest_at - sm.front().time_s) / kSecondsPerMinute;
  w.SEGTIME = w.DIVETIME - w.ASCSTART;
  // The pressure-root-time index of the dive taken as a square profile (a
  // sum over samples would grow with the sampling rate).
  w.PRT = prt_before + (a.duration_min > 0 ? std::sqrt(a.duration_min) * w.pamb(a.max_depth_m) : 0);
  set_mix(w, dive.gases[static_cast<std::size_t>(last.gas)]);
  for (int i = 0; i < kCompartments; ++i) {
    w.PSUM[i] = w.PN2[i] + w.PHE[i];
    tissue::mix_coefficients(w, i);
    tissue::tolerated_limits(w, i, w.PSUM[i]);
  }
  a.cns_percent = w.CNS;
  a.otu = w.OTU;

  // Surface gradient: the gradient percent against the surface pressure on
  // leaving the water, the first sample at 0 m after the deepest point (its
  // GF99 is that figure); a dive whose record ends below the surface is
  // taken at its last sample.
  std::size_t surfaced = sm.size();
  for (std::size_t k = deepest; k < sm.size(); ++k)
    if (sm[k].depth_m <= 0) {
      surfaced = k;
      break;
    }
  if (surfaced < sm.size()) {
    a.surface_gf_percent = a.samples[surfaced].gf99_percent;
    a.surface_gf_compartment = a.samples[surfaced].leading;
    a.surfaced_at_min = a.samples[surfaced].time_min;
  } else {
    double sgf = -1;
    for (int i = 0; i < kCompartments; ++i) {
      const double g = Walker::gradient_percent(w.PSUM[i], w.AMIX[i], w.BMIX[i], w.PAIR);
      if (g > sgf) {
        sgf = g;
        a.surface_gf_compartment = i + 1;
      }
    }
    a.surface_gf_percent = std::max(0.0, sgf);
    a.surfaced_at_min = last.time_s / kSecondsPerMinute;
  }

  // Desaturation and time to fly at the surface on air, as O computes them.
  {
    ProfileState surface = w;
    set_mix(surface, program_air());
    surface.DEPTH = 0;
    const auto d = tissue::desaturation_times(surface);
    a.desaturation_min = longest(d, false);
    a.time_to_fly_min = longest(d, true);
  }

  if (w.MAXDEPTH > kRiskMinDepth && w.DIVETIME > kRiskMinTime) {
    RiskResult rr;
    rr.estimators = risk::risk_estimates(w);
    // The square-profile models on the gas of the deepest point (on the
    // loop: the fractions the loop gives there).
    ProfileState box = w;
    const Sample& at = sm[deepest];
    const Breath br = walker.breathe(at, at.depth_m);
    const plan::Mix& m = dive.gases[static_cast<std::size_t>(at.gas)];
    if (at.setpoint > 0) {
      const double total = br.po2 + br.inert.n2 + br.inert.he;
      box.FO2 = br.po2 / total;
      box.FN2 = br.inert.n2 / total;
      box.FHE = br.inert.he / total;
    } else {
      set_mix(box, m);
    }
    // The ascent: from the last moment at the deepest point to the end.
    const double ascent = w.SEGTIME;
    const double rate = ascent > 0 ? (a.max_depth_m - last.depth_m) / ascent : w.AR;
    const risk::SquareProfile sp = risk::square_profile(box);
    rr.pdcs = risk::pdcs_estimates(sp, rate > 0 ? rate : w.AR, ascent);
    bool air = !a.closed_circuit;
    for (const plan::Mix& g : a.gases) air = air && is_air(g);
    if (air) rr.box = risk::box_profile_estimates(sp, a.max_depth_m, rate > 0 ? rate : w.AR);
    a.risk = rr;
  }
  a.end = w;
  return a;
}

std::vector<DiveAnalysis> analyse_log(const ProfileState& env, const RecordedLog& log, const Settings& s) {
  std::vector<DiveAnalysis> out;
  ProfileState w = env;
  for (std::size_t k = 0; k < log.dives.size(); ++k) {
    const RecordedDive& d = log.dives[k];
    const double rho = s.water_density.value_or(d.water_density.value_or(kSaltWater));
    const double pair = s.air_pressure.value_or(d.surface_pressure.value_or(kStandardAirPressure));
    const bool repetitive = k > 0 && d.surface_interval && *d.surface_interval >= 0;
    if (!repetitive) {
      w = env;
      w.PAIR = pair;
      w.RHO = rho;
      rest(w);
    } else {
      // The surface interval on air at this dive's surface pressure.
      w.PAIR = pair;
      w.RHO = rho;
      set_mix(w, program_air());
      w.DEPTH = 0;
      w.SEGTIME = *d.surface_interval;
      w.DIVETIME += w.SEGTIME;
      oxtox::account_step(w, oxtox::StepKind::Dive);
      tissue::haldane_update(w, tissue::inspired_at(w, w.PAIR), *d.surface_interval);
    }
    out.push_back(analyse_dive(w, d, s));
    if (repetitive) out.back().surface_interval = d.surface_interval;
  }
  return out;
}

}  // namespace kelp::replay
