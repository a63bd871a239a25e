// Tissue kernel against hand calculations: saturation at depth, the Schreiner
// equation against many small Haldane steps, and the Buehlmann limits.
#include <gtest/gtest.h>

#include <cmath>

#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp::tissue {
namespace {

TEST(TissueKernel, AlveolarInspiredPressure) {
  // RQ 1: the CO2 term vanishes; 0.7902 * (P - 0.063).
  EXPECT_NEAR(inspired(0.7902, 1.013, 1.0), 0.7902 * (1.013 - 0.063), 1e-15);
  // RQ 0.8: + 0.053 * 0.25 = 0.01325 bar
  EXPECT_NEAR(inspired(0.7902, 1.013, 0.8), 0.7902 * (1.013 - 0.063 + 0.01325), 1e-15);
  EXPECT_EQ(inspired(0.0, 4.0, 1.0), 0.0);
}

TEST(TissueKernel, FastCompartmentSaturatesAtThirtyMetres) {
  const double pamb = 998.403 * 9.80665 / 100000 * 30 + 1.013;
  const double pi = 0.7902 * (pamb - 0.063);
  const double p = haldane(0.7902 * 1.013, inspired(0.7902, pamb, 1.0), std::log(2.0) / 4.0, 25);
  // 25 minutes is 6.25 half-times: 1/76 of the 2.27 bar gradient is left,
  // about 0.03 bar, so "practically saturated" means within 1.5 % of it.
  EXPECT_LT(pi - p, 0.015 * pi);
  EXPECT_NEAR(pi - p, (pi - 0.7902 * 1.013) * std::pow(2.0, -6.25), 1e-12);
}

TEST(TissueKernel, ZeroTimeChangesNothing) {
  EXPECT_EQ(haldane(2.5, 0.75, 0.1, 0), 2.5);
  EXPECT_EQ(schreiner(2.5, 3.0, -0.7, 0.1, 0), 2.5);
}

TEST(TissueKernel, SchreinerEqualsManySmallHaldaneSteps) {
  const double k = std::log(2.0) / 12.5, p0 = 3.1, pi0 = 3.6, r = -0.7, t = 3.3;
  const int n = 200000;
  const double dt = t / n;
  double p = p0;
  for (int i = 0; i < n; ++i) p = haldane(p, pi0 + r * (i + 0.5) * dt, k, dt);
  EXPECT_NEAR(schreiner(p0, pi0, r, k, t), p, 1e-6);
}

TEST(TissueKernel, BuehlmannLimits) {
  // ZH-L16C compartment 1: a 1.2599, b 0.5050
  EXPECT_NEAR(tolerated_pressure(2.0, 1.2599, 0.5050), (2.0 - 1.2599) * 0.5050, 1e-15);
  EXPECT_NEAR(tolerated_tension(1.013, 1.2599, 0.5050), 1.013 / 0.5050 + 1.2599, 1e-15);
  // gradient factor 1 is the plain limit; the two forms invert each other
  EXPECT_NEAR(tolerated_tension_gf(1.5, 0.5, 0.8, 1.0), tolerated_tension(1.5, 0.5, 0.8), 1e-15);
  const double m = tolerated_tension_gf(1.5, 0.5, 0.8, 0.3);
  EXPECT_NEAR(m, 1.5 + 0.3 * (1.5 / 0.8 + 0.5 - 1.5), 1e-15);
  EXPECT_NEAR(tolerated_pressure_gf(m, 0.5, 0.8, 0.3), 1.5, 1e-14);
  // weighted coefficients: pure N2 gives the N2 value
  EXPECT_EQ(weighted(1.2599, 1.7424, 2.0, 0.0), 1.2599);
  EXPECT_NEAR(weighted(1.0, 2.0, 1.0, 1.0), 1.5, 1e-15);
  // ceiling of the surface pressure is 0 m; 1 bar more is about 10.2 m
  EXPECT_EQ(ceiling_depth(1.013, 1.013, 998.403, 9.80665), 0.0);
  EXPECT_NEAR(ceiling_depth(2.013, 1.013, 998.403, 9.80665), 100000 / (998.403 * 9.80665), 1e-12);
  double c = -0.1, pt = -0.2;
  clamp_limits(c, pt);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(pt, 0.0);
}


// A compartment emptied of inert gas (long on pure oxygen) keeps the N2
// coefficients instead of 0 / 0.
TEST(TissueKernel, WeightsOfAnEmptyCompartmentAreTheNitrogenOnes) {
  EXPECT_EQ(weighted(1.2599, 1.6189, 0.0, 0.0), 1.2599);
  EXPECT_EQ(weighted(0.5050, 0.4770, 0.0, 0.0), 0.5050);
  // Tensions of any size keep the plain weighting.
  EXPECT_DOUBLE_EQ(weighted(1.0, 2.0, 1e-300, 1e-300), 1.5);
  EXPECT_EQ(weighted(1.0, 2.0, 0.0, 0.5), 2.0);
}
}  // namespace
}  // namespace kelp::tissue
