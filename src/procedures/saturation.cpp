#include "procedures/saturation.hpp"

#include <cmath>
#include <span>
#include <string>

#include "app/help_status.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "procedures/excursion_tables.hpp"

namespace kelp::procedures {

namespace {

// ---- MT 92 (French saturation tables, 2019 revision) ----
constexpr quad kMt92Limit = 15.0Q;        // m, last fixed leg starts here
constexpr double kMt92RatePo2_06 = 1.3333;  // m/h to 15 m at pO2 0.6 bar
constexpr double kMt92RatePo2_05 = 1.2;     // m/h to 15 m at pO2 0.5 bar
constexpr double kMt92ShallowRate = 1.0;    // m/h from storage shallower than 15 m
constexpr double kMt92FinalLeg = 15.0;      // h, 15 m to the surface

// ---- NORMAM-15 (Brazilian maritime authority, 2011) ----
constexpr quad kNormamLimit = 20.0Q;        // m
constexpr double kNormamRate = 1.2;         // m/h to 20 m
constexpr double kNormamShallowRate = 0.6667;  // m/h from storage shallower than 20 m
constexpr double kNormamFinalLeg = 30.0;    // h, 20 m to the surface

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

// ---- excursions ----
constexpr quad kUpwardLimitFeet = 1000.0Q;    // deepest storage with an upward excursion
constexpr quad kDownwardLimitFeet = 850.0Q;   // deepest storage with a downward excursion
constexpr quad kHoldTimeLimitFeet = 200.0Q;   // storage depths with the 2-h hold time
constexpr double kExcursionTravelRate = 2.0;  // ft/min

constexpr const char* kHours = " hours (h) ";

struct FixedLeg {
  const char* text;
  double hours;
};

// U.S. Navy 2018: the fixed legs below 62 m, 31 m and 16 m.
constexpr FixedLeg kUsn2018Branch1Legs[] = {{" ascent time from 62 m to 31 m / 100 ft:   ", 20},
                                            {" ascent time from 31 m to 16 m / 50 ft:   ", 12.5},
                                            {" ascent time from 16 m to 0 m / 0 ft:    ", 16.7}};
constexpr FixedLeg kUsn2018Branch2Legs[] = {{" ascent time from 31 m to 16 m / 50 ft:   ", 12.5},
                                            {" ascent time from 16 m to 0 m / 0 ft:    ", 16.7}};
constexpr FixedLeg kUsn2018Branch3Legs[] = {{" ascent time from 16 m to 0 m / 0 ft:   ", 16.7}};

// U.S. Navy 2018 branches, deepest first: the first leg runs from the storage
// depth up to `from` (200, 100, 50 and 0 ft) at `rate` (6, 5, 4 and 3 ft/h);
// the last branch takes every depth not above the one before.
struct Usn2018Branch {
  quad from;    // m; the branch is taken for storage depths above it
  double rate;  // m/h
  const char* lead;
  const char* to;
  int width;    // of the first-leg hours
  std::span<const FixedLeg> legs;
  bool tts_lines;
};
constexpr Usn2018Branch kUsn2018Branches[] = {
    {62.5232Q, 1.8288, "  ascent time from ", " to 62 m / 200 ft:  ", 5, kUsn2018Branch1Legs, true},
    {31.2616Q, 1.524, "  ascent time from ", " to 31 m / 100 ft:  ", 4, kUsn2018Branch2Legs, true},
    {15.6308Q, 1.2192, "  ascent time from ", " to 16 m / 50 ft:  ", 4, kUsn2018Branch3Legs, true},
    {0.0Q, 0.9144, " ascent time from ", " to 0 m / 0 ft:   ", 4, {}, false},
};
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
  if (k < 0 || k >= static_cast<quad>(N)) return std::nullopt;
  return table[static_cast<std::size_t>(k)];
}

// "<lead><depth F5.1><to><hours Fw.1><tail>"
std::string from_depth(const std::string& lead, double depth, const char* to, double hours, int w,
                       const char* tail = kHours) {
  return lead + F(depth, 5, 1) + to + F(hours, w, 1) + tail;
}

void print_legs(Console& c, std::span<const FixedLeg> legs, int w) {
  for (const FixedLeg& l : legs) c.line(X(1) + l.text + F(l.hours, w, 1) + kHours);
}

void title_block(Console& c, const char* title) {
  const std::string stars = X(1) + std::string(22, '*');
  c.line(stars);
  c.line(stars);
  c.line(X(1) + title);
}

// " TTS from <depth> to 0 m:    <hours> hours (h) " after an empty line.
void tts_line(Console& c, double depth, double hours) {
  c.line();
  c.line(from_depth(" TTS from ", depth, " to 0 m:    ", hours, 5));
}

// Storage shallower than a procedure's limit depth: one leg to the surface.
void direct_line(Console& c, double depth, double hours) {
  c.line(from_depth(X(1) + " ascent time from ", depth, " to 0 m:    ", hours, 5));
}

std::string feet_and_metres(const char* label, double feet, double ftperm) {
  return label + F(feet, 6, 1) + " feet" + " / m: " + F(feet / ftperm, 5, 1);
}

}  // namespace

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
  while (s.branch < kUsn2018Last && !gt_q(depth, kUsn2018Branches[s.branch].from)) ++s.branch;
  const Usn2018Branch& b = kUsn2018Branches[s.branch];
  s.first_leg = (depth - dbl(b.from)) / b.rate;
  s.tts = s.first_leg;
  for (const FixedLeg& l : b.legs) s.tts += l.hours;
  s.day_split = gt_q(s.tts, q(kDecoHoursPerDay));
  if (s.day_split) {
    s.days = static_cast<long long>(std::trunc(s.tts / kDecoHoursPerDay));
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
  return static_cast<long long>(std::trunc((storage_feet - target_feet) / kExcursionTravelRate)) + 1;
}

