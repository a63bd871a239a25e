// Binary128 helpers: the few expressions of the model that are evaluated in
// IEEE quadruple precision (GCC __float128, libquadmath) and rounded back to
// double. Call sites read like the formulas: q(x) widens, dbl(x) rounds back.
// Comparisons against decimal constants take the constant as a binary128
// literal (0.005Q), because a double constant would round differently.
#pragma once

#include <quadmath.h>

namespace kelp {

using quad = __float128;

constexpr quad q(double x) { return static_cast<quad>(x); }
constexpr double dbl(quad x) { return static_cast<double>(x); }

// ln 2 / half-time, the rate constant of a compartment (1/min).
inline double ln2_over(double tau) { return dbl(M_LN2q / q(tau)); }
// ln 2 / rate constant: the half-time that belongs to a rate constant (min).
inline double half_time_of(double k) { return dbl(M_LN2q / q(k)); }

inline quad trunc_q(quad x) { return truncq(x); }
inline quad log_q(quad x) { return logq(x); }
inline quad exp_q(quad x) { return expq(x); }
inline quad pow_q(quad x, quad y) { return powq(x, y); }
inline quad sqrt_q(quad x) { return sqrtq(x); }

// Comparisons of a double against a binary128 value or constant.
inline bool gt_q(double a, quad b) { return q(a) > b; }
inline bool ge_q(double a, quad b) { return q(a) >= b; }
inline bool lt_q(double a, quad b) { return q(a) < b; }
inline bool le_q(double a, quad b) { return q(a) <= b; }
inline bool eq_q(double a, quad b) { return q(a) == b; }
inline bool is_zero_q(double a) { return q(a) == 0; }

// Binary128 value of a decimal text (for values read "into a 128-bit real").
inline quad parse_q(const char* text) { return strtoflt128(text, nullptr); }

}  // namespace kelp
