// Saturation decompression (command SAT): the ascent times of the MT 92,
// NORMAM-15 and U.S. Navy 1991 and 2018 procedures from a storage depth, and
// the U.S. Navy excursion limits. The functions take the storage depth and
// return hours; the legs carry the words the schedules name them with. The
// SAT command asks and prints.
#pragma once

#include <optional>
#include <span>


namespace kelp::procedures {

// A fixed leg of a schedule: its description and its hours.
struct FixedLeg {
  const char* text;
  double hours;
};

// Where a storage depth lies against the limit depth of a procedure.
enum class Band { Above, Below, AtLimit };

// MT 92: storage depth to 15 m at pO2 0.6 bar and at 0.5 bar, then 15 h to
// the surface; shallower than 15 m straight to the surface.
struct Mt92Times {
  Band band = Band::AtLimit;
  double to_limit_po2_06 = 0;  // h
  double to_limit_po2_05 = 0;  // h
  double to_surface = 0;       // h, storage below 15 m
};
Mt92Times mt92_times(double depth);

// Whether the procedures are computed for a storage depth: no deeper than
// kDeepestStop (and a number).
bool saturation_depth_in_reach(double depth);
inline constexpr double kMt92FinalLeg = 15.0;  // h, 15 m to the surface

// NORMAM-15: storage depth to 20 m, then 30 h to the surface; shallower than
// 20 m straight to the surface.
struct Normam15Times {
  Band band = Band::AtLimit;
  double to_limit = 0;    // h
  double to_surface = 0;  // h, storage below 20 m
};
Normam15Times normam15_times(double depth);
inline constexpr double kNormamFinalLeg = 30.0;  // h, 20 m to the surface

// U.S. Navy 1991: from deeper than 62.52 m to 62 m, 60 h to 16 m, 25 h to the
// surface; from deeper than 15.63 m to 16 m and 25 h to the surface; from
// shallower straight up.
struct Usn1991Times {
  enum class Branch { Deep, Mid, Shallow, None } branch = Branch::None;
  double first_leg = 0;  // h
  double tts = 0;        // h (Deep, Mid)
};
Usn1991Times usn1991_times(double depth);
// The fixed legs that follow the first leg of a branch (none for Shallow).
std::span<const FixedLeg> usn1991_legs(Usn1991Times::Branch b);

// U.S. Navy 2018 complete schedule: one of four branches by storage depth,
// the first leg at its rate, fixed legs below, and the split of the travel
// time into 16-h deco days with 8-h stops.
struct Usn2018Schedule {
  int branch = 0;        // index into the branch table, 0 = deepest
  double feet = 0;       // storage depth, ft
  double first_leg = 0;  // h
  double tts = 0;        // h
  bool day_split = false;  // tts above 16 h
  long long days = 0;      // whole 16-h deco days
  double last_day = 0;     // h of deco on the last day
  double complete = 0;     // h, days * 24 + last_day
};
Usn2018Schedule usn2018_schedule(double depth, double ftperm);

// One branch of the 2018 schedule, as printed: the first leg's words and
// field width, its fixed legs, and whether the TTS lines follow.
struct Usn2018Branch {
  double from;  // m; the branch is taken for storage depths above it (compared in binary128)
  double rate;  // m/h
  const char* lead;
  const char* to;
  int width;    // of the first-leg hours
  std::span<const FixedLeg> legs;
  bool tts_lines;
};
const Usn2018Branch& usn2018_branch(int index);

// The excursion limits from a storage depth in feet; empty where no excursion
// is allowed (off the end of the table).
struct ExcursionLimits {
  std::optional<double> shallowest;  // ft
  std::optional<double> deepest;     // ft
};
ExcursionLimits excursion_limits(double storage_feet);

// Travel time of an excursion from storage_feet to target_feet, whole minutes:
// trunc((storage - target) / 2) + 1 (zero or less for a deeper target).
long long excursion_travel_minutes(double storage_feet, double target_feet);

// Storage depths with the 2-hour hold time after an upward excursion, ft
// (exact in double, compared in binary128).
inline constexpr double kHoldTimeLimitFeet = 200.0;

// Water the excursion tables are made for; SAT leaves these in the state.
inline constexpr double kExcursionWaterDensity = 999.6;     // kg/m**3
inline constexpr double kExcursionWaterTemperature = 15.0;  // Celsius

}  // namespace kelp::procedures