void print_mt92(Console& c, double depth) {
  title_block(c, " MT 92 SAT (2019) Procedures:");
  const Mt92Times t = mt92_times(depth);
  if (t.band == Band::Above) {
    // The two oxygen levels, the second after an empty line.
    const struct {
      double hours;
      const char* tail;
    } variants[] = {{t.to_limit_po2_06, " hours (h) @ pO2 = 0,6 Bar!"},
                    {t.to_limit_po2_05, " hours (h) @ pO2 = 0,5 Bar!"}};
    for (std::size_t i = 0; i < std::size(variants); ++i) {
      const auto& v = variants[i];
      if (i > 0) c.line();
      c.line(from_depth(X(1) + " ascent time from ", depth, " to 15 m:  ", v.hours, 5, v.tail));
      c.line(X(1) + " ascent time from 15 m to 0 m:    " + F(kMt92FinalLeg, 5, 1) + kHours);
      c.line(from_depth(X(1) + "  TTS from ", depth, " to 0 m:    ", v.hours + kMt92FinalLeg, 5));
    }
  } else if (t.band == Band::Below) {
    direct_line(c, depth, t.to_surface);
  }
}

void print_normam15(Console& c, double depth) {
  title_block(c, " NORMAM-15 (2011) Procedure:");
  const Normam15Times t = normam15_times(depth);
  if (t.band == Band::Above) {
    c.line(from_depth(X(1) + " ascent time from ", depth, " to 20 m:  ", t.to_limit, 5));
    c.line(X(1) + " ascent time from 20 m to 0 m:    " + F(kNormamFinalLeg, 5, 1) + kHours);
    tts_line(c, depth, t.to_limit + kNormamFinalLeg);
  } else if (t.band == Band::Below) {
    direct_line(c, depth, t.to_surface);
  }
}

void print_usn1991(Console& c, double depth) {
  title_block(c, " USN SAT (1991) Procedure:");
  const Usn1991Times t = usn1991_times(depth);
  using B = Usn1991Times::Branch;
  if (t.branch == B::Deep || t.branch == B::Mid) {
    const bool deep = t.branch == B::Deep;
    c.line(from_depth(X(1) + " ascent time from ", depth, deep ? " to 62 m:  " : " to 16 m:  ", t.first_leg, 5));
    print_legs(c, deep ? std::span<const FixedLeg>(kUsn1991DeepLegs) : std::span<const FixedLeg>(kUsn1991MidLegs), 5);
    tts_line(c, depth, t.tts);
  } else if (t.branch == B::Shallow) {
    direct_line(c, depth, t.first_leg);
  }
  c.line();
  c.line(" 1 Foot STOP Times! For Storage Depth: ");
  c.line("  1.000 ft: + 15 min");
  c.line("    200 ft: + 24 min");
  c.line("     50 ft: + 30 min");
  c.line();
}

