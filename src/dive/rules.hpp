// The small rules every ascent of a plan follows, whatever model makes its
// stops: when two depths are the same, the slower ascent rate over the last
// metres, and stops that end on whole minutes of run time.
#pragma once

#include <cmath>
#include <optional>

namespace kelp::dive {

// Depths closer than this are the same depth, m.
inline constexpr double kDepthTolerance = 1e-6;
// Run times within this of a whole minute count as whole, min.
inline constexpr double kWholeMinuteSlack = 1e-9;
// The slower ascent rate (when set) holds over the last this many metres.
inline constexpr double kShallowZone = 6.0;

// Ascent rates: the rate, and the slower one inside the shallow zone when set.
struct AscentRates {
  double rate = 9.0;                  // m/min
  std::optional<double> shallow;      // m/min over the last kShallowZone metres

  // The rate in force when leaving depth d upwards.
  double at(double d) const { return shallow && d <= kShallowZone + kDepthTolerance ? *shallow : rate; }

  // The legs of an ascent from `from` to `to`: leg(to_depth, speed) for the
  // part above the shallow zone and the part inside it.
  template <class Leg>
  void legs(double from, double to, Leg leg) const {
    if (shallow && from > kShallowZone && to < kShallowZone) {
      leg(kShallowZone, rate);
      leg(to, *shallow);
    } else {
      leg(to, shallow && from <= kShallowZone ? *shallow : rate);
    }
  }
};

// The run time of the next whole minute at or after `runtime`.
inline double next_whole_minute(double runtime) { return std::ceil(runtime - kWholeMinuteSlack); }

// How long to hold at a stop so that it ends on a whole minute: to the next
// whole minute, or a full minute when the run time is whole already.
inline double hold_to_whole_minute(double runtime) {
  const double whole = next_whole_minute(runtime);
  return whole - runtime > kWholeMinuteSlack ? whole - runtime : 1.0;
}

}  // namespace kelp::dive
