// A recorded dive as the log readers hand it over: the gases the diver
// carried, the samples (time, depth, the gas breathed from the sample on, the
// loop's setpoint) and what the file says of the surface pressure, the water
// and the surface interval before the dive. Plain values in the model's units
// (s, m, bar, kg/m**3, fractions).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/plan.hpp"

namespace kelp::replay {

struct Sample {
  double time_s = 0;    // since the start of the dive
  double depth_m = 0;
  int gas = 0;          // index into RecordedDive::gases, breathed from this sample on
  double setpoint = 0;  // bar; above 0 the diver is on the closed loop and `gas` is the diluent
};

struct RecordedDive {
  std::string name;      // how the file names the dive (its number or id), for messages
  std::string datetime;  // as recorded (ISO 8601 or "date time"), may be empty
  std::vector<plan::Mix> gases;
  std::vector<Sample> samples;
  std::optional<double> surface_pressure;  // bar
  std::optional<double> water_density;     // kg/m**3
  // The surface interval since the dive before it in the same file, min.
  // Unset: the diver starts rested (a first dive, or one the file gives no
  // interval for).
  std::optional<double> surface_interval;
};

struct RecordedLog {
  std::vector<RecordedDive> dives;
};

// The dive cut at time t_s: the samples up to it, and one sample at t_s with
// the depth interpolated between its neighbours. A time beyond the dive
// leaves it whole.
RecordedDive cut_at(const RecordedDive& dive, double t_s);

}  // namespace kelp::replay
