#include "vpmb/vpmb.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <utility>

#include "base/stop.hpp"

namespace kelp::vpmb {

namespace {

// Bisection of the time roots: tolerance and passes.
constexpr double kTimeTolerance = 1e-3;  // min
constexpr int kBisectionPasses = 100;
// Radius roots: stop when the Newton or bisection step is below this, m.
constexpr double kRadiusTolerance = 1e-12;
constexpr int kRadiusPasses = 100;
// Safeguards against loops that cannot end.
constexpr int kMaxCriticalVolumePasses = 100;
constexpr int kMaxStopSlices = 100000;
// First-stop search: at most this many steps deeper than the ceiling.
constexpr int kMaxFirstStopSteps = 100000;
// Two depths in units closer than this are the same depth.
constexpr double kDepthEpsilon = 1e-9;
// Reported depths are rounded to this fraction of a metre.
constexpr double kReportGrid = 1e9;

// Gas loading in IEEE single precision: every input, k, 1/k, the exponent,
// exp, every product and sum as float. This is what makes the stop times of
// the original program come out to the minute where a stop is a near tie.
double haldane(double p0, double pi, float k, double t) {
  const float p = static_cast<float>(p0);
  const float i = static_cast<float>(pi);
  const float tt = static_cast<float>(t);
  const float r = p + (i - p) * (1.0f - std::exp(-k * tt));
  return r;
}

// Linear change of the inspired pressure (Schreiner): pi0 at the start,
// changing at rg per minute.
double schreiner(double p0, double pi0, double rg, float k, double t) {
  const float p = static_cast<float>(p0);
  const float i0 = static_cast<float>(pi0);
  const float r = static_cast<float>(rg);
  const float tt = static_cast<float>(t);
  const float inv_k = 1.0f / k;
  const float out = i0 + r * (tt - inv_k) - (i0 - p - r / k) * std::exp(-k * tt);
  return out;
}

struct Tissue {
  CompArray he{}, n2{};
};

// Inspired inert pressures (units) and how they change with the ambient
// pressure (units per unit).
struct Inspired {
  double he = 0, n2 = 0;
  double dhe = 0, dn2 = 0;
};

// Where the oxygen of a loop comes from at one ambient pressure: the diluent
// alone gives at least the setpoint (open circuit on the diluent), the
// setpoint is held, or the loop is pure oxygen (the setpoint is more than
// the alveolar pressure).
enum class Regime { Diluent, Setpoint, Oxygen };

// The constants of one run of the model, in units and pascal.
struct Model {
  const Settings& s;
  double pbar;         // surface pressure, units
  double per_metre;    // units per metre of depth
  double poth;         // other gases in the tissue, units
  double gimp;         // gradient at the onset of impermeability, units
  double gimp_pa;      // the same, Pa
  double k_skin;       // 2 (gammaC - gamma), N/m
  double lambda_pa;    // Pa min
  std::array<float, kCompartments> khe{}, kn2{};

  Model(const Settings& st, const Environment& env)
      : s(st),
        pbar(env.air_pressure * kUnitsPerBar),
        per_metre(env.bar_per_metre * kUnitsPerBar),
        poth(st.other_gases_mmhg / 760.0 * kUnitsPerAtm),
        gimp(st.onset_impermeability * kUnitsPerAtm),
        gimp_pa(st.onset_impermeability * kPaPerAtm),
        k_skin(2.0 * (st.gamma_c - st.gamma)),
        lambda_pa(st.lambda / kFswPerAtm * kPaPerAtm) {
    for (int i = 0; i < kCompartments; ++i) {
      khe[i] = std::log(2.0f) / static_cast<float>(kHalfTimeHe[i]);
      kn2[i] = std::log(2.0f) / static_cast<float>(kHalfTimeN2[i]);
    }
  }

  double to_pa(double x) const { return x / kUnitsPerAtm * kPaPerAtm; }
  double from_pa(double x) const { return x / kPaPerAtm * kUnitsPerAtm; }
  double depth(double metres) const { return metres * per_metre; }
  // Depths reported in metres, cleared of the last bits the stop arithmetic
  // leaves when a metre is not a whole number of units.
  double metres(double units) const { return std::round(units / per_metre * kReportGrid) / kReportGrid; }

