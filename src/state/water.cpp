#include "state/water.hpp"

#include "base/quad.hpp"

namespace kelp {

namespace {

// x^n by repeated squaring, as an integer power is evaluated.
double ipow(double x, int n) {
  double r = 1, b = x;
  for (; n > 0; n >>= 1) {
    if (n & 1) r *= b;
    b *= b;
  }
  return r;
}

// Kell (1975), ITS-90 form: rho(t) = (c0 + c1 t + ... + c5 t^5) / (1 + c6 t),
// then a small linear correction.
constexpr double kKell0 = 999.83952, kKell1 = 16.952577, kKell2 = 0.0079905127, kKell3 = 4.6241757e-5,
                 kKell4 = 1.0584601e-7, kKell5 = 2.8103006e-10, kKellDenominator = 0.0168872;
constexpr quad kKellShift = 0.004612Q, kKellSlope = 0.000106Q;

}  // namespace

double water_density(double t, double offs) {
  const double n = (kKell0 + offs) + kKell1 * t - kKell2 * ipow(t, 2) - kKell3 * ipow(t, 3) + kKell4 * ipow(t, 4) -
                   kKell5 * ipow(t, 5);
  const double r1 = dbl(q(n) / q(1 + kKellDenominator * t));
  return dbl(q(r1) - kKellShift + kKellSlope * q(t));
}

}  // namespace kelp
