/*
 * Prints saturation decompression schedules for a storage depth and runs the U.S. Navy excursion
 * dialogue. The procedures/ functions return the hours together with a band or branch, and that
 * band or branch decides which lines each procedure prints. The local helpers only build the
 * fixed-width lines. cmd_sat checks the depth, prints MT 92 and NORMAM-15, waits for Enter, prints
 * U.S. Navy 1991, waits again, prints U.S. Navy 2018 and then runs the excursion. The excursion
 * writes RHO and TEMPW and, once an upward depth is accepted, MAXDEPTH, and then prints the 2018
 * schedule again for the new depth.
 */
#include "app/commands/saturation.hpp"

#include <string>

#include "app/commands/help_status.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "procedures/saturation.hpp"
#include "state/depth_limits.hpp"

namespace kelp {

using namespace procedures;

namespace {

// The default line ending of every hours value.
constexpr const char* kHours = " hours (h) ";

// "<lead><depth F5.1><to><hours Fw.1><tail>"
std::string from_depth(const std::string& lead, double depth, const char* to, double hours, int w,
                       const char* tail = kHours) {
  // from_depth(" TTS from ", 150, " to 0 m:    ", 96.5, 5) gives " TTS from 150.0 to 0 m:     96.5
  // hours (h) ".
  return lead + F(depth, 5, 1) + to + F(hours, w, 1) + tail;
}

void print_legs(Console& c, std::span<const FixedLeg> legs, int w) {
  // The fixed legs of a branch, each with its own text; U.S. Navy 1991 prints them at width 5,
  // 2018 at width 4.
  for (const FixedLeg& l : legs) c.line(X(1) + l.text + F(l.hours, w, 1) + kHours);
}

void title_block(Console& c, const char* title) {
  // Two lines of 22 stars above the title.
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
  // The feet are shown with their metres: 330 feet with ftperm 3.3 give "330.0 feet / m: 100.0".
  return label + F(feet, 6, 1) + " feet" + " / m: " + F(feet / ftperm, 5, 1);
}

}  // namespace

void print_mt92(Console& c, double depth) {
  title_block(c, " MT 92 SAT (2019) Procedures:");
  const Mt92Times t = mt92_times(depth);
  // Above the limit band, both oxygen levels are printed. Each has its leg to 15 m, the fixed
  // final leg and their sum as TTS. Below the band there is one direct line; in any other band
  // only the title block prints.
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
  // The same pattern as MT 92 with a 20 m limit and kNormamFinalLeg, with the TTS after an empty
  // line.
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
  // Deep and Mid differ only in the first leg's target, 62 m or 16 m. Each then prints its
  // branch's fixed legs and the TTS.
  if (t.branch == B::Deep || t.branch == B::Mid) {
    const bool deep = t.branch == B::Deep;
    c.line(from_depth(X(1) + " ascent time from ", depth, deep ? " to 62 m:  " : " to 16 m:  ", t.first_leg, 5));
    print_legs(c, usn1991_legs(t.branch), 5);
    tts_line(c, depth, t.tts);
  } else if (t.branch == B::Shallow) {
    direct_line(c, depth, t.first_leg);
  }
  // The one-foot stop table prints for every branch, including a depth with no schedule.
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
  // The branch record carries the lead and target texts, the width, the fixed legs and whether TTS
  // lines print, so only the hours come from the schedule.
  const Usn2018Branch& b = usn2018_branch(s.branch);
  c.line();
  c.line(feet_and_metres("  Storage Depth: ", s.feet, ftperm));
  c.line(from_depth(b.lead, depth, b.to, s.first_leg, b.width));
  print_legs(c, b.legs, 4);
  if (b.tts_lines) {
    c.line();
    c.line(" TTS from " + F(depth, 5, 1) + " to 0 m:  ");
    c.line(std::string("   ") + " (from: " + F(s.feet, 6, 1) + " ft to 0 ft):" + "   " + F(s.tts, 5, 1) + kHours);
  }
  // Long schedules are also given as whole days of 16 h deco plus 8 h stop, the hours of the last
  // day and the complete TTS.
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
  // Water density and temperature are set before the question, so they change even when the answer
  // is N.
  st.RHO = kExcursionWaterDensity;
  st.TEMPW = kExcursionWaterTemperature;
  c.line();
  c.line(" USN SAT EXCURSIONS (2018) Procedures:");
  for (;;) {
    c.line();
    c.prompt(" Excursions? Y for YES or N for NO: ");
    // Padding to one character gives an empty answer a first character; it is neither Y nor N and
    // so asks again.
    const char answer = pad(c.read_line(), 1)[0];
    if (answer == 'N' || answer == 'n') return;
    if (answer == 'Y' || answer == 'y') break;
    c.line(X(1) + "    what???");
  }
  // The limits are looked up in feet: MAXDEPTH times FTPERM.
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
    const std::string line = c.read_line();
    const std::optional<double> e = read_real(line, 3, 0);
    if (!e) {
      c.tell("upward excursion depth: \"" + line.substr(0, 24) + "\" is not a number of feet");
      continue;
    }
    target = *e;
    // A larger number of feet is deeper. With a shallowest limit of 250 ft, 240 is refused as too
    // shallow and 260 is accepted.
    if (ge_q(target, q(*lim.shallowest))) break;
    c.line(X(1) + " Depth for upward excursion to SHALLOW!");
  }
  c.line(X(1) + " Traveltime for excursion in minutes:" + I(excursion_travel_minutes(feet, target), 3));
  // The hold-time lines appear only for storage depths up to kHoldTimeLimitFeet.
  if (le_q(feet, kHoldTimeLimitFeet)) {
    c.line(X(1) + " holdtime at " + F(target, 5, 0) + " feet: 120 min!");
    c.line(X(1) + " holdtime at " + F(target / st.FTPERM, 5, 0) + " m: 2 hours!");
  }
  // The accepted excursion depth, in metres, becomes the storage depth the 2018 schedule is
  // printed for.
  st.MAXDEPTH = target / st.FTPERM;
  print_usn2018(c, st.MAXDEPTH, st.FTPERM);
}

void cmd_sat(Session& s) {
  Console& c = s.con;
  const double depth = s.st.MAXDEPTH;
  // A depth out of reach prints one line and skips every schedule and the excursion.
  if (!saturation_depth_in_reach(depth)) {
    c.line(X(1) + " storage depth deeper than " + std::to_string(kDeepestStop) + " m, no saturation procedure!");
    return;
  }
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

}  // namespace kelp