  // The loop's regime at ambient pressure pamb (units).
  Regime regime(const Mix& m, double pamb) const {
    const double alveolar = pamb - kWaterVapour;
    const double sp = m.setpoint * kUnitsPerBar;
    if (sp >= alveolar) return Regime::Oxygen;
    if (m.fo2 * alveolar >= sp) return Regime::Diluent;
    return Regime::Setpoint;
  }
  // Inspired inert pressures of gas m at ambient pressure pamb in regime r.
  // Open circuit is the diluent regime: the mix's fractions of the alveolar
  // pressure. On the setpoint the inert gas is the alveolar pressure less
  // the setpoint, in the diluent's proportion, so it changes with the ambient
  // pressure by the diluent's inert fractions over their sum.
  Inspired inspired(const Mix& m, double pamb, Regime r) const {
    const double alveolar = pamb - kWaterVapour;
    if (r == Regime::Diluent) return {alveolar * m.fhe, alveolar * m.fn2, m.fhe, m.fn2};
    const double finert = m.fhe + m.fn2;
    if (r == Regime::Oxygen || !(finert > 0)) return {};
    const double share_he = m.fhe / finert, share_n2 = m.fn2 / finert;
    const double inert = std::max(0.0, alveolar - m.setpoint * kUnitsPerBar);
    return {inert * share_he, inert * share_n2, share_he, share_n2};
  }
  Inspired inspired(const Mix& m, double pamb) const {
    return inspired(m, pamb, m.loop() ? regime(m, pamb) : Regime::Diluent);
  }

  // A change of the ambient pressure from pa0 at `rate` (units/min) over
  // `minutes`, cut where a loop turns pure oxygen or pure diluent: within
  // each piece the inspired pressures are straight lines in time. Calls
  // fn(inspired at the piece's start, its minutes) piece by piece; open
  // circuit is one piece.
  template <class Fn>
  void pieces(const Mix& m, double pa0, double rate, double minutes, Fn&& fn) const {
    if (!m.loop() || rate == 0) {
      fn(inspired(m, pa0), minutes);
      return;
    }
    // Ambient pressures of the bends: alveolar = setpoint, fO2 * alveolar = setpoint.
    const double sp = m.setpoint * kUnitsPerBar;
    std::array<double, 3> ends{};
    std::size_t n = 0;
    for (const double pb : {sp + kWaterVapour, m.fo2 > 0 ? sp / m.fo2 + kWaterVapour : -1.0}) {
      const double tb = (pb - pa0) / rate;
      if (pb > 0 && tb > 0 && tb < minutes) ends[n++] = tb;
    }
    std::sort(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(n));
    ends[n++] = minutes;
    double t0 = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double dt = ends[j] - t0;
      const Regime r = regime(m, pa0 + rate * (t0 + dt / 2));
      fn(inspired(m, pa0 + rate * t0, r), dt);
      t0 = ends[j];
    }
  }

  // Loading over t minutes at constant ambient pressure pamb.
  void stay(Tissue& t, double pamb, double minutes, const Mix& m) const {
    const Inspired pi = inspired(m, pamb);
    for (int i = 0; i < kCompartments; ++i) {
      t.he[i] = haldane(t.he[i], pi.he, khe[i], minutes);
      t.n2[i] = haldane(t.n2[i], pi.n2, kn2[i], minutes);
    }
  }
  // Loading over t minutes while the ambient pressure goes from pa0 at rate.
  void change(Tissue& t, double pa0, double rate, double minutes, const Mix& m) const {
    pieces(m, pa0, rate, minutes, [&](const Inspired& pi, double dt) {
      for (int i = 0; i < kCompartments; ++i) {
        t.he[i] = schreiner(t.he[i], pi.he, rate * pi.dhe, khe[i], dt);
        t.n2[i] = schreiner(t.n2[i], pi.n2, rate * pi.dn2, kn2[i], dt);
      }
    });
  }
  // Compartment i's tensions (he, n2) after `minutes` of the same change.
  std::pair<double, double> change_one(int i, double he, double n2, double pa0, double rate, double minutes,
                                       const Mix& m) const {
    pieces(m, pa0, rate, minutes, [&](const Inspired& pi, double dt) {
      he = schreiner(he, pi.he, rate * pi.dhe, khe[i], dt);
      n2 = schreiner(n2, pi.n2, rate * pi.dn2, kn2[i], dt);
    });
    return {he, n2};
  }
};

// Gradient of a compartment weighted by its two tensions.
double weighted(double g_he, double g_n2, double p_he, double p_n2) {
  const double sum = p_he + p_n2;
  if (sum > 0) return (g_he * p_he + g_n2 * p_n2) / sum;
  return std::min(g_he, g_n2);
}

// Deepest ceiling (gauge, units) of the tensions under the gradients; not
// clamped at the surface.
double ceiling(const Model& md, const Tissue& t, const Gradients& g) {
  double deepest = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < kCompartments; ++i) {
    const double gw = weighted(g.he[i], g.n2[i], t.he[i], t.n2[i]);
    const double tolerated = std::max(0.0, t.he[i] + t.n2[i] + md.poth - gw);
    deepest = std::max(deepest, tolerated - md.pbar);
  }
  return deepest;
}

// Is the diver in the decompression zone at ambient pressure pamb (units):
// some compartment's tensions plus the other gases at or above it?
bool in_zone(const Model& md, const Tissue& t, double pamb) {
  for (int i = 0; i < kCompartments; ++i)
    if (t.he[i] + t.n2[i] + md.poth >= pamb) return true;
  return false;
}

