/*
 * Prints the decompression prognoses: standard, numerical, gradient-factor, VGM, scenarios, PMRC,
 * asymmetric and the oxygen-rich members OC, AD and tunnel work. Each routine first checks that
 * the tensions are real and the first stop is in reach; otherwise it prints one line and computes
 * nothing. Next it builds its policy from the state and runs the shared schedule engine through
 * run. Run leaves the shared values in the state, and the routine prints the stops in its own
 * fixed columns. prognoses_after_ascent chains the single schedules according to NUMSOL and
 * PROGMODE.
 */
#include "app/commands/prognosis.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "prognosis/schedule.hpp"
#include "prognosis/schedule_q.hpp"
#include "prognosis/variants.hpp"
#include "state/queries.hpp"

namespace kelp {

using namespace prognosis;

namespace {

// Safety margins of the scenario stops, percent of the stop time.
constexpr quad kMargin15 = 1.15Q, kMargin20 = 1.20Q, kMargin25 = 1.25Q;
// Stepped schedule: default step and the TTS rounding allowance, min.
constexpr double kDefaultStep = 0.01;
// Added to the ascent and schedule minutes for the rounded TTS line of the numerical schedule.
constexpr quad kRoundedTtsExtra = 2;
// Air breaks are whole minutes; one of an endless stop is held here before
// it becomes an integer (the three-digit field shows asterisks either way).
constexpr double kLongestAirBreak = 1e15;
// Tunnel-work factors accepted, both ends included.
constexpr quad kTunnelFactorMin = 1.1Q, kTunnelFactorMax = 3.0Q;

// A schedule whose first stop lies deeper than any the schedules are
// computed for gets this one line instead, and nothing is computed.
bool first_stop_in_reach(Session& s, const Policy& p) {
  // Tensions are checked before the first stop, so out-of-range tensions never reach first_stop.
  if (!tensions_real(s.st)) {
    s.con.line(X(1) + " tissue tensions out of range, no deco prognosis!");
    return false;
  }
  if (first_stop(s.st, p)) return true;
  s.con.line(X(1) + " first stop deeper than " + std::to_string(kDeepestFirstStop) + " m, no deco prognosis!");
  return false;
}

// Runs a policy and leaves its shared values in the state.
Schedule run(Session& s, const Policy& p) {
  Schedule sc = run_schedule(s.st, p);
  // Each printed schedule updates the shared values; a later schedule's policy is built from the
  // state this leaves.
  leave_behind(s.st, sc);
  return sc;
}

// The start of every stop line: column, depth, depth word, blank, label.
std::string stop_head(int depth, int width, const char* word, const std::string& label) {
  return X(1) + I(depth, width) + word + " " + label;
}

std::string tts_line(double minutes, int w, int d) { return X(1) + "TTS = " + F(minutes, w, d); }

// Field widths of the stop lines: depth width, then time width and decimals.
struct Widths {
  int depth, time_w, time_d;
};

// Stops with their times and leading compartments, then the TTS with the
// ascent minutes (standard and asymmetrical schedules).
void print_with_leaders(Console& con, const Schedule& sc, Widths w, double ascent) {
  for (const Stop& stop : sc.stops)
    con.line(stop_head(stop.label, w.depth, "m stop ", "prognosis deco time: ") + F(stop.time, w.time_w, w.time_d) +
             " " + " comp.#: " + I(stop.lead, 2));
  con.line(tts_line(ascent + sc.tts, w.time_w, w.time_d));
}

// ---- the oxygen-rich members ----

struct MemberTexts {
  const char* pass1_heading;
  const char* pass2_heading;
  const char* depth_word;
  const char* (*pass1_label)(int s);
  const char* corrected_label;
  const char* air_break_label;
  int time_w, time_d, tts_w, tts_d;
};

// Stops at 9 m and deeper show the plain label; a 6 m stop shows the 100 O2 one.
const char* oc_label(int s) { return s >= 9 ? "prognosis deco time: " : "prognosis deco time w. 100 O2: "; }

// The gas in the label follows the stop depth: 24 m plain, 18 to 21 m EAN 50, 9 to 15 m EAN 75,
// shallower 100 O2.
const char* accelerated_label(int s) {
  if (s > 21) return "prognosis deco time: ";
  if (s >= 18) return "prognosis deco time (EAN 50): ";
  if (s >= 9) return "prognosis deco time (EAN 75): ";
  return "prognosis deco time (100 O2): ";
}

const char* tunnel_label(int s) { return s > 10 ? "Prognose Dekozeit:" : "Prognose Dekozeit (100 O2):"; }

// TunnelWork leaves the switch and takes the German texts after it.
MemberTexts texts_of(Member m) {
  switch (m) {
    case Member::OxygenCorrected:
      return {" OC deco prognosis, 100% O2 @ 6m:",
              " OC deco prognosis, with oxygen-correction factors: ",
              "m stop ",
              oc_label,
              "prognosis deco time ( OC ): ",
              "prognosis deco time (OC): ",
              6, 2, 7, 2};
    case Member::Accelerated:
      return {" AD: accelerated deco prognosis: ",
              " AD deco prognosis, with oxygen-correction factors: ",
              "m stop ",
              accelerated_label,
              "prognosis deco time ( OC ): ",
              "prognosis deco time (OC): ",
              8, 1, 8, 1};
    case Member::TunnelWork:
      break;
  }
  return {" Accelerated Deko Prognose:",
          " AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:",
          "m Stopp",
          tunnel_label,
          "Prognose Dekozeit ( OC ):",
          "Prognose Dekozeit (OC): ",
          6, 2, 7, 2};
}

bool two_passes(Session& s, Member m, const TunnelFactors& f) {
  // Reachability is tested with the pass-1 policy only; both passes then run.
  if (!first_stop_in_reach(s, two_pass_policy(s.st, m, 1, f))) return false;
  const MemberTexts t = texts_of(m);
  for (int pass = 1; pass <= 2; ++pass) {
    s.con.line(X(1) + (pass == 1 ? t.pass1_heading : t.pass2_heading));
    // The policy is built for each pass, so the second pass sees what the first left in the state.
    const Schedule sc = run(s, two_pass_policy(s.st, m, pass, f));
    for (const Stop& stop : sc.stops) {
      const std::string time = F(stop.time, t.time_w, t.time_d);
      if (pass == 1) {
        s.con.line(stop_head(stop.depth, 2, t.depth_word, t.pass1_label(stop.depth)) + time);
        continue;
      }
      s.con.line(stop_head(stop.depth, 2, t.depth_word, t.corrected_label) + time);
      // Air breaks appear only on corrected-pass stops with a positive break; the value is capped
      // before its conversion to an integer.
      if (stop.air_break > 0)
        s.con.line(stop_head(stop.depth, 2, t.depth_word, t.air_break_label) + time + " " + " + AIRBREAK!: " +
                   I(static_cast<long long>(std::min(stop.air_break, kLongestAirBreak)), 3));
    }
    const double a = ascent_minutes(s.st);
    s.con.line(tts_line(sc.tts + a, t.tts_w, t.tts_d));
    // The air-break total is printed only when the breaks add time to the TTS.
    if (sc.tts_air_breaks + a > sc.tts + a)
      s.con.line(X(1) + "TTS + AIRBREAKs = " + F(sc.tts_air_breaks + a, t.tts_w, t.tts_d));
  }
  return true;
}

// The accelerated or tunnel-work schedule with gradient factors.
void oxygen_with_gradient_factors(Session& s, Member m) {
  const ProfileState& st = s.st;
  const bool tunnel = m == Member::TunnelWork;
  // The policy is built once for the test and again for the run.
  if (!first_stop_in_reach(s, oxygen_gf_policy(st, m))) return;
  if (tunnel) {
    s.con.line(X(1) + " Accelerated Deco Prognose mit " + " Gradientenfaktoren:" + " " + " GFHI= " +
               F(st.GFHI, 6, 2) + " GFLO= " + F(st.GFLO, 6, 2));
  } else {
    s.con.line(X(1) + " AD w. GF: accelerated deco prognosis with " + " gradient factors: ");
    s.con.line(X(1) + " GF HI= " + F(st.GFHI, 6, 2) + " GF LO= " + F(st.GFLO, 6, 2));
  }
  const Schedule sc = run(s, oxygen_gf_policy(st, m));
  for (const Stop& stop : sc.stops) {
    const std::string gf = " GF = " + F(stop.gf, 6, 2);
    if (tunnel)
      s.con.line(stop_head(stop.label, 2, "m Stopp", tunnel_label(stop.depth)) + F(stop.time, 5, 2) + " " + gf +
                 "  Komp.#: " + I(stop.lead, 2));
    else
      s.con.line(stop_head(stop.label, 2, "m stop ", accelerated_label(stop.depth)) + F(stop.time, 8, 1) + " " +
                 gf + "  comp.#: " + I(stop.lead, 2));
  }
  const double total = ascent_minutes(st) + sc.tts;
  s.con.line(tunnel ? tts_line(total, 7, 2) : tts_line(total, 8, 1));
}

// Both ends of the factor range are accepted: 1.1 and 3.0 pass, 1.09 does not.
bool tunnel_factor_ok(double v) { return ge_q(v, kTunnelFactorMin) && le_q(v, kTunnelFactorMax); }

double ask_tunnel_factor(Console& con, const char* heading, const char* range) {
  con.line(heading);
  return ask_real(con, range, Answer::NextLine, 3, 1, tunnel_factor_ok,
                  Field{"tunnel-work factor", "", "1.1 to 3.0", "1.1", false, 0, "a factor"});
}

}  // namespace

void standard_prognosis(Session& s) {
  if (!first_stop_in_reach(s, standard_policy(s.st))) return;
  s.con.line(X(1) + " deco prognosis: ");
  const Schedule sc = run(s, standard_policy(s.st));
  print_with_leaders(s.con, sc, {4, 8, 1}, ascent_minutes(s.st));
}

void numerical_prognosis(Session& s) {
  if (!first_stop_in_reach(s, numerical_policy(s.st, kDefaultStep))) return;
  // Process seconds before the question; the difference is printed as CPU TIME.
  const double started = s.process_seconds();
  s.con.line(X(1) + " deco prognosis numerical: ");
  // 0 (or an empty line) takes the default; a step that cannot move the clock
  // over the whole schedule or resolve a stop is asked again, like a negative one.
  double dt = ask_real(s.con, X(1) + " step size (default = 0.01)? ", Answer::SameLine, 8, 6,
                       [](double v) { return v == 0 || numerical_step_usable(v); },
                       Field{"step size", "min", "0 (default) or 0.000001 to 1", "0.01", false, 0, "a step size"});
  if (dt == 0) dt = kDefaultStep;
  const Schedule sc = run(s, numerical_policy(s.st, dt));
  for (const Stop& stop : sc.stops)
    s.con.line(stop_head(stop.label, 2, "m stop ", "APPROXIMATION : ") + "  " + F(stop.need, 6, 2) + " " +
               "Steps N= " + F(static_cast<double>(stop.steps), 12, 1) + " " + "comp.#: " + I(stop.lead, 3));
  // The unrounded TTS adds DEPTH over AR to the summed stop needs. The rounded line below uses
  // ascent_minutes, the schedule TTS and 2 min.
  s.con.line(X(1) + "TTS         = " + F(s.st.DEPTH / s.st.AR + sc.need_sum, 7, 2));
  s.con.line(X(1) + "TTS rounded = " + F(dbl(q(ascent_minutes(s.st) + sc.tts) + kRoundedTtsExtra), 5, 0));
  s.con.line(X(1) + "CPU TIME used: " + F(s.process_seconds() - started, 9, 6));
}

void gradient_factor_prognosis(Session& s) {
  const ProfileState& st = s.st;
  if (!first_stop_in_reach(s, gradient_factor_policy(st))) return;
  s.con.line(X(1) + " deco prognosis with gradient factors: " + " " + " GF HI= " + F(st.GFHI, 7, 4) +
             " GF LO= " + F(st.GFLO, 7, 4));
  const Schedule sc = run(s, gradient_factor_policy(st));
  for (const Stop& stop : sc.stops)
    s.con.line(stop_head(stop.label, 2, "m stop ", "prognosis deco time: ") + F(stop.time, 8, 1) + " " +
               " GF = " + F(stop.gf, 7, 4) + "  comp.#: " + I(stop.lead, 2));
  s.con.line(tts_line(ascent_minutes(st) + sc.tts, 8, 1));
}

void vgm_prognosis(Session& s) {
  if (!first_stop_in_reach(s, vgm_policy(s.st))) return;
  s.con.line(X(1) + " GF FLAG: " + A(std::string(1, progmode_letter(s.st.PROGMODE)), 1) + "   deco prognosis VGM: ");
  const Schedule sc = run(s, vgm_policy(s.st));
  for (const Stop& stop : sc.stops)
    s.con.line(stop_head(stop.label, 2, "m stop ", "prognosis VGM Deco: ") + F(stop.time, 8, 1) + " " + " Komp..:" +
               I(stop.lead, 2) + " GF HI: " + F(stop.gf_hi, 5, 2) + " GF LO: " + F(stop.gf_lo, 5, 2) + " GF = " +
               F(stop.gf, 5, 2));
}

void prognoses_after_ascent(Session& s) {
  // At 4 m or shallower the whole chain is silent.
  if (!deeper_than_4(s.st)) return;
  // One line for the whole chain when the first stop is out of reach.
  if (!first_stop_in_reach(s, standard_policy(s.st))) return;
  standard_prognosis(s);
  if (s.st.NUMSOL) numerical_prognosis(s);
  // Gradient-factor and VGM schedules exclude each other, since PROGMODE holds one mode.
  if (s.st.PROGMODE == ProgMode::GradientFactors) gradient_factor_prognosis(s);
  if (s.st.PROGMODE == ProgMode::Vgm) vgm_prognosis(s);
}

void cmd_scenarios(Session& s) {
  if (!first_stop_in_reach(s, scenario_policy(s.st, 0))) return;
  const std::string stars = X(1) + "*****************";
  s.con.line(stars);
  s.con.line(X(1) + " deco prognosis: ");
  s.con.line(stars);
  for (int i = 0; i < kScenarioRuns; ++i) {
    const Schedule sc = run(s, scenario_policy(s.st, i));
    s.con.line(X(1) + "========================");
    // The scenario index is shown in steps of 5 percent: run 2 prints 10.
    s.con.line(X(1) + "   conservatism factor: " + F(i / 20.0 * 100, 3, 0) + " " + "in percent " +
               " compartment saturation");
    for (const Stop& stop : sc.stops)
      s.con.line(stop_head(stop.label, 2, "m stop ", "prognosis deco time: ") + F(stop.time, 5, 1) + " " +
                 " safety margin  15%: " + I(safety_margin(stop.time, kMargin15), 3) + " " + "20%:" +
                 I(safety_margin(stop.time, kMargin20), 3) + " " + "25%:" + I(safety_margin(stop.time, kMargin25), 3));
  }
}

void cmd_pmrc(Session& s) {
  if (!first_stop_in_reach(s, pmrc_policy(s.st))) return;
  s.con.line(X(1) + " deco prognosis acc. to PMRC: ");
  const Schedule sc = run(s, pmrc_policy(s.st));
  for (const Stop& stop : sc.stops)
    s.con.line(stop_head(stop.label, 2, "m stop ", "prognosis deco time (PMRC): ") + F(stop.time, 6, 2));
  s.con.line(tts_line(ascent_minutes(s.st) + sc.tts, 7, 2));
}

void cmd_asy_prognosis(Session& s) {
  if (!first_stop_in_reach(s, asymmetric_policy(s.st))) return;
  s.con.line(X(1) + " deco prognosis, asymmetrial! ");
  const Schedule sc = run(s, asymmetric_policy(s.st));
  // Ascent minutes here are the current depth over the asymmetric ascent rate, truncated to whole
  // minutes.
  print_with_leaders(s.con, sc, {2, 7, 2}, dbl(trunc_q(q(s.st.DEPTH) / kAsyAscentRate)));
}

void cmd_oc_prognosis(Session& s) { two_passes(s, Member::OxygenCorrected, {}); }

void cmd_accelerated(Session& s) {
  if (!two_passes(s, Member::Accelerated, {})) return;
  // The gradient-factor schedule follows only when the two passes ran.
  if (s.st.PROGMODE == ProgMode::GradientFactors) oxygen_with_gradient_factors(s, Member::Accelerated);
}

void cmd_tunnel_work(Session& s) {
  TunnelFactors f;
  // All three factors are asked before the first stop is tested.
  f.aa = ask_tunnel_factor(s.con, " Eingabe A. A. Buehlmann Faktor: ", " 1.1 < AAFAKTOR < 2.0");
  f.nedu_n2 = ask_tunnel_factor(s.con, " Eingabe USN NEDU N2 Faktor: ", " 1.4 < NEDU_N2 < 2.0");
  f.nedu_he = ask_tunnel_factor(s.con, " Eingabe USN NEDU HE Faktor: ", " 1.4 < NEDU_HE < 2.0");
  if (!two_passes(s, Member::TunnelWork, f)) return;
  if (s.st.PROGMODE == ProgMode::GradientFactors) oxygen_with_gradient_factors(s, Member::TunnelWork);
}

}  // namespace kelp
