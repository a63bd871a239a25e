/*
 * Sets the K values so far against each maximum dose and solves, in binary128, for the time left
 * at the target pO2.
 */
#include "oxtox/k_plan.hpp"

#include <string>

#include "oxtox/exposure_q.hpp"
#include "oxtox/k_plan_q.hpp"

namespace kelp::oxtox {

std::optional<double> remaining_time(double k, double sum, double p, quad c, double kmax) {
  // A K at or above kmax, or a NaN, gives no time left.
  if (!(kmax > k)) return std::nullopt;
  const quad a = pow_q(q(p), c);
  const quad b = 2 * q(sum) * pow_q(q(p), c / 2);
  const quad cc = q(sum) * q(sum) - q(kmax);
  const quad disc = b * b - 4 * a * cc;
  if (disc < 0) return std::nullopt;
  // E.g. sum 0, p 1: A = 1, B = 0, C = -kmax, so t = sqrt(kmax), about 161.6 min for 26108.
  return dbl((-b + sqrt_q(disc)) / (2 * a));
}

KPlan k_plan(const ProfileState& st, double target_po2) {
  KPlan plan{};
  // The ratio may exceed 1.
  for (std::size_t i = 0; i < kCnsKMax.size(); ++i)
    plan.cns[i] = {st.KCNSOT / kCnsKMax[i],
                   remaining_time(st.KCNSOT, st.KCNSSUM, target_po2, kCnsExponent, kCnsKMax[i])};
  for (std::size_t i = 0; i < kPotKMax.size(); ++i)
    plan.pot[i] = {st.KPOT / kPotKMax[i],
                   remaining_time(st.KPOT, st.KPOTSUM, target_po2, kPotExponent, kPotKMax[i])};
  return plan;
}

}  // namespace kelp::oxtox

