// A small ZH-L16 model for the tests, written apart from the program: the
// published ZH-L16C nitrogen and ZH-L16A helium coefficients, the alveolar
// equation, Haldane for stays and Schreiner for moves, Buehlmann's M-values
// with a gradient-factor line, and a closed loop at a setpoint. It plans an
// open-circuit dive by the stop rules of
// docs/plan.md (3 m grid, whole-minute stop ends, switch minutes) and replays
// a plan's dives, segment by segment and inside every move, through ceiling
// checks (its own at the plan's gradient factors; others plug in) to find the
// worst point above the ceiling. It includes nothing of the program, so a
// fault in the engine cannot hide in it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace kelp::test::zhl16 {

inline constexpr std::size_t kN = 16;
using Row = std::array<double, kN>;

// One inert gas of the model: half-times (min) and the M-value line
// M = p_amb / b + a (bar) of each compartment.
struct Coefficients {
  Row half_time, a, b;
};

// ZH-L16C for nitrogen, with the 4-minute first compartment (1 a).
inline constexpr Coefficients kN2{
    {4.0, 8.0, 12.5, 18.5, 27.0, 38.3, 54.3, 77.0, 109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0},
    {1.2599, 1.0000, 0.8618, 0.7562, 0.6200, 0.5043, 0.4410, 0.4000, 0.3750, 0.3500, 0.3295, 0.3065, 0.2835,
     0.2610, 0.2480, 0.2327},
    {0.5050, 0.6514, 0.7222, 0.7825, 0.8126, 0.8434, 0.8693, 0.8910, 0.9092, 0.9222, 0.9319, 0.9403, 0.9477,
     0.9544, 0.9602, 0.9653}};

// ZH-L16A for helium.
inline constexpr Coefficients kHe{
    {1.51, 3.02, 4.72, 6.99, 10.21, 14.48, 20.53, 29.11, 41.20, 55.19, 70.69, 90.34, 115.29, 147.42, 188.24,
     240.03},
    {1.7424, 1.3830, 1.1919, 1.0458, 0.9220, 0.8205, 0.7305, 0.6502, 0.5950, 0.5545, 0.5333, 0.5189, 0.5181,
     0.5176, 0.5172, 0.5119},
    {0.4245, 0.5747, 0.6527, 0.7223, 0.7582, 0.7957, 0.8279, 0.8553, 0.8757, 0.8903, 0.8997, 0.9073, 0.9122,
     0.9171, 0.9217, 0.9267}};

// A breathing gas by its three fractions; mix() makes the nitrogen the rest.
// With a setpoint the gas is the diluent of a closed loop: the oxygen is the
// setpoint, at least what the diluent alone gives and at most the alveolar
// pressure, and the rest of the alveolar pressure is the diluent's nitrogen
// and helium in their own proportion.
struct Gas {
  double o2 = 0.21, he = 0.0, n2 = 0.79;
  double setpoint = 0;  // bar; 0 on open circuit
};
inline Gas mix(double o2, double he) { return {o2, he, 1.0 - o2 - he}; }

// Inspired nitrogen and helium of g at ambient pressure `pamb` with water
// vapour `vapour` in the lungs; `sp` is the setpoint in the pressures' unit
// (0 on open circuit).
struct Inert {
  double n2 = 0, he = 0;
};
inline Inert inert_inspired(const Gas& g, double sp, double vapour, double pamb) {
  const double alveolar = pamb - vapour;
  if (!(sp > 0)) return {g.n2 * alveolar, g.he * alveolar};
  const double o2 = std::clamp(sp, g.o2 * alveolar, std::max(alveolar, g.o2 * alveolar));
  const double inert = std::max(0.0, alveolar - o2);
  const double share = g.n2 + g.he > 0 ? 1.0 / (g.n2 + g.he) : 0.0;
  return {inert * g.n2 * share, inert * g.he * share};
}