// A depth for a refusal's text: "9", "4.5", "7.3".
std::string metres_text(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", m);
  std::string t = buf;
  if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}

// Bisection on [0, t_end] for F(t) = 0 with F(0) < 0 < F(t_end), halving a
// step from the lower end: returns the last point with F <= 0 and, through
// `mid`, the last midpoint evaluated.
template <class F>
double bisect_time(F&& f, double t_end, double* mid = nullptr) {
  double t = 0;
  double dt = t_end;
  double tm = 0;
  for (int pass = 0; pass < kBisectionPasses; ++pass) {
    dt *= 0.5;
    tm = t + dt;
    const double fm = f(tm);
    if (fm <= 0) t = tm;
    if (std::fabs(dt) < kTimeTolerance || fm == 0) break;
  }
  if (mid) *mid = tm;
  return t;
}

// Root of A r^3 - B r^2 - C = 0 in [lo, hi] (f(lo) < 0 < f(hi)): Newton
// steps, falling back to bisection when a step leaves the bracket or does not
// halve the interval.
double radius_root(double a, double b, double c, double lo, double hi) {
  auto f = [&](double r) { return (a * r - b) * r * r - c; };
  auto df = [&](double r) { return 3.0 * a * r * r - 2.0 * b * r; };
  if (lo > hi) std::swap(lo, hi);
  if (f(lo) >= 0) return lo;
  if (f(hi) <= 0) return hi;
  double r = 0.5 * (lo + hi);
  double dx_old = hi - lo;
  double dx = dx_old;
  double fr = f(r);
  double dfr = df(r);
  for (int pass = 0; pass < kRadiusPasses; ++pass) {
    if (((r - hi) * dfr - fr) * ((r - lo) * dfr - fr) > 0 || std::fabs(2.0 * fr) > std::fabs(dx_old * dfr)) {
      dx_old = dx;
      dx = 0.5 * (hi - lo);
      r = lo + dx;
    } else {
      dx_old = dx;
      dx = fr / dfr;
      r -= dx;
    }
    if (std::fabs(dx) < kRadiusTolerance) return r;
    fr = f(r);
    dfr = df(r);
    if (fr < 0) {
      lo = r;
    } else {
      hi = r;
    }
  }
  return r;
}

// Crushing pressure of one compartment and gas in the impermeable branch:
// the nucleus of radius r_adj, impermeable from ambient pa_on and tension
// t_on on, compressed to the end ambient pa_e. Units in, units out.
double impermeable_crush(const Model& md, double r_adj, double pa_e, double pa_on, double t_on) {
  const double pe = md.to_pa(pa_e), pon = md.to_pa(pa_on), ton = md.to_pa(t_on);
  const double r_on = 1.0 / (md.gimp_pa / md.k_skin + 1.0 / r_adj);
  const double a = pe - pon + ton + md.k_skin / r_on;
  const double c = ton * r_on * r_on * r_on;
  const double r = radius_root(a, md.k_skin, c, md.k_skin / a, r_on);
  const double ratio = (r_on / r) * (r_on / r) * (r_on / r);
  return md.from_pa(md.gimp_pa + pe - pon + ton * (1.0 - ratio));
}

// Crushing pressures of a descent from pa_s (tensions ts) to pa_e (tensions
// te); onset(i) finds where compartment i met the onset of impermeability
// when it did so within the descent. Keeps the largest values in the walk.
template <class OnsetFinder>
void crush(const Model& md, const Diver& d, Walk& w, double pa_s, double pa_e, const Tissue& ts, const Tissue& te,
           OnsetFinder&& onset) {
  for (int i = 0; i < kCompartments; ++i) {
    const double t_s = ts.he[i] + ts.n2[i] + md.poth;
    const double t_e = te.he[i] + te.n2[i] + md.poth;
    const double g_s = pa_s - t_s;
    const double g_e = pa_e - t_e;
    double cp_he = 0, cp_n2 = 0;
    if (g_e <= md.gimp) {
      cp_he = cp_n2 = pa_e - t_e;
    } else {
      if (g_s == md.gimp) {
        w.onset.ambient[i] = pa_s;
        w.onset.tension[i] = t_s;
      } else if (g_s < md.gimp) {
        onset(i);
      }
      cp_he = impermeable_crush(md, d.r_adj_he[i], pa_e, w.onset.ambient[i], w.onset.tension[i]);
      cp_n2 = impermeable_crush(md, d.r_adj_n2[i], pa_e, w.onset.ambient[i], w.onset.tension[i]);
    }
    w.crush_he[i] = std::max(w.crush_he[i], cp_he);
    w.crush_n2[i] = std::max(w.crush_n2[i], cp_n2);
  }
}

// The ascent parameters in force: mix, rate (units/min, negative) and step (units).
struct InForce {
  int mix = 0;
  double rate = 0;
  double step = 0;
};

InForce leg_of(const Model& md, const AscentRow& r) { return {r.mix, -md.depth(r.rate), md.depth(r.step)}; }

