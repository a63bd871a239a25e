#include "prognosis/variants.hpp"

#include <cmath>

#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp::prognosis {

namespace {

// Oxygen correction: the second pass slows every compartment by this factor.
constexpr quad kOxygenCorrection = 1.35Q;
// Tunnel work with gradient factors: first-stop tension 1.5 PN2 + 2.0 PHE,
// and stop times 1.5 times the computed need.
constexpr quad kTunnelGfN2Weight = 1.5Q;
constexpr quad kTunnelGfHeWeight = 2.0Q;
constexpr Ratio kTunnelGfTimeFactor = {1.5, 1};

// Grid of the oxygen-rich schedules, m.
constexpr int kGrid = 3;
constexpr int kTunnelGrid = 5;
// Depths from which the members breathe their bottom mix, m.
constexpr int kOcMixFrom = 9;
constexpr int kAdMixFrom = 22;
constexpr int kTunnelMixFrom = 11;
// Accelerated: EAN 50 from 21 m up to 7 m, then oxygen (2 % N2 left).
constexpr int kAdOxygenBelow = 7;
constexpr Fractions kEan50{0.5, 0};
constexpr Fractions kAdOxygen{0.02, 0};
// Tunnel work: the oxygen-rich mix at 10 and 5 m.
constexpr Fractions kTunnelDecoGas{0.3, 0};
// Stepped schedule: at most 600 minutes of steps per compartment and stop.
constexpr quad kStepLimitMinutes = 600.0Q;
// Step counts are kept in a long long: far below its end.
constexpr quad kMostSteps = 4611686018427387904.0Q;  // 2^62

// Shared by every variant: the active rate constants, plain limits.
Policy base(const ProfileState& st, int grid) {
  Policy p;
  p.grid = grid;
  p.kn2 = st.KN2;
  p.khe = st.KHE;
  return p;
}

// AMIX, BMIX and KMIX of the live tensions, as the last profile step computed
// them; KMIX divided by the oxygen correction where asked.
FixedCoefficients live_coefficients(const ProfileState& st, quad rate_divisor = 1) {
  using tissue::weighted;
  FixedCoefficients c;
  for (int j = 0; j < kCompartments; ++j) {
    c.amix[j] = weighted(st.AN2[j], st.AHE[j], st.PN2[j], st.PHE[j]);
    c.bmix[j] = weighted(st.BN2[j], st.BHE[j], st.PN2[j], st.PHE[j]);
    c.kmix[j] = dbl(q(weighted(st.KN2[j], st.KHE[j], st.PN2[j], st.PHE[j])) / rate_divisor);
  }
  return c;
}

CompArray live_sum(const ProfileState& st) {
  CompArray s{};
  for (int j = 0; j < kCompartments; ++j) s[j] = st.PN2[j] + st.PHE[j];
  return s;
}

// The schedules that follow an ascent: ascent segment, first stop written,
// last-stop rule.
Policy after_ascent(const ProfileState& st, int grid) {
  Policy p = base(st, grid);
  p.ascent = true;
  p.sets_first_stop = true;
  p.last_stop_rule = true;
  return p;
}

// Gradient factors interpolated from GF low at the first stop (found with GF
// low) to GF high at the surface, on the live coefficients.
Policy with_gradient_factors(Policy p, const ProfileState& st, GradientFactors gf) {
  p.first_stop_tension = live_sum(st);
  p.fixed = live_coefficients(st);
  p.stores_coefficients = false;
  p.gf = gf;
  return p;
}

GradientFactors global_factors(const ProfileState& st) {
  return {filled(st.GFHI), filled(st.GFLO), true};
}

}  // namespace

int grid_of(Member m) { return m == Member::TunnelWork ? kTunnelGrid : kGrid; }

Fractions oxygen_corrected_gases(const ProfileState& st, int s) {
  if (s >= kOcMixFrom) return breathing_mix(st, s);
  return {0, 0};
}

Fractions accelerated_gases(const ProfileState& st, int s) {
  if (s >= kAdMixFrom) return breathing_mix(st, s);
  return s >= kAdOxygenBelow ? kEan50 : kAdOxygen;
}

Fractions tunnel_gases(const ProfileState& st, int s) {
  if (s >= kTunnelMixFrom) return breathing_mix(st, s);
  return kTunnelDecoGas;
}

Policy standard_policy(const ProfileState& st) {
  Policy p = after_ascent(st, kGrid);
  p.ascent_term = true;
  return p;
}