// A move at constant speed from ambient pressure pa to pb in `minutes`, cut
// where a loop turns pure oxygen (alveolar pressure = setpoint) or pure
// diluent (the diluent's oxygen = setpoint): within each piece the inspired
// pressures are straight lines in time. piece(start, rate per minute,
// minutes) for each piece in order; open circuit is one piece.
template <class Piece>
void inspired_pieces(const Gas& g, double sp, double vapour, double pa, double pb, double minutes, Piece&& piece) {
  std::vector<double> at{pa};
  if (sp > 0)
    for (const double bend : {sp + vapour, g.o2 > 0 ? sp / g.o2 + vapour : -1.0})
      if (bend > std::min(pa, pb) && bend < std::max(pa, pb)) at.push_back(bend);
  std::sort(at.begin() + 1, at.end());
  if (pb < pa) std::reverse(at.begin() + 1, at.end());
  at.push_back(pb);
  for (std::size_t i = 0; i + 1 < at.size(); ++i) {
    const double t = minutes * (at[i + 1] - at[i]) / (pb - pa);
    if (!(t > 0)) continue;
    const Inert a = inert_inspired(g, sp, vapour, at[i]), b = inert_inspired(g, sp, vapour, at[i + 1]);
    piece(a, Inert{(b.n2 - a.n2) / t, (b.he - a.he) / t}, t);
  }
}

// Water and air. The lungs hold water vapour at 0.063 bar; with a
// respiratory quotient of 1 the carbon dioxide term of the alveolar equation
// vanishes: p_inspired = f (p_amb - 0.063).
struct Environment {
  double air_pressure = 1.013;  // bar
  double density = 998.403;     // kg/m3
  double gravity = 9.80665;     // m/s2
  double water_vapour = 0.063;  // bar
  double bar_per_metre() const { return density * gravity / 1e5; }
  double pressure(double depth) const { return air_pressure + bar_per_metre() * depth; }
  double depth(double pressure) const { return (pressure - air_pressure) / bar_per_metre(); }
  double alveolar(double fraction, double depth_m) const { return fraction * (pressure(depth_m) - water_vapour); }
};

struct Tissues {
  Row n2{}, he{};
};

// Saturated with alveolar air at the surface: air of 79.02 % N2 and a trace
// (0.0005 %) of helium, as the program's air.
inline Tissues rested(const Environment& env) {
  Tissues t;
  t.n2.fill(0.7902 * (env.air_pressure - env.water_vapour));
  t.he.fill(0.000005 * (env.air_pressure - env.water_vapour));
  return t;
}

inline double rate_constant(double half_time) { return std::log(2.0) / half_time; }

// Haldane: minutes at depth on gas.
inline void stay(Tissues& t, const Environment& env, const Gas& g, double depth, double minutes) {
  const Inert pi = inert_inspired(g, g.setpoint, env.water_vapour, env.pressure(depth));
  const double pn2 = pi.n2, phe = pi.he;
  for (std::size_t i = 0; i < kN; ++i) {
    t.n2[i] = pn2 + (t.n2[i] - pn2) * std::exp(-rate_constant(kN2.half_time[i]) * minutes);
    t.he[i] = phe + (t.he[i] - phe) * std::exp(-rate_constant(kHe.half_time[i]) * minutes);
  }
}

// Schreiner: a move from one depth to another in `minutes` at constant speed;
// the inspired pressure changes linearly, R bar/min (on a loop, piece by
// piece between its bends).
inline void move(Tissues& t, const Environment& env, const Gas& g, double from, double to, double minutes) {
  if (!(minutes > 0)) return;
  inspired_pieces(g, g.setpoint, env.water_vapour, env.pressure(from), env.pressure(to), minutes,
                  [&](const Inert& p0, const Inert& r, double m) {
                    auto one = [&](double& p, double pi, double rate, double half_time) {
                      const double k = rate_constant(half_time);
                      p = pi + rate * (m - 1.0 / k) - (pi - p - rate / k) * std::exp(-k * m);
                    };
                    for (std::size_t i = 0; i < kN; ++i) {
                      one(t.n2[i], p0.n2, r.n2, kN2.half_time[i]);
                      one(t.he[i], p0.he, r.he, kHe.half_time[i]);
                    }
                  });
}

// The lowest ambient pressure the compartments tolerate with gradient factor
// gf (bar): each compartment may carry p_amb + gf (M(p_amb) - p_amb) with
// a and b weighted by its nitrogen and helium tensions.
inline double tolerated_pressure(const Tissues& t, double gf) {
  double worst = 0;
  for (std::size_t i = 0; i < kN; ++i) {
    const double p = t.n2[i] + t.he[i];
    const double a = (kN2.a[i] * t.n2[i] + kHe.a[i] * t.he[i]) / p;
    const double b = (kN2.b[i] * t.n2[i] + kHe.b[i] * t.he[i]) / p;
    // p = P + gf (P / b + a - P)  =>  P = (p - gf a) / (gf / b + 1 - gf)
    worst = std::max(worst, (p - gf * a) / (gf / b + 1.0 - gf));
  }
  return worst;
}