// Switches on arrival at a stop at depth stop (units).
void switch_at(const Model& md, const std::vector<AscentRow>& rows, double stop, InForce& leg) {
  for (std::size_t j = 1; j < rows.size(); ++j) {
    if (md.depth(rows[j].depth) >= stop - kDepthEpsilon) leg = leg_of(md, rows[j]);
  }
}

// The stop after `stop` (units) with the step in force there: one step up,
// never shallower than the last stop (0: none but the grid's), and from the
// last stop the surface.
double next_stop(double stop, double step, double last_stop) {
  double next = stop - step;
  if (last_stop > kDepthEpsilon) next = stop > last_stop + kDepthEpsilon ? std::max(next, last_stop) : 0;
  return next < kDepthEpsilon ? 0 : next;
}

// Boyle's-law compensation: the deco gradients at the stop whose next stop
// is d_next, when the bubbles were sized at the first stop d_first.
Gradients boyle(const Model& md, const Gradients& g, double d_first, double d_next) {
  const double p1 = md.to_pa(d_first + md.pbar);
  const double p2 = md.to_pa(d_next + md.pbar);
  const double two_gamma = 2.0 * md.s.gamma;
  auto one = [&](double g_units) {
    const double r1 = two_gamma / md.to_pa(g_units);
    const double c = (p1 + two_gamma / r1) * r1 * r1 * r1;
    const double r = radius_root(p2, -two_gamma, c, r1, r1 * std::cbrt(p1 / p2));
    return md.from_pa(two_gamma / r);
  };
  Gradients out;
  for (int i = 0; i < kCompartments; ++i) {
    out.he[i] = one(g.he[i]);
    out.n2[i] = one(g.n2[i]);
  }
  return out;
}

// A stop that does not clear: why, at which stop and for which next one (units).
struct Failure {
  std::string why;
  double stop = 0, next = 0;
};


// One decompression stop at depth stop (units) until the deco ceiling lies
// at or above d_next. Returns the minutes at the stop; run time is rounded up
// to the stop time unit first.
double hold_stop(const Model& md, Tissue& t, double& run, double stop, double d_next, const Mix& m,
                 const Gradients& gd, Failure& fail) {
  const double tmin = md.s.min_stop_time;
  const double t_end = std::round(run / tmin + 0.5) * tmin;
  double held = t_end - run;
  run = t_end;
  const double pamb = stop + md.pbar;
  const Inspired pi = md.inspired(m, pamb);
  const double pi_he = pi.he, pi_n2 = pi.n2;
  auto toward = [&] { return d_next > kDepthEpsilon ? metres_text(md.metres(d_next)) + " m" : std::string("the surface"); };
  for (int i = 0; i < kCompartments; ++i) {
    const double gw = weighted(gd.he[i], gd.n2[i], pi_he, pi_n2);
    if (pi_he + pi_n2 + md.poth - gw > d_next + md.pbar) {
      fail = {"the stop at " + metres_text(md.metres(stop)) + " m never clears for " + toward() + " on the gas breathed there",
              stop, d_next};
      return held;
    }
  }
  md.stay(t, pamb, held, m);
  int slices = 0;
  while (ceiling(md, t, gd) > d_next) {
    stop_point();
    if (++slices > kMaxStopSlices) {
      fail = {"the stop at " + metres_text(md.metres(stop)) + " m does not clear for " + toward() + " within " +
                  std::to_string(kMaxStopSlices) + " stop minutes",
              stop, d_next};
      return held;
    }
    md.stay(t, pamb, tmin, m);
    run += tmin;
    held += tmin;
  }
  return held;
}

// Everything one ascent needs, fixed for the whole computation.
struct AscentInput {
  const Model& md;
  const std::vector<AscentRow>& rows;
  const std::vector<Mix>& mixes;
};

// Stops from depth d (units, tensions t, run time run) up to the surface,
// the first at `first_stop`, under the working gradients g with the bubbles
// sized at d_first (Boyle's law from there); none shallower than the last
// stop `last_stop` (0: the grid's own). With `out`, the final pass: rows and
// the largest actual gradients are recorded.
void stop_loop(const AscentInput& in, Tissue& t, double d, double& run, double first_stop, double d_first,
               double last_stop, const Gradients& g, Schedule* out, Failure& fail) {
  const Model& md = in.md;
  InForce leg = leg_of(md, in.rows.front());
  double stop = first_stop;
  double last = 0;
  bool first = true;
  for (;;) {
    stop_point();
    const double minutes = (stop - d) / leg.rate;
    md.change(t, d + md.pbar, leg.rate, minutes, in.mixes[leg.mix]);
    run += minutes;
    if (out) {
      out->rows.push_back(dive::Segment::of(dive::SegmentKind::Ascent, md.metres(stop), minutes, run, in.mixes[leg.mix]));
      out->printed_time.push_back(minutes);
      for (int i = 0; i < kCompartments; ++i) {
        const double g_act = std::max(0.0, t.he[i] + t.n2[i] + md.poth - (stop + md.pbar));
        out->gmax[i] = std::max(out->gmax[i], g_act);
      }
    }
    if (stop <= kDepthEpsilon) return;
    switch_at(md, in.rows, stop, leg);
    const double next = next_stop(stop, leg.step, last_stop);
    const Gradients gd = boyle(md, g, d_first, next);
    const double held = hold_stop(md, t, run, stop, next, in.mixes[leg.mix], gd, fail);
    if (!fail.why.empty()) return;
    if (out) {
      const double tmin = md.s.min_stop_time;
      const double shown = first ? std::round(held / tmin + 0.5) * tmin : run - last;
      out->rows.push_back(dive::Segment::of(dive::SegmentKind::Stop, md.metres(stop), held, run, in.mixes[leg.mix]));
      out->printed_time.push_back(shown);
    }
    first = false;
    last = run;
    d = stop;
    stop = next;
  }
}

