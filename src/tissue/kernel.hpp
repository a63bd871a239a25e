// The tissue kernel: inert-gas uptake of one compartment at constant ambient
// pressure (Haldane) and during a linear pressure change (Schreiner), the
// alveolar inspired pressure, tension-weighted coefficients and the Buehlmann
// limits. Pure functions on numbers; nothing here prints or holds state. Every
// profile step, prognosis, table and risk estimate calls these.
#pragma once

#include "state/water.hpp"

namespace kelp::tissue {

// The constants of the alveolar equation and of the table correction are
// binary128 values: tissue/kernel_q.hpp.

// Alveolar inspired pressure of an inert gas of fraction f at ambient pressure
// pamb: f * (pamb - PH2O + PCO2 * (1 - rq) / rq), evaluated in binary128 and
// rounded to double.
double inspired(double f, double pamb, double rq);

// Buehlmann table correction: the ambient pressure of the depth 1.03 d + 1.0 m,
// (1.03 d + 1.0) * rho * gacc / 100000 + pair, evaluated in binary128 and
// rounded to double.
double table_corrected_pamb(double depth, double rho, double gacc, double pair);

// Haldane: tension after t minutes at constant inspired pressure pi,
// pi + (p - pi) * e^(-k t).
double haldane(double p, double pi, double k, double t);

// Schreiner: tension after t minutes while the inspired pressure starts at pi0
// and changes at r bar/min: pi0 + r (t - (1 - e^(-k t)) / k) + (p - pi0) e^(-k t).
double schreiner(double p, double pi0, double r, double k, double t);

// A coefficient weighted by the two tensions: (x_n2 pn2 + x_he phe) / (phe + pn2).
// Gives AMIX, BMIX and KMIX from the N2 and He a, b and rate constants. With
// both tensions zero the N2 value x_n2.
double weighted(double x_n2, double x_he, double pn2, double phe);

// Tolerated ambient pressure of a compartment: (psum - a) * b.
double tolerated_pressure(double psum, double a, double b);

// Tolerated ambient pressure with gradient factor gf (Ptol where
// psum = P + gf (P/b + a - P)): (psum - gf a) b / (gf - gf b + b).
double tolerated_pressure_gf(double psum, double a, double b, double gf);

// Ceiling depth of a tolerated pressure, m: (ptol - pair) * 100000 / (rho * gacc).
double ceiling_depth(double ptol, double pair, double rho, double gacc);

// The tension a compartment may carry at ambient pressure pamb: pamb / b + a.
double tolerated_tension(double pamb, double a, double b);

// The same with gradient factor gf: pamb (gf - gf b + b) / b + gf a.
double tolerated_tension_gf(double pamb, double a, double b, double gf);

// Negative ceilings and tolerated pressures are shown as 0 (strict binary128
// tests against 0).
void clamp_limits(double& ceil, double& ptol);

// Rate of change of an inspired pressure during an ascent at ar m/min, bar/min:
// -f * rho * gacc / 100000 * ar.
double ascent_rate_of_inspired(double f, double rho, double gacc, double ar);

}  // namespace kelp::tissue
