// COMEX decompression estimates for a box dive (commands CP and CS): the
// procedure constant C = t^(5/2) D^4 / lambda, the ascent time to five end
// depths and the stops every 3 m, each the time C (1/b - 1/a) to rise from a
// to b. The bounce and the saturation procedure differ only in the power of
// ten lambda is given in. Computes only.
#pragma once

#include <array>
#include <vector>

namespace kelp::procedures {

// Lambda is given in millions (bounce) or in 10^12 (saturation).
inline constexpr double kBounceLambdaScale = 1e6;
inline constexpr double kSaturationLambdaScale = 1e12;

// Depths (m) at which the procedure may end, for the "max. TTS" lines.
inline constexpr std::array<double, 5> kComexEndDepths{0.75, 1.5, 2.0, 2.5, 3.0};

struct ComexStop {
  int depth;       // m, a multiple of 3
  double minutes;  // C (1/(d - 1) - 1/(d + 1))
};

struct ComexSchedule {
  double cplambda = 0;  // lambda * 10^6 or 10^12
  double constant = 0;  // C
  std::array<double, kComexEndDepths.size()> tts{};  // min, to each end depth
  std::vector<ComexStop> stops;                      // shallowest first
  double total = 0;                                  // sum of the stop times, min
  bool too_deep = false;  // the deepest stop lies beyond kDeepestStop: nothing computed
};

// Whether the stops of a dive to d metres (the deepest 3 (trunc(0.6 d / 3) + 1))
// lie within kDeepestStop; comex_schedule() computes no stops otherwise.
bool comex_stops_in_reach(double d);

// The schedule for t minutes at a maximum depth of d metres with lambda
// (binary128 where the procedure is sensitive: t^(5/2), C, the times, N).
ComexSchedule comex_schedule(double t, double d, double lambda, double lambda_scale);

}  // namespace kelp::procedures
