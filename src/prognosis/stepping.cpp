#include "prognosis/stepping.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

#include "prognosis/stepping_q.hpp"
#include "base/stop.hpp"
#include "tissue/kernel.hpp"

namespace kelp::prognosis {

namespace {

// Runs of at most this many steps are walked one by one.
constexpr long long kWalkRun = 8;
// Steps walked one by one between two stop points, as a mask (2^16 - 1): a
// few milliseconds of work.
constexpr long long kStepsBetweenStopPoints = (1LL << 16) - 1;
// Longest run tried in one jump.
constexpr long long kMaxRun = 1LL << 61;
// Below this the binade arithmetic of add_repeatedly is not used.
const double kTinyTime = std::ldexp(1.0, -900);
// The sums add_repeatedly jumps over hold 53-bit significands.
constexpr std::int64_t kSignificandTop = std::int64_t{1} << 53;

// target - ptol > 0, decided in binary128. The double nearest the target
// already decides it unless the two are equal: a double below (above) the
// rounded target is below (above) the target itself.
bool below_target(double target_d, quad target, double ptol) {
  if (ptol < target_d) return true;
  if (ptol > target_d) return false;
  return target > q(ptol);  // equal, or not a number (then false)
}

long long longer(long long run) { return run > kMaxRun / 2 ? kMaxRun : run * 2; }

struct Evaluation {
  bool met = false;
  double amix = 0, bmix = 0;
};

// One step of the walk: tensions after t minutes at the stop, re-mixed
// coefficients, tolerated ambient pressure against the target.
Evaluation evaluate(const Compartment& c, double t, double target_d, quad target) {
  using namespace tissue;
  const double pn2 = haldane(c.p0n2, c.pin2, c.kn2, t);
  const double phe = haldane(c.p0he, c.pihe, c.khe, t);
  const double a = weighted(c.an2, c.ahe, pn2, phe);
  const double b = weighted(c.bn2, c.bhe, pn2, phe);
  return {below_target(target_d, target, tolerated_pressure(pn2 + phe, a, b)), a, b};
}

struct Range {
  double lo = 0, hi = 0;
};

Range ordered(double x, double y) { return x < y ? Range{x, y} : Range{y, x}; }

// Bounds of the exact tolerated pressure (pn2 + phe - a) * b over every time
// in [t0, t1]. Each tension moves monotonically towards its inspired
// pressure, so it lies between its values at the two ends; a and b are
// linear in the N2 share w = pn2 / (pn2 + phe), which is bounded by the
// extreme tensions. Interval arithmetic on those; nullopt where it does not
// apply (non-positive tensions or b).
std::optional<Range> tolerated_range(const Compartment& c, double t0, double t1) {
  using tissue::haldane;
  const Range n2 = ordered(haldane(c.p0n2, c.pin2, c.kn2, t0), haldane(c.p0n2, c.pin2, c.kn2, t1));
  const Range he = ordered(haldane(c.p0he, c.pihe, c.khe, t0), haldane(c.p0he, c.pihe, c.khe, t1));
  if (!(n2.lo >= 0 && he.lo >= 0 && n2.lo + he.hi > 0 && n2.hi + he.lo > 0)) return std::nullopt;
  const Range w{n2.lo / (n2.lo + he.hi), n2.hi / (n2.hi + he.lo)};
  const Range a = ordered(c.ahe + (c.an2 - c.ahe) * w.lo, c.ahe + (c.an2 - c.ahe) * w.hi);
  const Range b = ordered(c.bhe + (c.bn2 - c.bhe) * w.lo, c.bhe + (c.bn2 - c.bhe) * w.hi);
  if (!(b.lo > 0)) return std::nullopt;
  const Range excess{n2.lo + he.lo - a.hi, n2.hi + he.hi - a.lo};
  const Range p{excess.lo >= 0 ? excess.lo * b.lo : excess.lo * b.hi,
                excess.hi >= 0 ? excess.hi * b.hi : excess.hi * b.lo};
  if (!std::isfinite(p.lo) || !std::isfinite(p.hi)) return std::nullopt;
  return p;
}

// How far the computed tolerated pressure of a step may lie from the exact
// value, generously: a few dozen roundings of numbers of this size, times 1e6.
double rounding_allowance(const Compartment& c, double target_d) {
  const double size = 1 + std::fabs(c.p0n2) + std::fabs(c.p0he) + std::fabs(c.pin2) + std::fabs(c.pihe) +
                      std::fabs(c.an2) + std::fabs(c.ahe) + std::fabs(target_d);
  const double b = std::max({1.0, std::fabs(c.bn2), std::fabs(c.bhe)});
  return 1e-10 * size * b;
}

}  // namespace

double add_repeatedly(double t, double dt, long long count) {
  while (count > 0) {
    const double next = t + dt;
    if (next == t) return t;  // the step is below half an ulp of t: the sum stands still
    if (!(t >= kTinyTime) || !(dt > 0) || !(dt <= t) || !std::isfinite(next)) {
      t = next;
      --count;
      continue;
    }
    // t lies in the binade [top/2, top) whose numbers are the multiples of u.
    // While the exact sum stays below top, t + dt rounds to t + delta with
    // delta the multiple of u nearest dt.
    int e = 0;
    std::frexp(t, &e);
    const double u = std::ldexp(1.0, e - 53);
    const double r = std::fmod(dt, u);  // exact
    const auto tu = static_cast<std::int64_t>(t / u);
    const auto qu = static_cast<std::int64_t>((dt - r) / u);
    std::int64_t du = 0;
    if (r < u / 2) {
      du = qu;
    } else if (r > u / 2) {
      du = qu + 1;
    } else if (tu % 2 != 0) {
      // A tie from an odd significand: one plain step lands on an even one.
      t = next;
      --count;
      continue;
    } else {
      du = qu % 2 == 0 ? qu : qu + 1;  // ties from even significands stay on even ones
    }
    // Step k starts from tu + (k-1) du; its exact sum tu + (k-1) du + qu + r/u
    // stays below 2^53 while tu + (k-1) du + qu <= 2^53 - 1.
    const std::int64_t room = kSignificandTop - 1 - tu - qu;
    if (room < 0 || du == 0) {
      t = next;
      --count;
      continue;
    }
    const long long k = std::min<long long>(count, room / du + 1);
    t = static_cast<double>(tu + k * du) * u;
    count -= k;
  }
  return t;
}

StepOutcome step_to_limit(const Compartment& c, quad target, double dt, long long max_steps, bool skip_ahead) {
  StepOutcome out;
  const double target_d = dbl(target);
  const double allowance = rounding_allowance(c, target_d);
  double t = 0;
  long long n = 0;
  long long last_evaluated = 0;

  // Walks `steps` steps one by one; true when one meets the target.
  auto walk = [&](long long steps) {
    for (long long i = 0; i < steps; ++i) {
      if ((i & kStepsBetweenStopPoints) == 0) stop_point();
      t += dt;
      ++n;
      const Evaluation e = evaluate(c, t, target_d, target);
      out.amix = e.amix;
      out.bmix = e.bmix;
      last_evaluated = n;
      if (e.met) {
        out.step = n;
        return true;
      }
    }
    return false;
  };

  long long run = 1;
  while (n < max_steps) {
    stop_point();
    const long long len = std::min(run, max_steps - n);
    if (!skip_ahead) {
      walk(max_steps - n);
      break;
    }
    if (len <= kWalkRun) {
      if (walk(len)) break;
      run = longer(run);
      continue;
    }
    const double t_end = add_repeatedly(t, dt, len);
    const std::optional<Range> p = tolerated_range(c, t, t_end);
    if (p && p->lo > target_d + allowance) {
      // No step of the run can meet the target.
      t = t_end;
      n += len;
      run = longer(run);
    } else if (p && p->hi < target_d - allowance) {
      // The very next step meets it.
      walk(1);
      break;
    } else if (t_end == t && n > 0) {
      // Time stands still: every step of the run repeats step n, which missed.
      n += len;
    } else {
      run = len / 2;
    }
  }
  if (out.step == 0 && n > 0 && last_evaluated != n) {
    const Evaluation e = evaluate(c, t, target_d, target);
    out.amix = e.amix;
    out.bmix = e.bmix;
  }
  out.evaluated = n > 0;
  out.t = t;
  out.walked = n;
  return out;
}

}  // namespace kelp::prognosis