Policy scenario_policy(const ProfileState& st, int run) {
  Policy p = base(st, kGrid);
  p.fixed = live_coefficients(st);
  // 1 + run / 20: (20 + run) / 20 is the same binary128 value.
  p.tension_scale = {20.0 + run, 20.0};
  return p;
}

Policy gradient_factor_policy(const ProfileState& st) {
  return with_gradient_factors(after_ascent(st, kGrid), st, global_factors(st));
}

Policy pmrc_policy(const ProfileState& st) {
  Policy p = base(st, kGrid);
  p.fixed = live_coefficients(st);
  CompArray up = live_sum(st);
  for (int j = 0; j < static_cast<int>(std::size(kPmrcUp)); ++j) {
    up[j] = kPmrcUp[j] * up[j];
    p.limit_scale[j] = kPmrcDown[j];
  }
  p.first_stop_tension = up;
  return p;
}

Policy asymmetric_policy(const ProfileState& st) {
  Policy p = base(st, kGrid);
  const double kn2 = ln2_over(kAsyHalfTimeN2), khe = ln2_over(kAsyHalfTimeHe);
  for (int j = 0; j < kAsyCompartments; ++j) {
    p.kn2[j] = kn2;
    p.khe[j] = khe;
  }
  return p;
}

Policy two_pass_policy(const ProfileState& st, Member m, int pass, const TunnelFactors& f) {
  Policy p = base(st, grid_of(m));
  const quad divisor = pass == 2 ? kOxygenCorrection : quad(1);
  for (int j = 0; j < kCompartments; ++j) {
    p.kn2[j] = dbl(q(st.KN2[j]) / divisor);
    p.khe[j] = dbl(q(st.KHE[j]) / divisor);
  }
  p.fixed = live_coefficients(st, divisor);
  CompArray start = live_sum(st);
  if (m == Member::TunnelWork) {
    for (int j = 0; j < kCompartments; ++j) start[j] = f.nedu_n2 * st.PN2[j] + f.nedu_he * st.PHE[j];
    p.need_scale = f.aa;
  }
  p.start_sum = start;
  p.first_stop_tension = start;
  p.gases = m == Member::OxygenCorrected ? oxygen_corrected_gases
            : m == Member::Accelerated   ? accelerated_gases
                                         : tunnel_gases;
  if (st.LATFLAG) p.latency = kLatency;
  p.air_breaks = pass == 2;
  return p;
}

Policy oxygen_gf_policy(const ProfileState& st, Member m) {
  Policy p = with_gradient_factors(after_ascent(st, grid_of(m)), st, global_factors(st));
  p.gases = m == Member::TunnelWork ? tunnel_gases : accelerated_gases;
  if (m == Member::TunnelWork) {
    CompArray heavier{};
    for (int j = 0; j < kCompartments; ++j)
      heavier[j] = dbl(kTunnelGfN2Weight * q(st.PN2[j]) + kTunnelGfHeWeight * q(st.PHE[j]));
    p.first_stop_tension = heavier;
    p.time_scale = kTunnelGfTimeFactor;
  }
  return p;
}

Policy vgm_policy(const ProfileState& st) {
  GradientFactors gf;
  for (int j = 0; j < kCompartments; ++j) {
    gf.hi[j] = tissue::weighted(st.GFHIN2[j], st.GFHIHE[j], st.PN2[j], st.PHE[j]);
    gf.lo[j] = tissue::weighted(st.GFLON2[j], st.GFLOHE[j], st.PN2[j], st.PHE[j]);
  }
  return with_gradient_factors(after_ascent(st, kGrid), st, gf);
}

Policy numerical_policy(const ProfileState& st, double dt, bool skip_ahead) {
  Policy p = after_ascent(st, kGrid);
  p.ascent_term = true;
  p.numerical = NumericalStep{dt, numerical_max_steps(dt), skip_ahead};
  return p;
}

bool numerical_step_usable(double dt) { return dt >= kFinestNumericalStep && dt <= kCoarsestNumericalStep; }

long long numerical_max_steps(double dt) {
  const quad n = trunc_q(kStepLimitMinutes / q(dt));
  if (!(n >= 0)) return 0;
  return static_cast<long long>(n < kMostSteps ? n : kMostSteps);
}

double ascent_minutes(const ProfileState& st) { return std::trunc(st.DEPTH / st.AR); }

}  // namespace kelp::prognosis
