/*
 * Interactive prompts that set the dive parameters held in the session's ProfileState. Each
 * command prints a heading and calls ask_real with the state field to fill, a checker for accepted
 * values, and a Field that gives the range and example for its messages. Some commands then derive
 * more state from the answer. cmd_mix recomputes the nitrogen fraction and grades the
 * counter-diffusion risk. cmd_workload hands its factor to coeff::apply_workload.
 * cmd_gradient_factors sets PROGMODE, and cmd_temperature recomputes the density from the
 * temperature.
 */
#include "app/commands/parameters.hpp"

#include <cmath>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "coeff/model_switches.hpp"
#include "coeff/model_switches_q.hpp"
#include "state/prompt_ranges.hpp"
#include "state/water.hpp"
#include "state/water_q.hpp"
#include "tissue/gas_switch.hpp"

namespace kelp {

namespace {

// Prints the three fractions of the current mix, each 6 wide with 3 decimals, after the caller's
// lead text.
void print_mix(Console& c, const ProfileState& st, const std::string& lead) {
  c.line(lead + "fO2: " + F(st.FO2, 6, 3) + " fHe: " + F(st.FHE, 6, 3) + " fN2: " + F(st.FN2, 6, 3));
}

// Prints the fixed USN factor beside the one that fsw_per_bar derives from the present settings,
// so the effect of a density change can be seen.
void print_conversion(Console& c, const ProfileState& st) {
  c.line();
  c.line(" Conversion factor USN STD 1 Bar: " + F(st.FSWUSN, 10, 5) + " fsw @ 15 deg Celsius!");
  c.line(" Conversion factor now:    1 Bar= " + F(st.fsw_per_bar(), 10, 5) + " fsw (feet of seawater)");
}

// The fields of the prompts, in the words of the notes. The ranges are
// those of state/prompt_ranges.hpp; each example lies inside its range.
const Field kRq{"respiratory quotient", "", "0.3 to 2.0", ".8", true, 0, "a respiratory quotient"};
const Field kSac{"SAC", "L/min", "0.5 to below 99", "25.", false, 0, "a SAC"};
const Field kAirPressure{"air pressure", "bar", "above 0.4 up to 1.5", "1.013", false, 0, "an air pressure"};
const Field kLastStop{"last stop", "m", "above 1.0 up to 9.0", "3.", false, 0, "a last-stop depth"};
const Field kAscentRate{"ascent rate", "m/min", "0.0001 to below 250", "9.", false, 0, "an ascent rate"};
const Field kO2HalfTime{"O2 half-time", "min", "5 to 240", "90.", false, 0, "an O2 half-time"};
const Field kFo2{"fO2", "", "above 0 up to 1", ".21", true, 0, "an oxygen fraction"};
const Field kFhe{"fHe", "", "0 to 1, with fO2 + fHe at most 1", "0.", true, 0, "a helium fraction"};
const Field kVo2{"oxygen consumption", "L/min", "0.25 to 4.0", "1.", false, 0, "an oxygen consumption"};
const Field kWorkFactor{"scaling factor WF", "", "0.5 to 4.5", "1.", false, 0, "a scaling factor"};
// A gradient factor below 10 % is rare enough to be confirmed at a terminal.
constexpr double kDoubtfulGf = 0.10;
// The doubt threshold is the only non-zero one, so of all these fields only the two gradient
// factors can ask for confirmation.
const Field kGfHigh{"GF high", "", "above 0 up to 1.0", ".85", true, kDoubtfulGf, "a GF high"};
// A low of 0 passes the checker and is turned into 1.0 only after the order check in
// cmd_gradient_factors.
const Field kGfLow{"GF low", "", "0 to 1.0 (0 is taken as 1.0)", ".30", true, kDoubtfulGf, "a GF low"};
const Field kDensity{"water density", "kg/m3", "800 to below 1400", "1025.2", false, 0, "a density"};
const Field kWaterTemperature{"water temperature", "C", "0 to below 35", "18.3", false, 0, "a water temperature"};

}  // namespace

void cmd_rq(Session& s) {
  s.con.line(" Input of respiratory quotient: ");
  ask_real(s.con, " as decimal (eg.: RQ of 80 % = 0.8) ", Answer::SameLine, 7, 4, s.st.RQ, rq_accepted, kRq);
}

void cmd_sac(Session& s) {
  s.con.line(" Input of RMV / SAC (surface air consumption): ");
  ask_real(s.con, " in Liters / Minute (default: 25 L / min.)", Answer::SameLine, 3, 0, s.st.SAC, sac_accepted, kSac);
}

void cmd_air_pressure(Session& s) {
  s.con.line(" Input of ambient air-pressure in Bar");
  ask_real(s.con, " eg.: 1005 mbar = 1.005 ", Answer::NextLine, 7, 4, s.st.PAIR, air_pressure_accepted, kAirPressure);
}

void cmd_last_stop(Session& s) {
  s.con.line(" Input depth of last stop: ");
  ask_real(s.con, " Range: 1.5 to 9.0 m ", Answer::NextLine, 7, 4, s.st.LS, last_stop_accepted, kLastStop);
}

void cmd_ascent_rate(Session& s) {
  s.con.line(" Input of ascent rate");
  s.con.line(" eg.: 8,5 m / min, input: 8.5 ! ");
  ask_real(s.con, " in meters / minute (default 9.0 m / min.) ", Answer::NextLine, 9, 5, s.st.AR, ascent_rate_accepted,
          kAscentRate);
}

void cmd_o2_half_time(Session& s) {
  s.con.line(" Input of O2 half-time in minutes.0: ");
  ask_real(s.con, " Range: 45. < O2 HT < 240. min ", Answer::NextLine, 5, 1, s.st.O2HT, o2_half_time_accepted,
          kO2HalfTime);
}

void cmd_mix(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  print_mix(c, st, " actual mix: ");
  // The old fractions are kept before the prompts overwrite them, because the deltas below compare
  // the new mix with this one.
  const double old_fn2 = st.FN2, old_fhe = st.FHE;

  c.line(" Input of Oxygen-Fraction, fO2: ");
  ask_real(c, " as decimal (eg.: 40 Vol.% O2 = 0.4) ", Answer::SameLine, 6, 3, st.FO2, fo2_accepted, kFo2);
  c.line(" Input of Helium-Fraction, fHe: ");
  // The checker captures the state by reference, so it sees the fO2 just typed. For example, with
  // fO2 0.40 a helium fraction of 0.70 is refused.
  ask_real(c, " as decimal (eg.: 35 Vol.% HELIUM = 0.35) ", Answer::SameLine, 6, 3, st.FHE,
           [&st](double v) { return fhe_accepted(v, st.FO2); }, kFhe);
  // Nitrogen is whatever remains, computed in quad precision and narrowed once. For example, fO2
  // 0.21 and fHe 0.35 give fN2 0.44.
  st.FN2 = dbl((1 - q(st.FO2)) - q(st.FHE));
  print_mix(c, st, " ");

  // The changes are absolute, so a rise and a fall count alike. For example, going from air (N2
  // 0.79, He 0) to 0.21/0.35 gives a delta N2 of 0.35 and a delta He of 0.35.
  const double dn2 = std::fabs(st.FN2 - old_fn2);
  const double dhe = std::fabs(st.FHE - old_fhe);
  c.line(" Delta Fraction N2= " + F(dn2, 6, 3) + " Delta F. HE= " + F(dhe, 6, 3));
  // Isobaric counter-diffusion: helium switched against a large nitrogen change.
  static const char* const kIcdWarnings[] = {nullptr, " ICD Warning, Level I !", " ICD Warning, Level II !!",
                                             " ICD Warning, Level III !!!"};
  // The level indexes the message table. At level 0 nothing is printed, which is why entry 0 is a
  // null pointer that is never read.
  if (const int level = tissue::icd_level(dn2, dhe); level > 0) c.line(kIcdWarnings[level]);
}

void cmd_workload(Session& s) {
  ProfileState& st = s.st;
  ask_real(s.con, " Input Oxygen Consumption [ L / min ]  0.25 -> 4.0 L/min: ", Answer::SameLine, 5, 2, st.VO2,
           vo2_accepted, kVo2);
  // The scaling factor is accepted from 0.5 to 4.5. It is not stored in the state by this prompt
  // and is only passed on.
  const quad wf = ask_real_q(s.con, " Input scaling factor WF [./.]  0.5 -> 4.0 ", Answer::SameLine, 5, 2,
                             [](quad v) { return v != 0 && v >= 0.5Q && v <= 4.5Q; }, kWorkFactor);
  coeff::apply_workload(st, wf);
}

void cmd_gradient_factors(Session& s) {
  ProfileState& st = s.st;
  // Both factors are asked again until the low is not above the high, or until the input does not
  // come from a terminal.
  for (;;) {
    s.con.line(" Gradientfactor High: GF Hi ");
    ask_real(s.con, " Range: 0.x --> 1.0 ", Answer::NextLine, 7, 4, st.GFHI, gf_high_accepted, kGfHigh);
    s.con.line(" Gradientenfactor LOW GF Lo ");
    ask_real(s.con, " Range: 0.x --> 1.0 ", Answer::NextLine, 7, 4, st.GFLO, gf_low_accepted, kGfLow);
    // High first: a low above the high is the usual pair typed the other way round.
    if (!(st.GFLO > st.GFHI)) break;
    const std::string why = "GF high " + value_in_unit(kGfHigh, st.GFHI) + " is below GF low " +
                            value_in_unit(kGfLow, st.GFLO) + " - GF asks for the high first";
    // Input that is not typed at a terminal cannot answer a correction, so the pair is kept as
    // given and only a message is told.
    if (!s.con.typed_at_terminal) {
      s.con.tell(why + "; both taken as typed");
      break;
    }
    s.con.note(why + ": type the high, then the low (" + kGfHigh.example + ", then " + kGfLow.example + ")");
  }
  // This runs after the order check, so high 0.85 with low 0 ends as low 1.0, above the high.
  if (st.GFLO == 0) st.GFLO = 1.0;
  // Only the pair 1.0/1.0 leaves gradient factors off. For example, 0.85/0.30 or 1.0/0.80 selects
  // ProgMode::GradientFactors.
  st.PROGMODE = (st.GFHI != 1 || st.GFLO != 1) ? ProgMode::GradientFactors : ProgMode::None;
}

void cmd_density(Session& s) {
  s.con.line(" Input of specific density   (fresh- or sea water): ");
  ask_real(s.con,
           " in [kg / m**3], eg. as in EN13319: 1019.70\n"
           "                   or as per U.S.N.: 1025.20 :",
           Answer::SameLine, 10, 5, s.st.RHO, [](double v) { return ge_q(v, 800.0Q) && lt_q(v, 1400.0Q); }, kDensity);
  print_conversion(s.con, s.st);
}

void cmd_temperature(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  c.line(" Input of average water temperature ");
  ask_real(c, " in degree of Celsius, eg.: 18.3 : ", Answer::SameLine, 5, 2, st.TEMPW,
           [](double v) { return ge_q(v, 0.0Q) && lt_q(v, 35.0Q); }, kWaterTemperature);
  // The density held so far counts as that of 20 C: its offset is the salinity.
  const double offs = dbl(q(st.RHO) - kReferenceDensityQ);
  // At exactly 20 C the density stays as typed, and neither the table nor the conversion is
  // printed.
  if (st.TEMPW == 20.0) return;
  c.line(" Control Output for the negative  thermal expansion of water: ");
  c.line(X(1) + std::string(49, '*'));
  // Sixteen rows, from 0 to 30 C in steps of 2, all with the same salinity offset.
  for (int t = 0; t <= 30; t += 2)
    c.line(" Water Temperature [Celsius]: " + F(t, 6, 1) + "   density [kg / m**3]:  " +
           F(water_density(t, offs), 10, 5));
  // The density now follows the typed temperature, so print_conversion shows the factor for that
  // density.
  st.RHO = water_density(st.TEMPW, offs);
  print_conversion(c, st);
}

}  // namespace kelp