// The gradient factor in force at a depth: GF low down to the first stop
// (and everywhere when there is none), then a straight line to GF high at
// the surface.
struct GfLine {
  double lo = 1.0, hi = 1.0;
  std::optional<double> first_stop;  // m
  double at(double depth) const {
    if (!first_stop || *first_stop <= 0) return first_stop ? hi : lo;
    if (depth >= *first_stop) return lo;
    return hi + (lo - hi) * depth / *first_stop;
  }
};

// Ceiling depth with the gradient factor in force at `depth`, m (may be negative).
inline double ceiling(const Tissues& t, const Environment& env, const GfLine& gf, double depth) {
  return env.depth(tolerated_pressure(t, gf.at(depth)));
}

// ---------------------------------------------------------------- planning

struct Level {
  double depth = 0;    // m
  double runtime = 0;  // min at the end of the level, the descent included
};
struct DecoGas {
  Gas gas;
  double switch_depth = 0;  // m
};

// A dive on a closed loop with the bottom gas as diluent: the low setpoint
// down to switch_depth, the high one from there; a deco setpoint from its
// depth on the way up, taken at the last stop when asked shallower (no stop
// is made above the last stop). plan() plans open circuit only.
struct Loop {
  double low = 0.7, high = 1.3, switch_depth = 10;  // bar, bar, m
  std::optional<double> deco;                       // bar
  double deco_depth = 0;                            // m, as asked
};

struct DiveSetup {
  std::vector<Level> levels;
  Gas bottom;
  std::vector<DecoGas> deco;
  std::optional<Loop> loop;
  double gf_lo = 1.0, gf_hi = 1.0;
  double descent_rate = 20, ascent_rate = 9;  // m/min
  std::optional<double> ascent_rate_shallow;  // m/min over the last shallow_zone metres
  double shallow_zone = 6;                    // m
  double last_stop = 3, stop_step = 3;        // m
};

struct Stop {
  double depth = 0;    // m
  double runtime = 0;  // min at the end of the stop
  double o2 = 0, he = 0;  // gas breathed at the stop
};

struct Schedule {
  std::vector<Stop> stops;
  double runtime = 0;  // on arrival at the surface, min
  std::optional<double> first_stop;
  bool ok = true;
};

namespace detail {

// The legs of an ascent: (to, m/min), the slow rate inside the shallow zone.
inline std::vector<std::pair<double, double>> ascent_legs(const DiveSetup& p, double from, double to) {
  if (!p.ascent_rate_shallow) return {{to, p.ascent_rate}};
  const double z = p.shallow_zone, slow = *p.ascent_rate_shallow;
  if (from <= z) return {{to, slow}};
  if (to >= z) return {{to, p.ascent_rate}};
  return {{z, p.ascent_rate}, {to, slow}};
}

inline double whole_minute_after(double t) {
  const double up = std::ceil(t - 1e-9);
  return up - t > 1e-9 ? up : t + 1.0;
}

}  // namespace detail

