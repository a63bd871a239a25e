#include "risk/box_profile.hpp"

#include <cmath>

namespace kelp::risk {

namespace {

// Bar per foot of sea water in the NMRI threshold.
constexpr double kBarPerFsw = 0.030639;

// NMRI box profile (statistical tables I, model 4), two compartments with a
// common threshold s (fsw): R = (MAXDEPTH / AR + T) * sum g (p(h) - Pair - s fsw) / Pair,
// P = 1 - e^(-R). The gains are the factors times 10^-3.
struct Nmri {
  double h1, h2, g1, g2, s;
};
constexpr Nmri kNmri[] = {
    {6.17, 260, 3.16e-3, 7.63e-3, 5.03},  // central
    {4.27, 221, 1.96e-3, 4.63e-3, 3.33},  // lower margin
    {8.07, 299, 4.36e-3, 10.63e-3, 6.73},  // upper margin
};

// P-NO-STOP model, NEDU TR 04-42, D the absolute pressure in fsw:
// z = (c3 (1 - e^(-c2 T)) + (1 - e^(-c1 T))) a D - k, P = 1 / (1 + e^(-z)).
struct NoStop {
  double a, c1, c2, c3, k;
};
constexpr NoStop kNoStop[] = {
    {0.06863, 0.032453, 0.001651, 2.760433, 8.837279},
    {0.059968, 0.027328, 0.001469, 2.380892, 9.219888},
    {0.077292, 0.037605, 0.001833, 3.139974, 8.45467},
};

double nmri(const SquareProfile& sp, const Nmri& m, double maxdepth, double ar) {
  auto term = [&](double h, double g) { return g * (sp.tension(h) - sp.pair - kBarPerFsw * m.s) / sp.pair; };
  const double r = (maxdepth / ar + sp.t) * (term(m.h1, m.g1) + term(m.h2, m.g2));
  return 1 - std::exp(-r);
}

double no_stop(const SquareProfile& sp, const NoStop& m) {
  const double z = (m.c3 * (1 - std::exp(-m.c2 * sp.t)) + (1 - std::exp(-m.c1 * sp.t))) * m.a * sp.d - m.k;
  return 1 / (1 + std::exp(-z));
}

}  // namespace

BoxProfileEstimates box_profile_estimates(const SquareProfile& sp, double maxdepth, double ar) {
  auto n = [&](int i) { return nmri(sp, kNmri[i], maxdepth, ar); };
  auto s = [&](int i) { return no_stop(sp, kNoStop[i]); };
  return {{n(0), n(1), n(2)}, {s(0), s(1), s(2)}};
}

}  // namespace kelp::risk

