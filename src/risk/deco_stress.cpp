#include "risk/deco_stress.hpp"

#include <cmath>
#include <string>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"

namespace kelp::risk {

namespace {
// Minutes added to the ascent at AR for leaving the bottom.
constexpr quad kAscentExtra = 1.0Q;
}  // namespace

DecoStress deco_stress(const ProfileState& st, double tts) {
  DecoStress d{};
  d.tat = dbl(q(st.MAXDEPTH) / q(st.AR) + kAscentExtra + q(tts));
  d.prt_step = std::sqrt(st.SEGTIME) * st.pamb(st.DEPTH);
  for (std::size_t i = 0; i < kTatMultiples.size(); ++i) {
    const double a = dbl(kTatMultiples[i] * q(d.tat));
    const double c = std::pow(a, kAscentTimeExponent);
    d.rows[i] = {a, kAirFactor * (st.PRT - kPrtOffset) / c, kNitroxFactor * (st.PRT - kPrtOffset) / c,
                 kTrimixFactor * (st.PRT - kPrtOffset) / c};
  }
  return d;
}

}  // namespace kelp::risk

namespace kelp {

namespace {
constexpr const char* kTatLabels[] = {"  50 % TAT [min]: ", "       TAT [min]: ", " 150 % TAT [min]: ",
                                      " 200 % TAT [min]: "};
constexpr int kHeadingIndent = 26;
}  // namespace

void cmd_deco_stress(Session& s) {
  Console& c = s.con;
  const ProfileState& st = s.st;
  if (lt_q(st.PRT, risk::kMinPrt)) return;
  c.line(std::string(" ") + " deco stress indices: PrT & I (DCIEM): ");
  c.line(std::string(" ") + " planned time-to-surface (TTS)?");
  // F5.1; a negative time asks again.
  const double tts = ask_real(c, std::string(" ") + " in minutes (min.)! " + " ", Answer::SameLine, 5, 1,
                              [](double v) { return ge_q(v, 0); });
  const risk::DecoStress d = risk::deco_stress(st, tts);
  c.line(std::string(" ") + "  max. depth / ascent rate + sum of all stop" + " times: " + F(d.tat, 6, 2));
  c.line("   PrT value, all segments:   " + F(st.PRT, 5, 2));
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