// Plans a dive from the surface: descents at the descent rate, levels held to
// their run time, then the ascent. The diver leaves a depth for the next
// station (stop grid, last stop, switch depths, surface) only when the
// compartments, after the ascent there, tolerate its pressure with the
// factor of that depth; while not, the stop runs on to the next whole minute
// of run time. The first depth where GF low forbids the next station is the
// first stop and anchors the GF line; the move on from it, as every move, is
// judged with the factor of the depth moved to (so the first stop can last no
// time at all when the line allows the move at once).
// A deco gas is taken on arrival at its switch depth (the richest allowed
// there), with a stop of at least one minute ending on a whole minute.
inline Schedule plan(const DiveSetup& p, const Environment& env, Tissues t) {
  Schedule s;
  double depth = 0, rt = 0;
  Gas gas = p.bottom;
  auto go = [&](double to) {
    if (to > depth) {
      const double m = p.descent_rate > 0 ? (to - depth) / p.descent_rate : 0;  // 0: reached at once
      move(t, env, gas, depth, to, m);
      rt += m;
      depth = to;
      return;
    }
    for (auto [leg, speed] : detail::ascent_legs(p, depth, to)) {
      const double m = (depth - leg) / speed;
      move(t, env, gas, depth, leg, m);
      rt += m;
      depth = leg;
    }
  };
  for (const Level& l : p.levels) {
    go(l.depth);
    if (l.runtime < rt) {
      s.ok = false;
      return s;
    }
    stay(t, env, gas, l.depth, l.runtime - rt);
    rt = l.runtime;
  }
  std::vector<double> stations{0.0};
  if (p.last_stop > 0 && p.last_stop < depth) stations.push_back(p.last_stop);
  for (double d = p.stop_step; d < depth; d += p.stop_step)
    if (d > p.last_stop) stations.push_back(d);
  for (const DecoGas& g : p.deco)
    if (g.switch_depth > 0 && g.switch_depth < depth && g.switch_depth >= p.last_stop) stations.push_back(g.switch_depth);
  std::sort(stations.begin(), stations.end(), std::greater<>());
  stations.erase(std::unique(stations.begin(), stations.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
                 stations.end());

  GfLine gf{p.gf_lo, p.gf_hi, {}};
  auto may_go = [&](double to) {
    Tissues probe = t;
    double at = depth;
    for (auto [leg, speed] : detail::ascent_legs(p, depth, to)) {
      move(probe, env, gas, at, leg, (at - leg) / speed);
      at = leg;
    }
    return tolerated_pressure(probe, gf.at(to)) <= env.pressure(to);
  };
  auto hold_to = [&](double end) {
    stay(t, env, gas, depth, end - rt);
    rt = end;
  };
  const double kGiveUp = 24 * 60;
  // The richest gas whose switch depth the diver is at or below, and the
  // switch stop: at least a minute, ending on a whole minute.
  auto take_best_gas = [&](double at) {
    const Gas* best = nullptr;
    for (const DecoGas& g : p.deco)
      if (g.switch_depth + 1e-9 >= at && g.gas.o2 > (best ? best->o2 : gas.o2) + 0.0005) best = &g.gas;
    if (!best) return;
    gas = *best;
    hold_to(rt + 1.0);
    if (rt - std::floor(rt + 1e-9) > 1e-9) hold_to(std::ceil(rt));
    s.stops.push_back({depth, rt, gas.o2, gas.he});
  };
  take_best_gas(depth);  // at the start of the ascent
  for (double next : stations) {
    const double arrival = rt;
    bool waited = false;
    while (!may_go(next)) {
      if (!gf.first_stop) {
        // GF low found the first stop; from here the move is judged with
        // the factor of the depth moved to, on the line, which may let the
        // diver go on at once.
        gf.first_stop = depth;
        continue;
      }
      hold_to(detail::whole_minute_after(rt));
      waited = true;
      if (rt - arrival > kGiveUp) {
        s.ok = false;
        return s;
      }
    }
    if (waited) {
      if (!s.stops.empty() && std::fabs(s.stops.back().depth - depth) < 1e-9)
        s.stops.back().runtime = rt;  // the switch stop, made longer
      else
        s.stops.push_back({depth, rt, gas.o2, gas.he});
    }
    go(next);
    if (next <= 0) break;
    take_best_gas(next);
  }
  s.runtime = rt;
  s.first_stop = gf.first_stop;
  return s;
}

// ------------------------------------------------------------------ replay

// One segment of a plan as the plan lists it: where it ends, how long it
// takes and the gas breathed (after the change for a switch).
struct Segment {
  enum Kind { Descent, Level, Ascent, Switch, Stop } kind = Level;
  double depth = 0;     // m, at the end
  double duration = 0;  // min
  Gas gas;
};

// One dive of a plan: its segments from the surface, and the minutes spent
// at the surface before it (ignored for the first dive).
struct Dive {
  double surface_before = 0;  // min
  std::vector<Segment> segments;
};

// The air breathed at the surface between dives, the program's air.
inline constexpr Gas kSurfaceAir{0.2095, 0.000005, 0.7902};

// A point the replay looks at: the end of a segment, or a point inside a move.
struct Point {
  std::size_t dive = 0, segment = 0;
  double depth = 0;    // m
  double runtime = 0;  // min since the dive began
  bool inside = false;
};

// A ceiling model walked beside the plan by replay(). It keeps its own
// tissues; the replay tells it every stay and move, and asks it at each
// point how far the diver is above its ceiling.
class CeilingCheck {
 public:
  virtual ~CeilingCheck() = default;
  // A dive of the plan begins; before every dive but the first, the diver
  // spends `surface_before` minutes on air at the surface.
  virtual void begin_dive(std::size_t dive, double surface_before) = 0;
  // Segment `at.segment` begins at depth `at.depth`.
  virtual void begin_segment(const Point& at) = 0;
  virtual void stay(const Gas& g, double depth, double minutes) = 0;
  virtual void move(const Gas& g, double from, double to, double minutes) = 0;
  // How far the diver would be above the ceiling (m; negative below it)
  // after moving from `from` to `p.depth` in `minutes` (0: where he is) on
  // gas g. Nothing of the move is kept.
  virtual double excess(const Gas& g, double from, double minutes, const Point& p) = 0;
};

// What a replay found: the worst ceiling excess (ceiling depth minus the
// diver's depth, m; negative when the diver always stayed below the ceiling)
// at segment ends and at points inside moves, with where it happened, and
// the largest difference between a move's listed duration and the time its
// rates give.
struct Excess {
  double at_ends = -1e9, inside_moves = -1e9;  // m
  Point end_at, move_at;                       // where they happened
  double move_time_error = 0;                  // min
  std::vector<double> runtimes;                // per dive, the sum of its durations
};

namespace detail {

// The depths inside a move from `from` to `to` that the replay looks at: the
// multiples of `spacing` strictly between them in the order passed (the
// middle of a move too short to hold one).
inline std::vector<double> inner_points(double from, double to, double spacing) {
  std::vector<double> out;
  const double lo = std::min(from, to), hi = std::max(from, to);
  for (double d = (std::floor(lo / spacing + 1e-9) + 1) * spacing; d < hi - 1e-9; d += spacing) out.push_back(d);
  if (out.empty() && hi - lo > 1e-9) out.push_back((lo + hi) / 2);
  if (to < from) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace detail

// Replays a plan's dives through a ceiling check: Schreiner for descents
// and ascents (an ascent across the shallow zone in its two legs when the
// plan has a slow rate there), Haldane for levels and stops, a switch changes
// the gas; a surface interval on air before every dive after the first.
// The check is asked at every segment end and every `spacing` metres inside
// each move.
inline Excess replay(const std::vector<Dive>& dives, const DiveSetup& p, CeilingCheck& check, double spacing = 0.5) {
  Excess e;
  for (std::size_t n = 0; n < dives.size(); ++n) {
    check.begin_dive(n, dives[n].surface_before);
    double depth = 0, rt = 0;
    const std::vector<Segment>& segs = dives[n].segments;
    for (std::size_t i = 0; i < segs.size(); ++i) {
      const Segment& s = segs[i];
      check.begin_segment({n, i, depth, rt, false});
      // A move at one speed, looked at inside.
      auto leg = [&](double to, double minutes) {
        const double from = depth;
        for (double d : detail::inner_points(from, to, spacing)) {
          const double part = minutes * (d - from) / (to - from);
          const Point at{n, i, d, rt + part, true};
          const double x = check.excess(s.gas, from, part, at);
          if (x > e.inside_moves) {
            e.inside_moves = x;
            e.move_at = at;
          }
        }
        check.move(s.gas, from, to, minutes);
        depth = to;
        rt += minutes;
      };
      switch (s.kind) {
        case Segment::Descent:
          leg(s.depth, s.duration);
          break;
        case Segment::Ascent: {
          const auto legs = detail::ascent_legs(p, depth, s.depth);
          double planned = 0, at = depth;
          for (auto [to, speed] : legs) {
            planned += (at - to) / speed;
            at = to;
          }
          e.move_time_error = std::max(e.move_time_error, std::fabs(planned - s.duration));
          for (auto [to, speed] : legs) leg(to, (depth - to) / speed);
          rt += s.duration - planned;  // keeps the run time of the plan
          break;
        }
        case Segment::Level:
        case Segment::Stop:
          depth = s.depth;  // a level reached at once (descent rate 0)
          check.stay(s.gas, depth, s.duration);
          rt += s.duration;
          break;
        case Segment::Switch:
          break;
      }
      const Point end{n, i, depth, rt, false};
      const double x = check.excess(s.gas, depth, 0, end);
      if (x > e.at_ends) {
        e.at_ends = x;
        e.end_at = end;
      }
    }
    e.runtimes.push_back(rt);
  }
  return e;
}

// ZH-L16 with the gradient factors a plan applies: GF low until the first
// stop, then the line from GF low there to GF high at the surface, anchored
// anew in every dive. The first stop is found as the plan rules define it,
// by this model alone: the first station (or the start of an ascent) from
// which, at GF low, the diver may not go on to the next station. The
// stations of an ascent are those of plan(): the stop grid above the last
// stop, the last stop, the switch depths, and where the ascent ends (the
// next level, or the surface).
class GfCheck final : public CeilingCheck {
 public:
  // Points at or above `judged_below` (m) are not judged (their excess is
  // reported as far below the ceiling); by default every point is.
  GfCheck(const std::vector<Dive>& dives, const DiveSetup& p, const Environment& env, Tissues start,
          double judged_below = -1.0)
      : dives_(dives), p_(p), env_(env), t_(start), judged_below_(judged_below) {}

  // Where the line of each dive was anchored (unset: no stop in that dive).
  const std::vector<std::optional<double>>& first_stops() const { return first_stops_; }

  void begin_dive(std::size_t n, double surface_before) override {
    if (n > 0) zhl16::stay(t_, env_, kSurfaceAir, 0, surface_before);
    first_stops_.push_back({});
  }
  void begin_segment(const Point& at) override {
    if (kind(at) == Segment::Ascent) anchor_if_stuck(t_, at);
  }
  void stay(const Gas& g, double depth, double minutes) override { zhl16::stay(t_, env_, g, depth, minutes); }
  void move(const Gas& g, double from, double to, double minutes) override {
    zhl16::move(t_, env_, g, from, to, minutes);
  }
  double excess(const Gas& g, double from, double minutes, const Point& p) override {
    Tissues probe = t_;
    zhl16::move(probe, env_, g, from, p.depth, minutes);
    if (kind(p) == Segment::Ascent) anchor_if_stuck(probe, p);
    const GfLine gf{p_.gf_lo, p_.gf_hi, first_stops_.back()};
    if (p.depth <= judged_below_ + 1e-9) return -1e9;
    return ceiling(probe, env_, gf, p.depth) - p.depth;
  }

 private:
  Segment::Kind kind(const Point& p) const { return dives_[p.dive].segments[p.segment].kind; }

  // Sets the first stop at p when it is a station (or the start of the
  // ascent) and GF low does not let the diver, with tissues t, go on to the
  // next station.
  void anchor_if_stuck(const Tissues& t, const Point& p) {
    if (first_stops_.back()) return;
    const std::vector<Segment>& segs = dives_[p.dive].segments;
    double target = 0;
    for (std::size_t i = p.segment; i < segs.size(); ++i)
      if (segs[i].kind == Segment::Level) {
        target = segs[i].depth;
        break;
      }
    std::vector<double> st{target};
    if (p_.last_stop > target) st.push_back(p_.last_stop);
    for (double d = p_.stop_step; d < p.depth + 1e-9; d += p_.stop_step)
      if (d > std::max(p_.last_stop, target)) st.push_back(d);
    for (const DecoGas& g : p_.deco)
      if (g.switch_depth >= p_.last_stop && g.switch_depth > target) st.push_back(g.switch_depth);
    // On a loop the deco setpoint is taken at a station of its own.
    if (p_.loop && p_.loop->deco) {
      const double d = std::max(p_.loop->deco_depth, p_.last_stop);
      if (d > target) st.push_back(d);
    }
    // The start of the ascent is where the diver is, a station or not.
    bool station = !p.inside && segs[p.segment].depth < p.depth - 1e-9;
    double next = -1;
    for (double d : st) {
      if (std::fabs(d - p.depth) < 1e-9) station = true;
      if (d < p.depth - 1e-9) next = std::max(next, d);
    }
    if (!station || next < 0) return;
    Tissues probe = t;
    double at = p.depth;
    for (auto [leg, speed] : detail::ascent_legs(p_, p.depth, next)) {
      zhl16::move(probe, env_, segs[p.segment].gas, at, leg, (at - leg) / speed);
      at = leg;
    }
    if (tolerated_pressure(probe, p_.gf_lo) > env_.pressure(next)) first_stops_.back() = p.depth;
  }

  const std::vector<Dive>& dives_;
  DiveSetup p_;
  Environment env_;
  Tissues t_;
  double judged_below_;
  std::vector<std::optional<double>> first_stops_;
};

}  // namespace kelp::test::zhl16
