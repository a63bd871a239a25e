// The exponents of the power-law oxygen-toxicity model as binary128 values
// (internal: included by .cpp files only, never installed).
#pragma once

#include "base/quad.hpp"
#include "oxtox/exposure.hpp"

namespace kelp::oxtox {

// K = t^2 * pO2^c: c for CNS and for pulmonary toxicity.
inline constexpr quad kCnsExponent = 6.8Q;
inline constexpr quad kPotExponent = 4.57Q;
// The exponents of the running sums are the doubles of c / 2.
static_assert(dbl(kCnsExponent / 2) == kCnsSumExponent && dbl(kPotExponent / 2) == kPotSumExponent);

}  // namespace kelp::oxtox