// Phase-volume time of each compartment: time in the water since the deco
// zone plus the time the surfaced tensions keep a supersaturation.
CompArray phase_volume_times(const Model& md, const Tissue& t, double in_water) {
  const double ps_n2 = (md.pbar - kWaterVapour) * kAirN2;
  CompArray pvt{};
  for (int i = 0; i < kCompartments; ++i) {
    const double he = t.he[i], n2 = t.n2[i];
    const double khe = md.khe[i], kn2 = md.kn2[i];
    double surface = 0;
    if (n2 > ps_n2) {
      surface = (he / khe + (n2 - ps_n2) / kn2) / (he + n2 - ps_n2);
    } else if (he > 0 && he + n2 >= ps_n2) {
      const double t0 = std::log((ps_n2 - n2) / he) / (kn2 - khe);
      const double integral = he / khe * (1.0 - std::exp(-khe * t0)) + (n2 - ps_n2) / kn2 * (1.0 - std::exp(-kn2 * t0));
      surface = integral / (he + n2 - ps_n2);
    }
    pvt[i] = in_water + surface;
  }
  return pvt;
}

// New allowable gradient of one gas from the critical-volume condition
// (Pa in, Pa out): larger root of G^2 - B G + C = 0.
double critical_volume_gradient(const Model& md, double g0, double crush_adj, double pvt) {
  const double gamma = md.s.gamma, gc = md.s.gamma_c;
  const double b = g0 + md.lambda_pa * gamma / (gc * pvt);
  const double c = gamma * gamma * md.lambda_pa * crush_adj / (gc * gc * pvt);
  return (b + std::sqrt(b * b - 4.0 * c)) / 2.0;
}

}  // namespace

Radii conservatism_radii(int level) {
  static constexpr std::array<double, 5> kFactor = {1.00, 1.05, 1.12, 1.22, 1.35};
  constexpr double kBaseN2 = 0.55, kBaseHe = 0.45;  // micron
  const double f = kFactor[static_cast<std::size_t>(std::clamp(level, 0, 4))];
  return {kBaseN2 * f, kBaseHe * f};
}

std::vector<AscentRow> ascent_rows(double bottom, int bottom_mix, const std::vector<DecoGas>& deco, double rate,
                                   double step, double last_stop) {
  std::vector<DecoGas> gases;
  for (const DecoGas& g : deco) {
    if (g.switch_depth > 0 && g.switch_depth < bottom) gases.push_back(g);
  }
  std::stable_sort(gases.begin(), gases.end(),
                   [](const DecoGas& a, const DecoGas& b) { return a.switch_depth > b.switch_depth; });
  std::vector<AscentRow> rows{{bottom, bottom_mix, rate, step}};
  int mix_at_last = bottom_mix;
  bool last_done = !(last_stop > step);
  for (const DecoGas& g : gases) {
    if (!last_done && g.switch_depth < last_stop) {
      rows.push_back({last_stop, mix_at_last, rate, last_stop, true});
      last_done = true;
    }
    rows.push_back({g.switch_depth, g.mix, rate, (last_done ? last_stop : step)});
    if (g.switch_depth >= last_stop) mix_at_last = g.mix;
  }
  if (!last_done) rows.push_back({last_stop, mix_at_last, rate, last_stop, true});
  return rows;
}

Diver surface_diver(const Settings& s, const Environment& env) {
  Diver d;
  const double pbar = env.air_pressure * kUnitsPerBar;
  for (int i = 0; i < kCompartments; ++i) {
    d.he[i] = 0;
    d.n2[i] = (pbar - kWaterVapour) * kAirN2;
    d.r_init_n2[i] = d.r_adj_n2[i] = s.radius_n2 * 1e-6;
    d.r_init_he[i] = d.r_adj_he[i] = s.radius_he * 1e-6;
  }
  return d;
}

