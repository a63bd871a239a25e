/*
 * Each predicate checks a typed value against its accepted range. The value is widened to
 * binary128 for the comparison, and the gt or ge and the lt or le forms decide whether each bound
 * is included.
 */
#include "state/prompt_ranges.hpp"

#include "base/quad.hpp"

namespace kelp {

bool rq_accepted(double v) { return ge_q(v, 0.3Q) && le_q(v, 2.0Q); }
bool sac_accepted(double v) { return ge_q(v, 0.5Q) && lt_q(v, 99.0Q); }
bool air_pressure_accepted(double v) { return gt_q(v, 0.4Q) && le_q(v, 1.5Q); }
bool last_stop_accepted(double v) { return gt_q(v, 1.0Q) && le_q(v, 9.0Q); }
// The lower bound keeps AR nonzero, since ascent times divide MAXDEPTH by it.
bool ascent_rate_accepted(double v) { return ge_q(v, 0.0001Q) && lt_q(v, 250.0Q); }
bool o2_half_time_accepted(double v) { return ge_q(v, 5.0Q) && le_q(v, 240.0Q); }
bool fo2_accepted(double v) { return gt_q(v, 0.0Q) && le_q(v, 1.0Q); }
bool fhe_accepted(double fhe, double fo2) {
  // The sum of the helium and oxygen fractions may exceed 1 by at most 0.00001.
  return ge_q(fhe, 0.0Q) && le_q(fhe, 1.0Q) && q(fhe) + q(fo2) <= 1.00001Q;
}
bool vo2_accepted(double v) { return v != 0 && ge_q(v, 0.25Q) && le_q(v, 4.0Q); }
bool gf_high_accepted(double v) { return gt_q(v, 0.0Q) && le_q(v, 1.0Q); }
bool gf_low_accepted(double v) { return ge_q(v, 0.0Q) && le_q(v, 1.0Q); }

}  // namespace kelp
