#include "risk/pdcs.hpp"

#include <array>
#include <cmath>
#include <string>


namespace kelp::risk {

namespace {

// Method I, Southerland 1992: P = logistic(c0 + c1 ln Pmax + c2 ln T + c3 (ln T)^2),
// Pmax in bar, T in min.
constexpr double kSoutherland[] = {-25.95, 6.64, 5.31, -0.33};

// Method II, PME enhanced with 6 compartments: P = sum g (p(h) - Pair) / Pair.
struct Gain {
  double h;  // half-time, min
  double g;  // gain
};
constexpr Gain kPme6[] = {{4.63, 0.00168}, {115.6, 0.00784}, {1.8, 0.02}, {7, 0.025}, {43, 0.01}, {150, 0.015}};

// Method III, statistical tables part VI, model 4: three compartments against
// the reference pressure B = (Pmax - Pair) / 2, P = sum w g (p(h) - B) / B.
struct WeightedGain {
  double h, g, w;
};
using ThreeCompartments = std::array<WeightedGain, 3>;
constexpr ThreeCompartments kStatTablesVI[] = {
    {{{0.442, 0.176, 1.025}, {129, 0.00117, 1.025}, {767, 0.00735, 1}}},  // central
    {{{0.268, 0.01, 1}, {60.1, 0.000864, 1}, {605, 0.00213, 1}}},         // lower margin
    {{{0.616, 0.382, 1}, {198, 0.001476, 1}, {929, 0.01257, 1}}},         // upper margin
};

// Methods IVa (NEDU report 12/2004) and IVb (combined model), D in fswa:
// z = (1 - e^(-c T^e)) / (TTS + tau) (D - d0) s - k, P = 1 / (1 + e^(-z)).
struct Nedu2004 {
  double d0, s, e, c, tau, k;
};
constexpr Nedu2004 kNedu2004a[] = {
    {25.091718, 86.596315, 0.918547, 0.002929, 170.304442, 6.022169},  // central
    {23, 67.7, 0.8772, 0.0029, 191.8, 6.3},                            // lower
    {27.14, 105.48, 0.96, 0.00376, 148.8, 5.74},                       // upper
};
constexpr Nedu2004 kNedu2004b[] = {
    {18.135384, 134.799017, 0.782505, 0.004029, 284.304696, 5.792136},
    {16.658085, 119.547308, 0.757522, 0.003297, 315.355652, 6.026285},
    {19.612683, 150.050726, 0.807488, 0.004761, 253.25374, 5.557987},
};

// Method Va, NEDU report 03/2009, with the ascent rate AR (m/min):
// P = logistic(a ln D + b + c ln T + d ln(T^2) + f AR).
struct Nedu2009a {
  double a, b, c, d, f;
};
constexpr Nedu2009a kNedu2009a[] = {
    {7.97, -53, 3.32, 0.04, -0.03}, {6.28, -62.6, 1.7, -0.2, -0.07}, {9.66, -43.4, 4.94, 0.28, 0.1}};

// Method Vb, NEDU report 03/2009: P = logistic(a ln D + b + c ln T).
struct Nedu2009b {
  double a, b, c;
};
constexpr Nedu2009b kNedu2009b[] = {{8.16, -56, 3.81}, {6.72, -65.1, 3.14}, {9.6, -46.9, 4.48}};

double stat_tables_vi(const SquareProfile& sp, const ThreeCompartments& m) {
  const double ref = (sp.pmax - sp.pair) / 2;
  double p = 0;
  for (const WeightedGain& c : m) p += c.w * (c.g * (sp.tension(c.h) - ref) / ref);
  return p;
}

double nedu2004(const SquareProfile& sp, const Nedu2004& m, double tts) {
  const double z = (1 - std::exp(-m.c * std::pow(sp.t, m.e))) / (tts + m.tau) * (sp.d - m.d0) * m.s - m.k;
  return 1 / (1 + std::exp(-z));
}

double nedu2009a(const SquareProfile& sp, const Nedu2009a& m, double ar) {
  return logistic(m.a * std::log(sp.d) + m.b + m.c * std::log(sp.t) + m.d * std::log(sp.t * sp.t) + m.f * ar);
}

double nedu2009b(const SquareProfile& sp, const Nedu2009b& m) {
  return logistic(m.a * std::log(sp.d) + m.b + m.c * std::log(sp.t));
}

template <typename Model, typename Fn>
Margins margins(const Model (&m)[3], Fn f) {
  return {f(m[0]), f(m[1]), f(m[2])};
}

}  // namespace

PdcsEstimates pdcs_estimates(const SquareProfile& sp, double ar, double tts) {
  PdcsEstimates r{};
  const double lt = std::log(sp.t);
  r.m1 = logistic(kSoutherland[0] + kSoutherland[1] * std::log(sp.pmax) + kSoutherland[2] * lt +
                  kSoutherland[3] * lt * lt);
  r.m2 = 0;
  for (const Gain& c : kPme6) r.m2 += c.g * (sp.tension(c.h) - sp.pair) / sp.pair;
  r.m3 = margins(kStatTablesVI, [&](const ThreeCompartments& m) { return stat_tables_vi(sp, m); });
  r.m4a = margins(kNedu2004a, [&](const Nedu2004& m) { return nedu2004(sp, m, tts); });
  r.m4b = margins(kNedu2004b, [&](const Nedu2004& m) { return nedu2004(sp, m, tts); });
  r.m5a = margins(kNedu2009a, [&](const Nedu2009a& m) { return nedu2009a(sp, m, ar); });
  r.m5b = margins(kNedu2009b, [&](const Nedu2009b& m) { return nedu2009b(sp, m); });
  const double central[] = {r.m1, r.m2, r.m3.central, r.m4a.central, r.m4b.central, r.m5a.central, r.m5b.central};
  r.stats = mean_sdev(central);
  return r;
}

}  // namespace kelp::risk

