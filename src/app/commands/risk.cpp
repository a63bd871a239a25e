/*
 * Prints the four risk screens from the session's profile state. PDCS and DS first ask for a
 * prognosed TTS. RE and BPA ask nothing. Each command passes the state, or the square profile
 * built from it, to one risk/ function and lays out the returned estimates as labelled lines. DS
 * prints nothing, and asks nothing, while PRT is below risk::kMinPrt.
 */
#include "app/commands/risk.hpp"

#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "output/risk_lines.hpp"
#include "risk/box_profile.hpp"
#include "risk/deco_stress.hpp"
#include "risk/pdcs.hpp"
#include "risk/risk_estimators.hpp"
#include "risk/square_profile.hpp"

namespace kelp {

namespace {

// Star count of the separator on the PDCS and RE screens; BPA uses 61.
constexpr int kSeparatorStars = 60;
// The separator is an ordinary screen row, so it can sit between the estimate groups in a table
// and is printed through screen_line with the same star count.
constexpr risk::ScreenLine kSeparator = risk::kSeparatorLine;

}  // namespace

namespace {
// The prognosed TTS the risk screens ask for.
const Field kTts{"TTS", "min", "0 or more", "30.", false, 0, "a TTS"};
}  // namespace

void cmd_pdcs(Session& s) {
  Console& c = s.con;
  // F7.2 on the next line; a negative time asks again.
  const double tts = ask_real(c, std::string(" ") + "Input of the prognosed TTS (for methods IVa " + " and IVb) in min: ",
                              Answer::NextLine, 7, 2, [](double v) { return ge_q(v, 0); }, kTts);
  // The dive as a square profile, the ascent rate AR and the typed TTS feed all the PDCS
  // estimates.
  const risk::PdcsEstimates r = risk::pdcs_estimates(risk::square_profile(s.st), s.st.AR, tts);
  // The table order is the screen order. Each row pairs a label, built from adjacent literals,
  // with one value, and each method shows a central value with its lower and upper margins.
  const risk::ScreenLine screen[] = {
      {" Method I:   Southerland 1992,             " " P(DCS) = ", r.m1},
      {" Method II:  PME" " enhanced 6 Compartments, " "  P(DCS) = ", r.m2},
      kSeparator,
      {" Method III: Stat. Tables Part VI,  Model 4" " P(DCS) = ", r.m3.central},
      {" Method III: lower error margin,           " " P(DCS) = ", r.m3.lower},
      {" Method III: upper eror margin,            " " P(DCS) = ", r.m3.upper},
      kSeparator,
      {" Method IVa: NEDU Report 12/2004,          " " P(DCS) = ", r.m4a.central},
      {" Method IVa: lower error margin,           " " P(DCS) = ", r.m4a.lower},
      {" Method IVa: upper error margin,           " " P(DCS) = ", r.m4a.upper},
      {" Method IVb: Combined Model,               " " P(DCS) = ", r.m4b.central},
      {" Method IVb: lower error margin,           " " P(DCS) = ", r.m4b.lower},
      {" Method IVb: upper error margin,           " " P(DCS) = ", r.m4b.upper},
      kSeparator,
      {" Method Va:  NEDU Report 03/2009,          " " P(DCS) = ", r.m5a.central},
      {" Method Va:  lower error margin,           " " P(DCS) = ", r.m5a.lower},
      {" Method Va:  upper error margin,           " " P(DCS) = ", r.m5a.upper},
      kSeparator,
      {" Method Vb:  NEDU Report 03/2009,          " " P(DCS) = ", r.m5b.central},
      {" Method Vb:  lower error margin,           " " P(DCS) = ", r.m5b.lower},
      {" Method Vb:  upper error margin,           " " P(DCS) = ", r.m5b.upper},
  };
  for (const risk::ScreenLine& l : screen) c.line(risk::screen_line(l, kSeparatorStars));
  c.line();
  // Below the rows come an empty line, the statistics over the estimates and a closing separator.
  c.line(risk::statistics_line(r.stats));
  c.line(risk::screen_line(kSeparator, kSeparatorStars));
}

void cmd_risk_estimators(Session& s) {
  Console& c = s.con;
  // RE works on the present state alone and asks for nothing.
  const risk::RiskEstimates r = risk::risk_estimates(s.st);
  c.line(X(2) + "********************RISK ESTIMATORS********" + "*****************");
  c.line();
  const risk::ScreenLine vi[] = {
      {" Method VI:   EOD            2015,         " " P(DCS) = ", r.eod.central},
      {" Method VI:   EOD MIN        2015,         " " P(DCS) = ", r.eod.lower},
      {" Method VI:   EOD MAX        2015,         " " P(DCS) = ", r.eod.upper},
      {" Method VI:   EOD2           2015,         " " P(DCS) = ", r.eod2.central},
      {" Method VI:   EOD2 MIN       2015,         " " P(DCS) = ", r.eod2.lower},
      {" Method VI:   EOD2 MAX       2015,         " " P(DCS) = ", r.eod2.upper},
      {" Method VI:   OTF            2015,         " " P(DCS) = ", r.otf.central},
      {" Method VI:   OTF MIN        2015,         " " P(DCS) = ", r.otf.lower},
      {" Method VI:   OTF MAX        2015,         " " P(DCS) = ", r.otf.upper},
  };
  // The nine Method VI rows are printed first, then their statistics.
  for (const risk::ScreenLine& l : vi) c.line(risk::screen_line(l, kSeparatorStars));
  c.line(risk::statistics_line(r.method_vi));
  c.line(risk::screen_line(kSeparator, kSeparatorStars));
  // The two VKT lines go through estimate_line directly, with no star width, and are followed by
  // their own statistics.
  c.line(risk::estimate_line(" Meth. VKT I: OTF folded over EOD,         " " P(DCS) = ", r.vkt1));
  c.line(risk::estimate_line(" Meth. VKT II:  generic gas model,         " " P(DCS) = ", r.vkt2));
  c.line(risk::statistics_line(r.vkt));
}

namespace {
constexpr int kBoxSeparatorStars = 61;
}  // namespace

void cmd_box_profile(Session& s) {
  Console& c = s.con;
  // BPA adds the maximum depth to the square profile and the ascent rate.
  const risk::BoxProfileEstimates r =
      risk::box_profile_estimates(risk::square_profile(s.st), s.st.MAXDEPTH, s.st.AR);
  // The 61-star separator is built once and printed after each of the two groups.
  const std::string sep = risk::separator_line(kBoxSeparatorStars);
  c.line(risk::estimate_line(" Stat. Tables I M4  " " NMRI BOX PROFILE AIR: " "  P(DCS) = ", r.nmri.central));
  c.line(risk::estimate_line(" lower error margin " " NMRI BOX PROFILE AIR: " "  P(DCS) = ", r.nmri.lower));
  c.line(risk::estimate_line(" upper error margin " " NMRI BOX PROFILE AIR: " "  P(DCS) = ", r.nmri.upper));
  c.line(sep);
  c.line();
  c.line(risk::estimate_line(" P-NO-STOP Model: NEDU TR 04-42,            " " P(DCS) = ", r.no_stop.central));
  c.line(risk::estimate_line(" P-NO-STOP Model: lower error margin,       " " P(DCS) = ", r.no_stop.lower));
  c.line(risk::estimate_line(" P-NO-STOP Model: upper error margin,       " " P(DCS) = ", r.no_stop.upper));
  c.line(sep);
}

namespace {
// Row i of the stress table gets label i, from 50 % to 200 % of the TAT.
constexpr const char* kTatLabels[] = {"  50 % TAT [min]: ", "       TAT [min]: ", " 150 % TAT [min]: ",
                                      " 200 % TAT [min]: "};
constexpr int kHeadingIndent = 26;
}  // namespace

void cmd_deco_stress(Session& s) {
  Console& c = s.con;
  const ProfileState& st = s.st;
  // Below the smallest PRT the risk code accepts, DS returns before any line or question.
  if (lt_q(st.PRT, risk::kMinPrt)) return;
  c.line(std::string(" ") + " deco stress indices: PrT & I (DCIEM): ");
  c.line(std::string(" ") + " planned time-to-surface (TTS)?");
  // F5.1; a negative time asks again.
  const double tts = ask_real(c, std::string(" ") + " in minutes (min.)! " + " ", Answer::SameLine, 5, 1,
                              [](double v) { return ge_q(v, 0); }, kTts);
  const risk::DecoStress d = risk::deco_stress(st, tts);
  // The TAT printed here comes from deco_stress, as the label says: maximum depth over ascent rate
  // plus all stop times.
  c.line(std::string(" ") + "  max. depth / ascent rate + sum of all stop" + " times: " + F(d.tat, 6, 2));
  c.line("   PrT value, all segments:   " + F(st.PRT, 5, 2));
  // The state's PRT covers all segments, while prt_step from deco_stress covers only the present
  // one.
  c.line("   PrT value topical segment only: " + F(d.prt_step, 5, 2));
  c.line(" ");
  c.line(X(kHeadingIndent) + "  DCIEM I values for air, EAN/O2 deco, trimix: ");
  c.line();
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const risk::StressRow& r = d.rows[i];
    c.line(std::string(" ") + kTatLabels[i] + F(r.tat, 6, 2) + "    I AIR: " + F(r.air, 5, 2) + "    I EAN/O2:  " +
           F(r.nitrox, 5, 2) + "    I TMX: " + F(r.trimix, 5, 2));
  }
}

}  // namespace kelp
