#include "prognosis/schedule.hpp"

#include <cmath>
#include <limits>

#include "prognosis/schedule_q.hpp"
#include "base/stop.hpp"
#include "prognosis/stepping.hpp"
#include "prognosis/stepping_q.hpp"
#include "tissue/kernel.hpp"

namespace kelp::prognosis {

namespace {

// The last stop the last-stop rule compares with: at 3 m it changes nothing.
constexpr double kGridLastStop = 3.0;
// Stops of this many minutes or more get an air break.
constexpr double kAirBreakFrom = 15.0;
// Air break: 5 minutes per full 15 minutes of the stop, plus 1.
constexpr double kAirBreakPer15 = 5.0;

// Working state of one run.
struct Work {
  CompArray pn2{}, phe{}, sum{};
  CompArray need{};           // time each compartment needs at the stop, min
  std::array<long long, kCompartments> steps{};  // stepped schedule: step each compartment last met its limit
};

// Every compartment's time at stop s with the closed form:
// t = -ln((MVAL - PIT) / (P - PIT)) / KMIX where it is off-gassing towards a
// limit above the inspired pressure, else 0.
void closed_form_needs(const ProfileState& st, const Policy& p, int s, int first, double pit, double ptarget,
                       Work& w, Schedule& out) {
  using namespace tissue;
  const quad tension_scale = ratio_q(p.tension_scale);
  for (int j = 0; j < kCompartments; ++j) {
    double a, b, k;
    if (p.fixed) {
      a = p.fixed->amix[j];
      b = p.fixed->bmix[j];
      k = p.fixed->kmix[j];
    } else {
      a = weighted(st.AN2[j], st.AHE[j], w.pn2[j], w.phe[j]);
      b = weighted(st.BN2[j], st.BHE[j], w.pn2[j], w.phe[j]);
      k = weighted(p.kn2[j], p.khe[j], w.pn2[j], w.phe[j]);
      out.amix[j] = a;
      out.bmix[j] = b;
    }
    double mval;
    if (p.gf) {
      const double slope = (p.gf->hi[j] - p.gf->lo[j]) / first;
      mval = tolerated_tension_gf(ptarget, a, b, p.gf->hi[j] - s * slope);
    } else {
      mval = tolerated_tension(ptarget, a, b);
    }
    mval = p.limit_scale[j] * mval;
    const double total = dbl(q(w.sum[j]) * tension_scale);
    w.need[j] = total > pit && mval > pit ? -std::log((mval - pit) / (total - pit)) / k : 0.0;
    w.need[j] *= p.need_scale;
  }
}

// Every compartment's time at stop s found by stepping.
void stepped_needs(const ProfileState& st, const Policy& p, int s, double pin2, double pihe, Work& w,
                   Schedule& out) {
  const NumericalStep& num = *p.numerical;
  // Ambient pressure one grid step shallower, binary128.
  const quad target = q(st.pamb(s)) - q(p.grid) * q(st.RHO) * q(st.GACC) / q(kPaPerBar);
  for (int j = 0; j < kCompartments; ++j) {
    const Compartment c{w.pn2[j], w.phe[j], pin2,       pihe,       p.kn2[j],
                        p.khe[j], st.AN2[j], st.AHE[j], st.BN2[j], st.BHE[j]};
    const StepOutcome o = step_to_limit(c, target, num.dt, num.max_steps, num.skip_ahead);
    w.need[j] = o.t;
    if (o.step > 0) w.steps[j] = o.step;
    if (o.evaluated) {
      out.amix[j] = o.amix;
      out.bmix[j] = o.bmix;
    }
    out.compartment_steps += o.walked;
  }
}

}  // namespace

Fractions breathing_mix(const ProfileState& st, int) { return {st.FN2, st.FHE}; }

std::optional<int> first_stop_below(const CompArray& ceilings, int grid) {
  double deepest = 0;
  for (double c : ceilings)
    if (c > deepest) deepest = c;
  const quad n = trunc_q(q(deepest) / q(grid));
  // Compared before the integer is formed: an infinite ceiling fails here too.
  if (!(n * grid + grid <= kDeepestFirstStop)) return std::nullopt;
  return grid * static_cast<int>(n) + grid;
}

int stop_label(int s, double ls) {
  // trunc(LS) is shown only where LS lies at or below the stop, so it is
  // at least s; a last stop deeper than any stop shows as the stop itself.
  if (s - ls <= 0 || (s == 3 && ls < kGridLastStop))
    return ls <= kDeepestFirstStop ? static_cast<int>(std::trunc(ls)) : s;
  return s;
}

double air_break(double t) {
  if (t < kAirBreakFrom) return 0;
  return kAirBreakPer15 * std::trunc(t / kAirBreakFrom) + 1;
}

double stop_time(const Policy& p, double m, double ar) {
  quad x = ratio_q(p.time_scale) * q(m);
  if (p.ascent_term) x += q(p.grid) / q(ar);
  return dbl(trunc_q(x) + 1) + p.latency;
}

int safety_margin(double t, quad factor) {
  // Stop times too long for a count (more minutes than an int holds) show as
  // the largest one; the three-digit field shows either as asterisks.
  const quad m = trunc_q(factor * q(t) + 1);
  constexpr int kMost = std::numeric_limits<int>::max();
  if (!(m < kMost)) return kMost;
  return static_cast<int>(m);
}

namespace {

// The first stop: the grid stop below the deepest live ceiling, or below the
// deepest ceiling of the policy's first-stop tensions.
std::optional<int> first_stop_of(const ProfileState& st, const Policy& p) {
  using namespace tissue;
  CompArray ceilings = st.CEIL;
  if (p.first_stop_tension) {
    for (int j = 0; j < kCompartments; ++j) {
      const double x = (*p.first_stop_tension)[j];
      const double a = p.fixed->amix[j], b = p.fixed->bmix[j];
      const double ptol = p.gf ? tolerated_pressure_gf(x, a, b, p.gf->lo[j]) : tolerated_pressure(x, a, b);
      ceilings[j] = ceiling_depth(ptol, st.PAIR, st.RHO, st.GACC);
    }
  }
  return first_stop_below(ceilings, p.grid);
}

// Ascent from DEPTH to the first stop at AR on the breathing mix (Schreiner).
// The total tension the first stop's times start from stays the one before.
void ascend_to(const ProfileState& st, int first, Work& w) {
  using namespace tissue;
  const double u = (st.DEPTH - first) / st.AR;
  const double p0 = st.pamb(st.DEPTH);
  const double pi0n2 = inspired(st.FN2, p0, st.RQ), pi0he = inspired(st.FHE, p0, st.RQ);
  const double rn2 = ascent_rate_of_inspired(st.FN2, st.RHO, st.GACC, st.AR);
  const double rhe = ascent_rate_of_inspired(st.FHE, st.RHO, st.GACC, st.AR);
  for (int j = 0; j < kCompartments; ++j) {
    w.pn2[j] = schreiner(w.pn2[j], pi0n2, rn2, st.KN2[j], u);
    w.phe[j] = schreiner(w.phe[j], pi0he, rhe, st.KHE[j], u);
  }
}

// M, the longest time of the stop, and the leading compartment: the
// highest-numbered one whose time reaches the running maximum (from 0). When
// every time is negative the leader of the previous stop stays; at the first
// stop it is then the compartment closest to needing a stop (largest time,
// highest number on ties).
double leading_time(const CompArray& need, int& lead) {
  double m = 0;
  int lead_here = 0;
  for (int j = 0; j < kCompartments; ++j) {
    if (need[j] > m) m = need[j];
    if (need[j] >= m) lead_here = j + 1;
  }
  if (lead_here != 0) {
    lead = lead_here;
  } else if (lead == 0) {
    lead = 1;
    for (int j = 1; j < kCompartments; ++j)
      if (need[j] >= need[lead - 1]) lead = j + 1;
  }
  return m;
}

// The stop at grid depth s led by compartment `lead` with time m; records
// the shared gradient factors in the schedule.
Stop make_stop(const ProfileState& st, const Policy& p, int s, int first, double m, int lead, const Work& w,
               Schedule& out) {
  Stop stop;
  stop.depth = s;
  stop.label = p.last_stop_rule ? stop_label(s, st.LS) : s;
  stop.time = stop_time(p, m, st.AR);
  stop.need = m;
  stop.lead = lead;
  stop.steps = w.steps[lead - 1];
  if (p.gf) {
    const int l = lead - 1;
    const double slope = (p.gf->hi[l] - p.gf->lo[l]) / first;
    stop.gf_hi = p.gf->hi[l];
    stop.gf_lo = p.gf->lo[l];
    stop.gf = p.gf->hi[l] - s * slope;
    if (p.gf->shared) {
      out.sets_gf = true;
      out.gfslope = slope;
      out.gfstop = stop.gf;
    }
  }
  if (p.air_breaks) stop.air_break = air_break(stop.time);
  return stop;
}

// The stop update with the unrounded time m at the inspired pressures.
void hold(const Policy& p, double pin2, double pihe, double m, Work& w) {
  using namespace tissue;
  for (int j = 0; j < kCompartments; ++j) {
    w.pn2[j] = haldane(w.pn2[j], pin2, p.kn2[j], m);
    w.phe[j] = haldane(w.phe[j], pihe, p.khe[j], m);
    w.sum[j] = w.pn2[j] + w.phe[j];
  }
}

}  // namespace

Schedule run_schedule(const ProfileState& st, const Policy& p) {
  Schedule out;
  out.sets_first_stop = p.sets_first_stop;
  out.stores_coefficients = p.stores_coefficients;
  out.amix = st.AMIX;
  out.bmix = st.BMIX;
  if (p.fixed && p.stores_coefficients) {
    out.amix = p.fixed->amix;
    out.bmix = p.fixed->bmix;
  }

  Work w;
  w.pn2 = st.PN2;
  w.phe = st.PHE;
  for (int j = 0; j < kCompartments; ++j) w.sum[j] = p.start_sum ? (*p.start_sum)[j] : st.PN2[j] + st.PHE[j];

  const std::optional<int> first_or_none = first_stop_of(st, p);
  if (!first_or_none) {
    out.too_deep = true;
    out.sets_first_stop = false;
    return out;
  }
  const int first = *first_or_none;
  out.first_stop = first;
  if (p.ascent) ascend_to(st, first, w);

  int lead = 0;  // none yet
  for (int s = first;; s -= p.grid) {
    stop_point();
    const Fractions f = p.gases(st, s);
    const double pamb = st.pamb(s);
    const double pin2 = tissue::inspired(f.fn2, pamb, st.RQ), pihe = tissue::inspired(f.fhe, pamb, st.RQ);
    out.pinsphe = pihe;
    const bool surface_next = p.last_stop_rule && st.LS != kGridLastStop && s - st.LS <= 0;
    const double ptarget = surface_next ? st.PAIR : st.pamb(s - p.grid);

    if (p.numerical) stepped_needs(st, p, s, pin2, pihe, w, out);
    else closed_form_needs(st, p, s, first, pin2 + pihe, ptarget, w, out);

    const double m = leading_time(w.need, lead);
    const Stop stop = make_stop(st, p, s, first, m, lead, w, out);
    out.tts += stop.time;
    out.tts_air_breaks += stop.time + stop.air_break;
    out.need_sum += m;
    out.stops.push_back(stop);
    hold(p, pin2, pihe, m, w);

    const bool more = s > p.grid && !(p.last_stop_rule && !(s - st.LS > 0));
    if (!more) break;
  }
  return out;
}

std::optional<int> first_stop(const ProfileState& st, const Policy& p) { return first_stop_of(st, p); }

void leave_behind(ProfileState& st, const Schedule& s) {
  if (s.too_deep) return;
  if (s.sets_first_stop) st.FIRSTSTOP = s.first_stop;
  st.PINSPHE = s.pinsphe;
  if (s.stores_coefficients) {
    st.AMIX = s.amix;
    st.BMIX = s.bmix;
  }
  if (s.sets_gf) {
    st.GFSTOP = s.gfstop;
    st.GFSLOPE = s.gfslope;
  }
}

}  // namespace kelp::prognosis
