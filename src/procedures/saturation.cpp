#include "procedures/saturation.hpp"

#include <cmath>
#include <span>

#include "base/quad.hpp"
#include "procedures/excursion_tables.hpp"
#include "state/depth_limits.hpp"

namespace kelp::procedures {

namespace {

// ---- MT 92 (French saturation tables, 2019 revision) ----
constexpr quad kMt92Limit = 15.0Q;        // m, last fixed leg starts here
constexpr double kMt92RatePo2_06 = 1.3333;  // m/h to 15 m at pO2 0.6 bar
constexpr double kMt92RatePo2_05 = 1.2;     // m/h to 15 m at pO2 0.5 bar
constexpr double kMt92ShallowRate = 1.0;    // m/h from storage shallower than 15 m

// ---- NORMAM-15 (Brazilian maritime authority, 2011) ----
constexpr quad kNormamLimit = 20.0Q;        // m
constexpr double kNormamRate = 1.2;         // m/h to 20 m
constexpr double kNormamShallowRate = 0.6667;  // m/h from storage shallower than 20 m

// ---- U.S. Navy 1991 ----
constexpr quad kUsn1991Deep = 62.52Q;       // m
constexpr quad kUsn1991Mid = 15.63Q;        // m
constexpr double kUsn1991DeepRate = 1.2505;  // m/h to 62 m
constexpr double kUsn1991MidRate = 0.7815;   // m/h to 16 m
constexpr double kUsn1991ShallowRate = 0.6252;  // m/h from storage shallower than 15.63 m
constexpr double kUsn1991ShallowExtra = 0.5;    // h added to the shallow ascent
constexpr double kUsn1991DeepExtra = 0.25;      // h added to the deep TTS
constexpr double kUsn1991MidExtra = 0.4;        // h added to the mid TTS

// ---- U.S. Navy 2018 day split ----
constexpr double kDecoHoursPerDay = 16;  // h of travel per day, 8 h stop
constexpr int kHoursPerDay = 24;
constexpr double kMostDays = 1e15;  // far inside a long long, exact in a double

// ---- excursions ----
constexpr quad kUpwardLimitFeet = 1000.0Q;    // deepest storage with an upward excursion
constexpr quad kDownwardLimitFeet = 850.0Q;   // deepest storage with a downward excursion
constexpr double kExcursionTravelRate = 2.0;  // ft/min

// U.S. Navy 2018: the fixed legs below 62 m, 31 m and 16 m.
constexpr FixedLeg kUsn2018Branch1Legs[] = {{" ascent time from 62 m to 31 m / 100 ft:   ", 20},
                                            {" ascent time from 31 m to 16 m / 50 ft:   ", 12.5},
                                            {" ascent time from 16 m to 0 m / 0 ft:    ", 16.7}};
constexpr FixedLeg kUsn2018Branch2Legs[] = {{" ascent time from 31 m to 16 m / 50 ft:   ", 12.5},
                                            {" ascent time from 16 m to 0 m / 0 ft:    ", 16.7}};
constexpr FixedLeg kUsn2018Branch3Legs[] = {{" ascent time from 16 m to 0 m / 0 ft:   ", 16.7}};

// U.S. Navy 2018 branches, deepest first: the first leg runs from the storage
// depth up to `from` (200, 100, 50 and 0 ft) at `rate` (6, 5, 4 and 3 ft/h);
// the last branch takes every depth not above the one before. The depths are
// compared in binary128 (kUsn2018FromQ); the branch holds their doubles.
constexpr quad kUsn2018FromQ[] = {62.5232Q, 31.2616Q, 15.6308Q, 0.0Q};
constexpr Usn2018Branch kUsn2018Branches[] = {
    {dbl(kUsn2018FromQ[0]), 1.8288, "  ascent time from ", " to 62 m / 200 ft:  ", 5, kUsn2018Branch1Legs, true},
    {dbl(kUsn2018FromQ[1]), 1.524, "  ascent time from ", " to 31 m / 100 ft:  ", 4, kUsn2018Branch2Legs, true},
    {dbl(kUsn2018FromQ[2]), 1.2192, "  ascent time from ", " to 16 m / 50 ft:  ", 4, kUsn2018Branch3Legs, true},
    {dbl(kUsn2018FromQ[3]), 0.9144, " ascent time from ", " to 0 m / 0 ft:   ", 4, {}, false},
};
static_assert(std::size(kUsn2018FromQ) == std::size(kUsn2018Branches));
constexpr int kUsn2018Last = static_cast<int>(std::size(kUsn2018Branches)) - 1;

constexpr FixedLeg kUsn1991DeepLegs[] = {{" ascent time from 62 m to 16 m:   ", 60},
                                         {" ascent time from 16 m to 0 m:    ", 25}};
constexpr FixedLeg kUsn1991MidLegs[] = {{" ascent time from 16 m to 0 m:    ", 25}};

Band band_of(double depth, quad limit) {
  if (gt_q(depth, limit)) return Band::Above;
  if (lt_q(depth, limit)) return Band::Below;
  return Band::AtLimit;
}

// The entry of an excursion table for a storage depth (ft), or nothing when
// the depth lies outside the table's bands.
template <std::size_t N>
std::optional<double> band_entry(const std::array<int, N>& table, double first_band, double feet) {
  const quad k = trunc_q((q(feet) - q(first_band)) / q(kExcursionBand));
  if (!(k >= 0 && k < static_cast<quad>(N))) return std::nullopt;  // also a depth that is not a number
  return table[static_cast<std::size_t>(k)];
}

}  // namespace

bool saturation_depth_in_reach(double depth) { return le_q(depth, q(kDeepestStop)); }

Mt92Times mt92_times(double depth) {
  Mt92Times t;
  t.band = band_of(depth, kMt92Limit);
  const double rest = depth - dbl(kMt92Limit);
  if (t.band == Band::Above) {
    t.to_limit_po2_06 = rest / kMt92RatePo2_06;
    t.to_limit_po2_05 = rest / kMt92RatePo2_05;
  } else if (t.band == Band::Below) {
    t.to_surface = depth / kMt92ShallowRate;
  }
  return t;
}

Normam15Times normam15_times(double depth) {
  Normam15Times t;
  t.band = band_of(depth, kNormamLimit);
  if (t.band == Band::Above) t.to_limit = (depth - dbl(kNormamLimit)) / kNormamRate;
  else if (t.band == Band::Below) t.to_surface = depth / kNormamShallowRate;
  return t;
}

Usn1991Times usn1991_times(double depth) {
  Usn1991Times t;
  if (gt_q(depth, kUsn1991Deep)) {
    t.branch = Usn1991Times::Branch::Deep;
    t.first_leg = (depth - dbl(kUsn1991Deep)) / kUsn1991DeepRate;
    t.tts = t.first_leg + kUsn1991DeepLegs[0].hours + kUsn1991DeepLegs[1].hours + kUsn1991DeepExtra;
  } else if (gt_q(depth, kUsn1991Mid)) {
    t.branch = Usn1991Times::Branch::Mid;
    t.first_leg = (depth - dbl(kUsn1991Mid)) / kUsn1991MidRate;
    t.tts = t.first_leg + kUsn1991MidLegs[0].hours + kUsn1991MidExtra;
  } else if (lt_q(depth, kUsn1991Mid)) {
    t.branch = Usn1991Times::Branch::Shallow;
    t.first_leg = depth / kUsn1991ShallowRate + kUsn1991ShallowExtra;
  }
  return t;
}

Usn2018Schedule usn2018_schedule(double depth, double ftperm) {
  Usn2018Schedule s;
  s.feet = depth * ftperm;
  while (s.branch < kUsn2018Last && !gt_q(depth, kUsn2018FromQ[s.branch])) ++s.branch;
  const Usn2018Branch& b = kUsn2018Branches[s.branch];
  s.first_leg = (depth - b.from) / b.rate;
  s.tts = s.first_leg;
  for (const FixedLeg& l : b.legs) s.tts += l.hours;
  // Days are counted only where they fit a count (any storage depth within
  // reach gives a few hundred).
  const double days = std::trunc(s.tts / kDecoHoursPerDay);
  s.day_split = gt_q(s.tts, q(kDecoHoursPerDay)) && days < kMostDays;
  if (s.day_split) {
    s.days = static_cast<long long>(days);
    s.last_day = s.tts - kDecoHoursPerDay * static_cast<double>(s.days);
    s.complete = static_cast<double>(s.days * kHoursPerDay) + s.last_day;
  }
  return s;
}

ExcursionLimits excursion_limits(double storage_feet) {
  ExcursionLimits lim;
  if (le_q(storage_feet, kUpwardLimitFeet))
    lim.shallowest = band_entry(kUpwardExcursion, kUpwardFirstBand, storage_feet);
  if (le_q(storage_feet, kDownwardLimitFeet))
    lim.deepest = band_entry(kDownwardExcursion, kDownwardFirstBand, storage_feet);
  return lim;
}

long long excursion_travel_minutes(double storage_feet, double target_feet) {
  // Depths from a three-digit answer and a storage depth within reach give a
  // few thousand minutes; anything beyond a count is held at its end.
  constexpr long long kMostMinutes = 1'000'000'000'000'000;
  const double m = std::trunc((storage_feet - target_feet) / kExcursionTravelRate);
  if (!(std::fabs(m) < static_cast<double>(kMostMinutes))) return m < 0 ? -kMostMinutes : kMostMinutes;
  return static_cast<long long>(m) + 1;
}

std::span<const FixedLeg> usn1991_legs(Usn1991Times::Branch b) {
  switch (b) {
    case Usn1991Times::Branch::Deep: return kUsn1991DeepLegs;
    case Usn1991Times::Branch::Mid: return kUsn1991MidLegs;
    default: return {};
  }
}

const Usn2018Branch& usn2018_branch(int index) { return kUsn2018Branches[index]; }

}  // namespace kelp::procedures