void print_usn2018(Console& c, double depth, double ftperm) {
  title_block(c, " USN SAT (2018) Procedure:");
  const Usn2018Schedule s = usn2018_schedule(depth, ftperm);
  const Usn2018Branch& b = kUsn2018Branches[s.branch];
  c.line();
  c.line(feet_and_metres("  Storage Depth: ", s.feet, ftperm));
  c.line(from_depth(b.lead, depth, b.to, s.first_leg, b.width));
  print_legs(c, b.legs, 4);
  if (b.tts_lines) {
    c.line();
    c.line(" TTS from " + F(depth, 5, 1) + " to 0 m:  ");
    c.line(std::string("   ") + " (from: " + F(s.feet, 6, 1) + " ft to 0 ft):" + "   " + F(s.tts, 5, 1) + kHours);
  }
  if (s.day_split) {
    c.line();
    c.line(" Traveltime = " + F(s.tts, 6, 2) + " hours" + " that is:");
    c.line("       " + I(s.days, 3) + " Days a 16 h deco + 8 h stop");
    c.line("      + " + F(s.last_day, 5, 2) + " hours @ last day");
    c.line();
    c.line(" COMPLETE SCHEDULE, TTS = " + F(s.complete, 6, 2) + " HOURS!");
  }
}

void run_excursion(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  st.RHO = kExcursionWaterDensity;
  st.TEMPW = kExcursionWaterTemperature;
  c.line();
  c.line(" USN SAT EXCURSIONS (2018) Procedures:");
  for (;;) {
    c.line();
    c.prompt(" Excursions? Y for YES or N for NO: ");
    const char answer = pad(c.read_line(), 1)[0];
    if (answer == 'N' || answer == 'n') return;
    if (answer == 'Y' || answer == 'y') break;
    c.line(X(1) + "    what???");
  }
  const double feet = st.MAXDEPTH * st.FTPERM;
  c.line(X(1) + " actual storage depth: " + F(feet, 6, 1) + " feet" + " / m: " + F(st.MAXDEPTH, 5, 1));
  const ExcursionLimits lim = excursion_limits(feet);
  if (lim.shallowest) c.line(feet_and_metres("  shallowest excursion depth: ", *lim.shallowest, st.FTPERM));
  else c.line(X(1) + " no upward excursion allowed!");
  if (lim.deepest) c.line(feet_and_metres("  deepest excursion depth: ", *lim.deepest, st.FTPERM));
  else c.line(X(1) + " no downward excursion allowed!");
  // Without a shallowest depth no upward excursion can be accepted.
  if (!lim.shallowest) return;

  double target = 0;
  for (;;) {
    c.prompt(X(1) + " upward excursion to? (depth in feet): ");
    const std::optional<double> e = read_real(c.read_line(), 3, 0);
    if (!e) continue;
    target = *e;
    if (ge_q(target, q(*lim.shallowest))) break;
    c.line(X(1) + " Depth for upward excursion to SHALLOW!");
  }
  c.line(X(1) + " Traveltime for excursion in minutes:" + I(excursion_travel_minutes(feet, target), 3));
  if (le_q(feet, kHoldTimeLimitFeet)) {
    c.line(X(1) + " holdtime at " + F(target, 5, 0) + " feet: 120 min!");
    c.line(X(1) + " holdtime at " + F(target / st.FTPERM, 5, 0) + " m: 2 hours!");
  }
  st.MAXDEPTH = target / st.FTPERM;
  print_usn2018(c, st.MAXDEPTH, st.FTPERM);
}

void cmd_sat(Session& s) {
  Console& c = s.con;
  const double depth = s.st.MAXDEPTH;
  print_mt92(c, depth);
  print_normam15(c, depth);
  c.line(kContinueLine);
  c.wait_enter();
  print_usn1991(c, depth);
  c.line(kContinueLine);
  c.wait_enter();
  print_usn2018(c, depth, s.st.FTPERM);
  run_excursion(s);
}

}  // namespace kelp::procedures
