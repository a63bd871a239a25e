#include "tissue/surface.hpp"

#include <cmath>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/compartment_update.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

namespace {

// Time for the total tension ps to fall to `to` at inspired pressure pi:
// -ln((to - pi) / (ps - pi)) / kmix, with ps > pi. When the argument is not
// positive the tension never gets there.
SurfaceTime offgassing_time(double ps, double pi, double to, double kmix) {
  const double arg = (to - pi) / (ps - pi);
  if (!(arg > 0)) return {kNoTime, TimeUnit::None};
  const double t = -std::log(arg) / kmix;
  if (le_q(t, 0)) return {0, TimeUnit::None};
  if (gt_q(t, q(kHoursAbove))) return {dbl(q(t) / 60), TimeUnit::Hours};
  return {t, TimeUnit::Minutes};
}

}  // namespace

const char* unit_text(TimeUnit u) {
  switch (u) {
    case TimeUnit::Hours:
      return "  h.";
    case TimeUnit::None:
      return " -- ";
    case TimeUnit::Minutes:
      break;
  }
  return "min.";
}

std::array<Desaturation, kCompartments> desaturation_times(ProfileState& st) {
  const InspiredPair in = inspired_at(st, st.PAIR);
  st.PINSPHE = in.he;
  const double pi = in.sum();
  std::array<Desaturation, kCompartments> out{};
  for (int i = 0; i < kCompartments; ++i) {
    mix_coefficients(st, i);
    const double kmix = mixed_rate(st, i);
    const double ps = st.PN2[i] + st.PHE[i];
    if (ps > pi) {
      out[i].desaturation = offgassing_time(ps, pi, kSurfaceTension, kmix);
      out[i].fly = offgassing_time(ps, pi, tolerated_tension(kCabinPressure, st.AMIX[i], st.BMIX[i]), kmix);
    } else {
      out[i].desaturation = out[i].fly = {kNoTime, TimeUnit::Minutes};
    }
  }
  return out;
}

RepetitiveNdl repetitive_ndl(ProfileState& st, double depth, bool bsafe) {
  const double pamb =
      bsafe ? table_corrected_pamb(depth, st.RHO, st.GACC, st.PAIR) : st.pamb(depth);
  const InspiredPair in = inspired_at(st, pamb);
  st.PINSPHE = in.he;
  const double pi = in.sum();
  RepetitiveNdl r;
  for (int i = 0; i < kCompartments; ++i) {
    const double ps = st.PN2[i] + st.PHE[i];
    mix_coefficients(st, i);
    const double kmix = mixed_rate(st, i);
    const double mval = tolerated_tension(st.PAIR, st.AMIX[i], st.BMIX[i]);
    if (!(pi > mval)) continue;
    // Above the surface limit already and not taking up gas here: no time at all.
    const double t = ps >= pi ? 0.0 : -std::log((mval - pi) / (ps - pi)) / kmix;
    if (t < r.ndl) {
      r.ndl = t;
      r.lead = i + 1;
    }
  }
  return r;
}

}  // namespace tissue

}  // namespace kelp
