// The water column: pascal per bar, the standard gravity and the reference
// density of the start-up state, and the density of water at a temperature
// (Kell equation). Pure numbers; every pressure-at-depth in the program is
// built from these.
#pragma once

namespace kelp {

// Pascal per bar (the integer power 10^5).
inline constexpr double kPaPerBar = 100000.0;
// Standard gravitational acceleration, m/s**2.
inline constexpr double kStandardGravity = 9.80665;
// Density of the water at start-up, kg/m**3; the temperature prompt takes it
// as the density at 20 C and compares with its binary128 value
// (state/water_q.hpp).
inline constexpr double kReferenceDensity = 998.403;

// Water density at t Celsius (Kell equation, ITS-90 coefficients), shifted by
// the salinity offset offs = density at 20 C minus the reference density,
// kg/m**3.
double water_density(double t, double offs);

}  // namespace kelp