void walk(Diver& d, Walk& w, const Leg& seg, const std::vector<Mix>& mixes, const Environment& env,
          const Settings& s) {
  const Model md(s, env);
  const Mix& m = mixes.at(static_cast<std::size_t>(seg.mix));
  Tissue t{d.he, d.n2};
  if (seg.from == seg.to) {
    const double minutes = seg.until ? seg.minutes - w.run_time : seg.minutes;
    md.stay(t, md.depth(seg.to) + md.pbar, minutes, m);
    w.run_time += minutes;
  } else {
    const double pa_s = md.depth(seg.from) + md.pbar;
    const double pa_e = md.depth(seg.to) + md.pbar;
    const double rate = (seg.to > seg.from ? 1.0 : -1.0) * md.depth(seg.rate);
    const double minutes = (pa_e - pa_s) / rate;
    const Tissue start = t;
    md.change(t, pa_s, rate, minutes, m);
    w.run_time += minutes;
    if (seg.to > seg.from) {
      crush(md, d, w, pa_s, pa_e, start, t, [&](int i) {
        auto gap = [&](double tt) {
          const auto [he, n2] = md.change_one(i, start.he[i], start.n2[i], pa_s, rate, tt, m);
          return std::pair{pa_s + rate * tt, he + n2 + md.poth};
        };
        double tm = 0;
        bisect_time(
            [&](double tt) {
              const auto [pa, tension] = gap(tt);
              return pa - tension - md.gimp;
            },
            minutes, &tm);
        const auto [pa, tension] = gap(tm);
        w.onset.ambient[i] = pa;
        w.onset.tension[i] = tension;
      });
    }
  }
  d.he = t.he;
  d.n2 = t.n2;
  w.depth = seg.to;
  if (w.ascent && !in_zone(md, t, md.depth(seg.to) + md.pbar)) w.ascent.reset();
}

void instant_descent(const Diver& d, Walk& w, double to, const Environment& env, const Settings& s) {
  if (!(to > w.depth)) {
    w.depth = to;
    return;
  }
  const Model md(s, env);
  const Tissue t{d.he, d.n2};
  const double pa_s = md.depth(w.depth) + md.pbar;
  const double pa_e = md.depth(to) + md.pbar;
  // The tensions do not move, so the gradient reaches the onset of
  // impermeability when the ambient pressure is the tension plus it.
  crush(md, d, w, pa_s, pa_e, t, t, [&](int i) {
    const double tension = t.he[i] + t.n2[i] + md.poth;
    w.onset.ambient[i] = tension + md.gimp;
    w.onset.tension[i] = tension;
  });
  w.depth = to;
  if (w.ascent && !in_zone(md, t, pa_e)) w.ascent.reset();
}

