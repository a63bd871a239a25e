#include "risk/square_profile.hpp"

#include <cmath>

#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp::risk {

namespace {
// Absolute pressure in feet of sea water per bar used by the models.
constexpr quad kFswaPerBar = 32.638Q;
}  // namespace

SquareProfile square_profile(const ProfileState& st) {
  SquareProfile sp{};
  const double inert = st.FN2 + st.FHE;
  sp.pair = st.PAIR;
  sp.pmax = st.pamb(st.MAXDEPTH);
  sp.t = st.DIVETIME;
  sp.d = dbl(q(sp.pmax) * kFswaPerBar);
  sp.pi0 = inert * st.PAIR;
  sp.pi = tissue::inspired(inert, sp.pmax, st.RQ);
  return sp;
}

double SquareProfile::tension(double h) const { return tissue::haldane(pi0, pi, ln2_over(h), t); }

double logistic(double x) { return std::exp(x) / (1 + std::exp(x)); }

}  // namespace kelp::risk
