#include "tissue/ascent.hpp"

#include <algorithm>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/dive.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

namespace {

// The proposals count metres of sea water as a tenth of a bar, whatever the
// density: 10 m per bar.
constexpr quad kMetresPerBar = 10.0Q;
// Surface N2 tension in metres of water (air proposal), m.
constexpr quad kSurfaceN2Metres = 8.0Q;
// Surface inert-gas tension in metres of water (mixed-gas proposal), m.
constexpr quad kSurfaceInertMetres = 7.9Q;
// Proposals only when the diver is this far below the middle of depth and
// deepest ceiling, m (that is 12 m below the ceiling).
constexpr quad kProposalMargin = 6.0Q;
// Beyond any depth a stop can be printed for (the field has five columns).
constexpr quad kHillsLimit = 1e15Q;

// PDIS = depth - 2^(-divetime / tau) * (depth + 10 - surface tension / inert fraction)
quad pdis(quad depth, quad divetime, quad tau, quad surface_metres, quad inert_fraction) {
  return depth - pow_q(2.0Q, -divetime / tau) * (depth + kMetresPerBar - surface_metres / inert_fraction);
}

}  // namespace

AscentProposals ascent_proposals(const ProfileState& st) {
  AscentProposals p;
  p.ceilmax = std::max(0.0, *std::max_element(st.CEIL.begin(), st.CEIL.end()));
  const quad depth = q(st.DEPTH), ceil = q(p.ceilmax), time = q(st.DIVETIME);
  p.shown = (depth + ceil) / 2 >= ceil + kProposalMargin;
  if (!p.shown) return p;
  p.haldane = dbl(((depth / kMetresPerBar + 1) / 2 - 1) * kMetresPerBar);
  // Clamped before the conversion: an absurd typed depth shows as asterisks.
  p.hills = static_cast<long long>(std::clamp(trunc_q((depth + ceil) / 2), -kHillsLimit, kHillsLimit));
  p.air_pdis = st.FN2 > 0;
  if (p.air_pdis)
    for (std::size_t j = 0; j < kPdisHalfTimes.size(); ++j)
      p.pdis[j] = dbl(pdis(depth, time, q(kPdisHalfTimes[j]), kSurfaceN2Metres, q(st.FN2)));
  p.mixed_pdis = st.FHE > 0;
  if (p.mixed_pdis)
    for (std::size_t j = 0; j < kPdisMixedCompartments.size(); ++j) {
      const int i = kPdisMixedCompartments[j];
      const quad pn2 = q(st.PN2[i]), phe = q(st.PHE[i]);
      const quad km = (q(st.KN2[i]) * pn2 + q(st.KHE[i]) * phe) / (phe + pn2);
      const quad tm = M_LN2q / km;
      p.mixed_tau[j] = dbl(tm);
      p.mixed_stop[j] = dbl(pdis(depth, time, tm, kSurfaceInertMetres, 1 - q(st.FO2)));
    }
  return p;
}

StageCheck check_stage(const ProfileState& st, double stage, double ceilmax) {
  if (stage >= st.DEPTH) return StageCheck::NotShallower;
  if (stage < ceilmax) return StageCheck::AboveCeiling;
  return StageCheck::Accepted;
}

AscentStart ascent_segment(ProfileState& st, double p0) {
  AscentStart a;
  a.rate = {ascent_rate_of_inspired(st.FN2, st.RHO, st.GACC, st.AR),
            ascent_rate_of_inspired(st.FHE, st.RHO, st.GACC, st.AR)};
  a.start = inspired_at(st, p0);
  st.PINSPHE = a.start.he;
  schreiner_update(st, a.start, a.rate, st.SEGTIME);
  return a;
}

}  // namespace tissue

}  // namespace kelp