Schedule decompress(const Diver& d, const Walk& w, const std::vector<AscentRow>& rows, const std::vector<Mix>& mixes,
                    const Environment& env, const Settings& s, Diver* after) {
  const Model md(s, env);
  const AscentInput in{md, rows, mixes};
  Schedule out;
  auto fail_with = [&](const std::string& why, Refusal refusal, StatusCode code = StatusCode::NoAscent) {
    out.status = Status::error(code, why);
    out.refusal = refusal;
    return out;
  };
  auto never_clears = [&](const Failure& f) {
    out.refused_stop = md.metres(f.stop);
    out.refused_next = md.metres(f.next);
    return fail_with(f.why, Refusal::StopNeverClears);
  };
  if (rows.empty()) return fail_with("no ascent parameters", Refusal::BadParameters, StatusCode::InvalidInput);

  // Nuclear regeneration over the dive and the initial allowable gradients.
  const double two_gamma_skin = 2.0 * s.gamma * (s.gamma_c - s.gamma) / s.gamma_c;
  const double regen = std::exp(-w.run_time / s.regeneration_time);
  auto regenerate = [&](double crush_units, double r_adj, double& crush_adj, double& g0) {
    const double pc = md.to_pa(crush_units);
    const double r_end = 1.0 / (pc / md.k_skin + 1.0 / r_adj);
    const double r_reg = r_adj + (r_end - r_adj) * regen;
    crush_adj = r_adj == r_end ? crush_units : crush_units * r_end * (r_adj - r_reg) / (r_reg * (r_adj - r_end));
    g0 = md.from_pa(two_gamma_skin / r_reg);
  };
  for (int i = 0; i < kCompartments; ++i) {
    regenerate(w.crush_he[i], d.r_adj_he[i], out.crush_adj_he[i], out.g0_he[i]);
    regenerate(w.crush_n2[i], d.r_adj_n2[i], out.crush_adj_n2[i], out.g0_n2[i]);
  }
  Gradients g{out.g0_he, out.g0_n2};
  out.gradients = g;

  const Tissue start{d.he, d.n2};
  const double d0 = md.depth(w.depth);
  const InForce leg1 = leg_of(md, rows.front());
  const Mix& mix1 = mixes.at(static_cast<std::size_t>(leg1.mix));
  if (!(leg1.rate < 0) || !(leg1.step > 0))
    return fail_with("ascent rate and step must be positive", Refusal::BadParameters, StatusCode::InvalidInput);

  // The last stop (units; 0: the grid's own, one step up), and the stop
  // where the diver is: the grid depth at or above him, or his own depth
  // when no grid stop lies between him and the last stop (or the surface).
  double last = 0;
  for (const AscentRow& r : rows)
    if (r.last) last = std::max(last, md.depth(r.depth));
  // The step in force reaches the surface: the diver is at or above the last stop.
  const bool surface_next = leg1.step >= d0 - kDepthEpsilon;
  double here = std::floor(d0 / leg1.step + kDepthEpsilon) * leg1.step;
  if (surface_next || here <= kDepthEpsilon || here < last - kDepthEpsilon) here = d0;

  // Where the leading compartment's tension first equals the ambient pressure.
  const double pa0 = d0 + md.pbar;
  double zone = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < kCompartments; ++i) {
    auto f = [&](double t) {
      const auto [he, n2] = md.change_one(i, start.he[i], start.n2[i], pa0, leg1.rate, t, mix1);
      return he + n2 + md.poth - (pa0 + leg1.rate * t);
    };
    // A compartment already at or above the ambient pressure is in the zone.
    const double t = f(0) >= 0 ? 0 : bisect_time(f, -pa0 / leg1.rate);
    zone = std::max(zone, pa0 + leg1.rate * t - md.pbar);
  }
  out.deco_zone = md.metres(zone);
  {
    constexpr double kDeepStopGrid = 3.0;  // m
    const double grid = md.metres(leg1.step) < kDeepStopGrid ? md.metres(leg1.step) : kDeepStopGrid;
    out.deepest_stop = std::round(zone / md.per_metre / grid - 0.5) * grid;
  }

  // A fresh schedule looks ahead to where the ascent will enter the
  // decompression zone; a kept ascent entered it already, and its bubbles
  // were sized at its first stop (or here, when the diver has gone deeper
  // since). The passes start there: at the zone's depth, or where the diver is.
  const bool goes_on = w.ascent.has_value();
  Tissue at_zone = start;
  double from = d0, run_from = w.run_time, run_zone = w.run_time;
  if (goes_on) {
    run_zone = w.ascent->zone_run_time;
  } else {
    const double to_zone = (zone - d0) / leg1.rate;
    md.change(at_zone, pa0, leg1.rate, to_zone, mix1);
    from = zone;
    run_from = run_zone = w.run_time + to_zone;
  }
  const double sized = goes_on ? std::max(md.depth(w.ascent->first_stop), here) : 0.0;

  // The first stop of a kept ascent under gradients g: from the grid depth
  // at or above the diver up, the first he could not leave at once for the
  // next one.
  auto going_on_from = [&](const Gradients& gr) {
    double first = here;
    while (first > kDepthEpsilon) {
      InForce at = leg1;
      switch_at(md, rows, first, at);
      const double next = next_stop(first, at.step, last);
      Tissue probe = start;
      md.change(probe, pa0, leg1.rate, (first - d0) / leg1.rate, mix1);
      if (ceiling(md, probe, boyle(md, gr, sized, next)) > next) break;
      first = next;
    }
    return first;
  };

  // Critical-volume loop: schedules with relaxed gradients until the phase
  // volume times (counted from the entry into the decompression zone)
  // settle.
  CompArray pvt_last{};
  double first_stop = 0, d_first = 0;  // units: the first stop, and where the bubbles are sized
  for (;;) {
    stop_point();
    ++out.passes;
    if (goes_on) {
      first_stop = going_on_from(g);
      d_first = sized;
    } else {
      const double ca = ceiling(md, at_zone, g);
      double stop = 0;
      // Where the model itself would stop (units): the grid stop, or at or
      // above the last stop the ceiling.
      double model_stop = 0;
      if (surface_next) {
        // At or above the last stop: any stop is made where the diver is.
        stop = ca > kDepthEpsilon ? d0 : 0.0;
        model_stop = std::max(ca, 0.0);
      } else {
        stop = ca <= 0 ? 0.0 : std::round(ca / leg1.step + 0.5) * leg1.step;
        if (stop > zone + kDepthEpsilon && zone < d0 - kDepthEpsilon) {
          out.refused_stop = md.metres(stop);
          out.refused_step = md.metres(leg1.step);
          return fail_with("on a " + metres_text(out.refused_step) + " m stop grid the first stop (" +
                               metres_text(out.refused_stop) + " m) lies below the decompression zone (from " +
                               metres_text(out.deco_zone) + " m)",
                           Refusal::StepTooLarge);
        }
        for (int guard = 0;; ++guard) {
          Tissue projected = at_zone;
          md.change(projected, zone + md.pbar, leg1.rate, (stop - zone) / leg1.rate, mix1);
          bool clear = true;
          for (int i = 0; i < kCompartments && clear; ++i) {
            const double gw = weighted(g.he[i], g.n2[i], projected.he[i], projected.n2[i]);
            clear = projected.he[i] + projected.n2[i] <= stop + md.pbar + gw - md.poth;
          }
          if (clear || guard > kMaxFirstStopSteps) break;
          stop += leg1.step;
        }
        model_stop = stop;
      }
      // No stop shallower than the last stop.
      if (stop > kDepthEpsilon) stop = std::max(stop, last);
      // The diver already above the stop (an ascent made before the plan):
      // the stops start where the diver is, on the grid at or above the
      // present depth; said when the model itself would have started deeper.
      if (model_stop > here + kDepthEpsilon) {
        out.above_first_stop = true;
        out.model_first_stop = std::max(out.model_first_stop, md.metres(model_stop));
      }
      if (stop > here + kDepthEpsilon) stop = here;
      first_stop = d_first = stop;
    }
    if (first_stop <= kDepthEpsilon) break;

    Tissue t = at_zone;
    double run = run_from;
    Failure fail;
    stop_loop(in, t, from, run, first_stop, d_first, last, g, nullptr, fail);
    if (!fail.why.empty()) return never_clears(fail);
    const CompArray pvt = phase_volume_times(md, t, run - run_zone);
    bool converged = false;
    for (int i = 0; i < kCompartments; ++i) converged = converged || std::fabs(pvt[i] - pvt_last[i]) <= 1.0;
    if (converged || !s.critical_volume || out.passes >= kMaxCriticalVolumePasses) break;
    for (int i = 0; i < kCompartments; ++i) {
      g.he[i] = md.from_pa(critical_volume_gradient(md, md.to_pa(out.g0_he[i]), md.to_pa(out.crush_adj_he[i]), pvt[i]));
      g.n2[i] = md.from_pa(critical_volume_gradient(md, md.to_pa(out.g0_n2[i]), md.to_pa(out.crush_adj_n2[i]), pvt[i]));
    }
    pvt_last = pvt;
  }

  // The final schedule, from where the diver is.
  out.gradients = g;
  out.first_stop = md.metres(d_first);
  out.zone_run_time = run_zone;
  Tissue t = start;
  double run = w.run_time;
  Failure fail;
  stop_loop(in, t, d0, run, first_stop, d_first, last, g, &out, fail);
  if (!fail.why.empty()) return never_clears(fail);
  out.surface_time = run;
  out.tts = run - w.run_time;
  if (after) {
    *after = d;
    after->he = t.he;
    after->n2 = t.n2;
  }
  return out;
}

