#include "risk/deco_stress.hpp"

#include <cmath>
#include <string>

#include "base/quad.hpp"

namespace kelp::risk {

namespace {
// Minutes added to the ascent at AR for leaving the bottom.
constexpr quad kAscentExtra = 1.0Q;
}  // namespace

DecoStress deco_stress(const ProfileState& st, double tts) {
  DecoStress d{};
  d.tat = dbl(q(st.MAXDEPTH) / q(st.AR) + kAscentExtra + q(tts));
  d.prt_step = std::sqrt(st.SEGTIME) * st.pamb(st.DEPTH);
  for (std::size_t i = 0; i < kTatMultiples.size(); ++i) {
    // With MAXDEPTH 30, AR 9 and tts 5, tat is 9.33 min, so the rows use 4.67, 9.33, 14 and 18.67
    // min.
    const double a = dbl(q(kTatMultiples[i]) * q(d.tat));
    const double c = std::pow(a, kAscentTimeExponent);
    d.rows[i] = {a, kAirFactor * (st.PRT - kPrtOffset) / c, kNitroxFactor * (st.PRT - kPrtOffset) / c,
                 kTrimixFactor * (st.PRT - kPrtOffset) / c};
  }
  return d;
}

}  // namespace kelp::risk

