/*
 * Pure formulas of the compartment model. The alveolar pressure and the table correction are
 * computed in binary128 with constants from kernel_q.hpp and rounded back to double; the rest is
 * plain double arithmetic.
 */
#include "tissue/kernel.hpp"

#include <cmath>

#include "tissue/kernel_q.hpp"

namespace kelp::tissue {

double inspired(double f, double pamb, double rq) {
  const quad bracket = q(pamb) - kPH2O + kPCO2 * (1 - q(rq)) / q(rq);
  return dbl(q(f) * bracket);
}

double table_corrected_pamb(double depth, double rho, double gacc, double pair) {
  return dbl((kTableDepthFactor * q(depth) + kTableDepthExtra) * q(rho) * q(gacc) / q(kPaPerBar) + q(pair));
}

double haldane(double p, double pi, double k, double t) { return pi + (p - pi) * std::exp(-k * t); }

double schreiner(double p, double pi0, double r, double k, double t) {
  const double e = std::exp(-k * t);
  // With r = 0 the middle term vanishes and this is the Haldane equation. k divides, so it must
  // not be 0.
  return pi0 + r * (t - (1 - e) / k) + (p - pi0) * e;
}

double weighted(double x_n2, double x_he, double pn2, double phe) {
  // A compartment without inert gas (long on pure oxygen) has no weights:
  // it keeps the nitrogen coefficient, the gas it is refilled with on air.
  if (pn2 == 0 && phe == 0) return x_n2;
  return (x_n2 * pn2 + x_he * phe) / (phe + pn2);
}

double tolerated_pressure(double psum, double a, double b) { return (psum - a) * b; }

double tolerated_pressure_gf(double psum, double a, double b, double gf) {
  // With gf = 1 the denominator is 1 and this reduces to tolerated_pressure.
  return (psum - gf * a) * b / (gf - gf * b + b);
}

double ceiling_depth(double ptol, double pair, double rho, double gacc) {
  return (ptol - pair) * kPaPerBar / (rho * gacc);
}

// For example, pamb 1.0, a 0.5 and b 0.8 give 1.25 + 0.5 = 1.75 bar.
double tolerated_tension(double pamb, double a, double b) { return pamb / b + a; }

double tolerated_tension_gf(double pamb, double a, double b, double gf) {
  return pamb * (gf - gf * b + b) / b + gf * a;
}

void clamp_limits(double& ceil, double& ptol) {
  if (lt_q(ceil, 0)) ceil = 0;
  if (lt_q(ptol, 0)) ptol = 0;
}

double ascent_rate_of_inspired(double f, double rho, double gacc, double ar) {
  // Negative because the inspired pressure falls while the diver rises at a positive ar.
  return -f * rho * gacc / kPaPerBar * ar;
}

}  // namespace kelp::tissue
