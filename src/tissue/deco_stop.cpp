#include "tissue/deco_stop.hpp"

#include <algorithm>
#include <cmath>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

namespace {

// Depth between two stages: the climb to the next stage takes this / AR, m.
constexpr quad kStageSpacing = 3.0Q;

}  // namespace

StopTimes required_stop_times(ProfileState& st, double target) {
  StopTimes r;
  r.inspired = inspired_at(st, st.pamb(st.DEPTH));
  st.PINSPHE = r.inspired.he;
  const double pi = r.inspired.sum();
  const double ptarget = st.pamb(target);
  for (int i = 0; i < kCompartments; ++i) {
    const double ps = st.PN2[i] + st.PHE[i];
    mix_coefficients(st, i);
    StopRow& row = r.row[i];
    row.kmix = mixed_rate(st, i);
    if (ps <= pi) {
      row.time = kNotOffgassing;
    } else {
      const double mval = tolerated_tension(ptarget, st.AMIX[i], st.BMIX[i]);
      if (mval <= pi) {
        r.unreachable = true;
        return r;
      }
      row.time = std::max(0.0, -std::log((mval - pi) / (ps - pi)) / row.kmix);
    }
    if (!eq_q(row.time, 0) && !eq_q(row.time, q(kNotOffgassing)))
      row.time = dbl(q(row.time) + kStageSpacing / q(st.AR));
    r.rows = i + 1;
  }
  return r;
}

void hold_stop(ProfileState& st, InspiredPair pi) {
  for (int i = 0; i < kCompartments; ++i) {
    haldane_tensions(st, i, pi, st.SEGTIME);
    tolerated_limits(st, i, st.PSUM[i]);
  }
}

}  // namespace tissue

void cmd_stop(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  const double target = ask_real(c, " Input of target deco stage [meter & centimeter]:  (m.cm): ",
                                 Answer::SameLine, 4, 1);
  if (target > st.DEPTH) {
    c.line("  take target deco stage lower!");
    return;
  }
  if (is_zero_q(st.DEPTH) && is_zero_q(target)) {
    // Target 0 at the surface ends the dive; the stop is then a surface interval.
    st.SEGTIME = st.DIVETIME = st.MAXDEPTH = 0;
  }
  const tissue::StopTimes t = tissue::required_stop_times(st, target);
  for (int i = 0; i < t.rows; ++i)
    c.line(" I:" + I(i + 1, 2) + " TAU N2: " + F(half_time_of(st.KN2[i]), 4, 0) + " TAU He: " +
           F(half_time_of(st.KHE[i]), 4, 0) + " TAU sum: " + F(half_time_of(t.row[i].kmix), 6, 2) +
           "  deco time: " + F(t.row[i].time, 8, 1));
  if (t.unreachable) {
    c.line(" Error: deco stage too close to surface!");
    return;
  }
  ask_real(c, " deco stop: how long? (min): ", Answer::SameLine, 4, 0, st.SEGTIME);
  if (st.SEGTIME == 0) return;
  st.DIVETIME += st.SEGTIME;
  protocol_notify(s, 'E');
  tissue::hold_stop(st, t.inspired);
}

}  // namespace kelp