double ascent_ceiling(const CompArray& he, const CompArray& n2, const Gradients& g, const Environment& env,
                      const Settings& s) {
  const Model md(s, env);
  return ceiling(md, Tissue{he, n2}, g) / md.per_metre;
}

Gradients gradients_toward(const Schedule& sc, double next, const Environment& env, const Settings& s) {
  if (!(sc.first_stop > 0) || next >= sc.first_stop) return sc.gradients;
  const Model md(s, env);
  return boyle(md, sc.gradients, md.depth(sc.first_stop), md.depth(std::max(next, 0.0)));
}

Schedule plan_dive(Diver& d, const std::vector<Leg>& legs, const std::vector<AscentRow>& rows,
                   const std::vector<Mix>& mixes, const Environment& env, const Settings& s) {
  Walk w;
  for (const Leg& leg : legs) walk(d, w, leg, mixes, env, s);
  Diver after;
  Schedule out = decompress(d, w, rows, mixes, env, s, &after);
  if (out.status.ok()) d = after;
  return out;
}

void keep_ascent(Walk& w, const Schedule& sc) {
  if (sc.status.ok() && sc.first_stop > 0) w.ascent = Decompression{sc.first_stop, sc.zone_run_time};
}

void surface_interval(Diver& d, const Schedule& last, double minutes, const Environment& env, const Settings& s) {
  const Model md(s, env);
  Tissue t{d.he, d.n2};
  md.stay(t, md.pbar, minutes, Mix::air());
  d.he = t.he;
  d.n2 = t.n2;
  const double two_gamma_skin = 2.0 * s.gamma * (s.gamma_c - s.gamma);
  const double decay = std::exp(-minutes / s.regeneration_time);
  auto adjust = [&](double gmax, double g0, double crush_adj, double r_init) {
    if (!(gmax > g0)) return r_init;
    const double r_new = two_gamma_skin / (md.to_pa(gmax) * s.gamma_c - s.gamma * md.to_pa(crush_adj));
    return r_init + (r_init - r_new) * decay;
  };
  for (int i = 0; i < kCompartments; ++i) {
    d.r_adj_he[i] = adjust(last.gmax[i], last.g0_he[i], last.crush_adj_he[i], d.r_init_he[i]);
    d.r_adj_n2[i] = adjust(last.gmax[i], last.g0_n2[i], last.crush_adj_n2[i], d.r_init_n2[i]);
  }
}

}  // namespace kelp::vpmb
