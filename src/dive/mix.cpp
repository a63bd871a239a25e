/*
 * Implements the mix vocabulary. parse_mix turns typed text into fractions with the help of lower
 * and percent_of, and name turns fractions back into text through percent_text. The MOD helpers
 * feed switch_depth_of, and best_gas picks the gas for a depth on the way up. Fractions are
 * compared within kSameFraction and depths within kDepthTolerance, so values that differ only by
 * rounding count as equal. role_name and kind_name return the fixed words for the enums of gas.hpp
 * and segment.hpp.
 */
#include "dive/mix.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dive/gas.hpp"
#include "dive/rules.hpp"
#include "dive/segment.hpp"

namespace kelp::dive {

namespace {

// Percent per fraction.
constexpr double kPercent = 100.0;
// Nitrox name from this O2 fraction on; below it a mix without helium is air.
constexpr double kAirO2 = 0.21;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A percentage as typed: digits with an optional decimal point.
std::optional<double> percent_of(const std::string& t) {
  // Only digits and points get through, so signs, spaces, exponents and "%" are refused before
  // strtod runs. strtod must then consume the whole text, which rejects "2.1.5" and a lone ".".
  if (t.empty()) return std::nullopt;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Whole percent when the fraction is one, else one decimal.
std::string percent_text(double f) {
  const double p = f * kPercent;
  char buf[32];
  // Example: 0.32 gives 32.0, within 0.05 of 32, and prints "32"; 0.185 gives 18.5 and prints
  // "18.5".
  if (std::fabs(p - std::round(p)) < kSameFraction * kPercent)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(p)));
  else
    std::snprintf(buf, sizeof buf, "%.1f", p);
  return buf;
}

}  // namespace

std::string Mix::name() const {
  if (fhe < kSameFraction) {
    if (std::fabs(fo2 - 1.0) < kSameFraction) return "O2";
    // The program's start-up air (20.95 %) is air too.
    if (std::fabs(fo2 - kAirO2) < 2 * kSameFraction) return "air";
    // Less than 21 % oxygen without helium falls through to the O2/He form; for example 0.18
    // prints as "18/0".
    if (fo2 > kAirO2) return "EAN" + percent_text(fo2);
  }
  return percent_text(fo2) + "/" + percent_text(fhe);
}

bool same_mix(const Mix& a, const Mix& b) {
  return std::fabs(a.fo2 - b.fo2) < kSameFraction && std::fabs(a.fhe - b.fhe) < kSameFraction;
}

MixParse parse_mix(const std::string& text) {
  const std::string t = lower(text);
  if (t == "air") return {Mix::air(), {}};
  if (t == "o2") return {Mix::oxygen(), {}};
  // "ean" is stripped only as a prefix. Without a slash the helium is 0, and substr(0, npos) takes
  // the whole body, so "ean32" and "32" both give 32 % O2 with nitrogen as the rest.
  const std::string body = t.rfind("ean", 0) == 0 ? t.substr(3) : t;
  const std::size_t slash = body.find('/');
  const auto o2 = percent_of(body.substr(0, slash));
  const auto he = slash == std::string::npos ? std::optional<double>(0.0) : percent_of(body.substr(slash + 1));
  if (!o2 || !he)
    return {std::nullopt, Status::error(StatusCode::InvalidInput, "'" + text +
                                            "' is not a mix (O2/HE in percent, a nitrox percentage, air or O2)")};
  // Rejects 0 % oxygen and any sum above 100, for example "21/80"; helium may be 0.
  if (!(*o2 > 0) || *o2 + *he > kPercent)
    return {std::nullopt, Status::error(StatusCode::InvalidInput,
                                        "'" + text + "': oxygen must be above 0 and oxygen plus helium at most 100 %")};
  return {Mix::of(*o2 / kPercent, *he / kPercent), {}};
}

double gas_density(const Mix& m, double pamb) {
  // g/L at 0 degrees C and 1.01325 bar.
  constexpr double kO2 = 1.429, kN2 = 1.251, kHe = 0.1786, kAtm = 1.01325;
  // Example: air at 4 bar gives (0.30009 + 0.98829) * 4 / 1.01325, about 5.09 g/L.
  return (m.fo2 * kO2 + m.fn2 * kN2 + m.fhe * kHe) * pamb / kAtm;
}

// Example: EAN32 at 1.4 bar gives (1.4 / 0.32 - 1) * 10 = 33.75 m. fo2 must be above zero.
double mod(const Mix& m, double po2) { return (po2 / m.fo2 - 1.0) * kMetresPerBarMod; }

double default_switch_depth(const Mix& m, double po2, double step) {
  const double d = mod(m, po2);
  if (d <= 0) return 0;
  // The 1e-9 keeps a quotient that falls a hair below a whole number from losing a step. Example:
  // 33.75 m with step 3 gives floor(11.25) * 3 = 33 m.
  return std::floor(d / step + 1e-9) * step;
}

double po2_limit_of(GasRole r) { return r == GasRole::Deco || r == GasRole::Bailout ? kPo2MaxDeco : kPo2MaxBottom; }

double switch_depth_of(const Gas& g, double step) {
  if (g.switch_depth) return *g.switch_depth;
  return default_switch_depth(g.mix, po2_limit_of(g.role), step);
}

Mix best_gas(const std::vector<GasAt>& gases, double d, const Mix& breathing) {
  Mix best = breathing;
  // A candidate must beat the current best by more than kSameFraction, so a gas as rich as the one
  // breathed never replaces it, and of two equally rich candidates the first wins. A switch depth
  // up to kDepthTolerance shallower than d still counts.
  for (const GasAt& g : gases)
    if (g.depth + kDepthTolerance >= d && g.mix.fo2 > best.fo2 + kSameFraction) best = g.mix;
  return best;
}

const char* role_name(GasRole r) {
  switch (r) {
    case GasRole::Bottom: return "bottom";
    case GasRole::Travel: return "travel";
    case GasRole::Diluent: return "diluent";
    case GasRole::Bailout: return "bailout";
    case GasRole::Deco: break;
  }
  // Deco breaks out to this return, as does any value outside the enum.
  return "deco";
}

const char* kind_name(SegmentKind k) {
  switch (k) {
    case SegmentKind::Descent: return "descent";
    case SegmentKind::Level: return "level";
    case SegmentKind::Ascent: return "ascent";
    case SegmentKind::Switch: return "switch";
    case SegmentKind::Stop: return "stop";
  }
  // An unlisted value gives the empty string.
  return "";
}

}  // namespace kelp::dive
