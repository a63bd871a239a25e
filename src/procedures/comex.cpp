#include "procedures/comex.hpp"

#include "base/quad.hpp"
#include "state/depth_limits.hpp"


namespace kelp::procedures {

namespace {

// Stops every 3 m up to the depth 0.6 D: N = trunc(0.6 D / 3), and N + 1 stops.
constexpr quad kStopSpan = 0.6Q;
constexpr int kStopStep = 3;  // m
// A stop at d is the band from d + 1 m to d - 1 m.
constexpr int kStopHalfBand = 1;  // m

// Time (min) to rise from a to b under the procedure: C (1/b - 1/a).
quad rise_time(quad c, quad a, quad b) { return c * (1 / b - 1 / a); }

}  // namespace

namespace {
// N, the number of stops less one: trunc(0.6 d / 3) in binary128.
quad stop_count(double d) { return trunc_q(q(d) * kStopSpan / kStopStep); }
}  // namespace

bool comex_stops_in_reach(double d) {
  const quad n = stop_count(d);
  // Compared before any integer is formed (a NaN depth fails here too).
  return kStopStep * (n + 1) <= kDeepestStop;
}

ComexSchedule comex_schedule(double t, double d, double lambda, double lambda_scale) {
  ComexSchedule r;
  if (!comex_stops_in_reach(d)) {
    r.too_deep = true;
    return r;
  }
  r.cplambda = lambda_scale * lambda;
  const double d4 = (d * d) * (d * d);  // integer power, double
  r.constant = dbl(pow_q(q(t), 5.0Q / 2.0Q) * q(d4) / q(r.cplambda));
  const quad c = q(r.constant);
  for (std::size_t i = 0; i < kComexEndDepths.size(); ++i)
    r.tts[i] = dbl(rise_time(c, q(d), q(kComexEndDepths[i])));
  const long long n = static_cast<long long>(stop_count(d));
  for (long long i = 1; i <= n + 1; ++i) {
    const int depth = static_cast<int>(i) * kStopStep;
    const double minutes = dbl(rise_time(c, q(depth + kStopHalfBand), q(depth - kStopHalfBand)));
    r.stops.push_back({depth, minutes});
    r.total += minutes;
  }
  return r;
}

}  // namespace kelp::procedures
