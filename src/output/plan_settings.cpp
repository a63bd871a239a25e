/*
 * Builds the text and JSON that say how a plan was made: header lines for the runtime table and
 * the picture, short one-line texts of model, ascent and gases, and the "settings" object of the
 * JSON export. Small helpers write each fact once, so the header and the short lines word it
 * alike. plan_header_lines gives one line per fact in the units shown; plan_header_rows packs
 * those lines side by side into rows of a given width. plan_settings_json writes the same settings
 * in metres and litres with exact numbers, naming the units the plan is shown in.
 */
#include "output/plan_settings.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "output/text_fields.hpp"
#include "replay/replay.hpp"
#include "state/water.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp {

namespace {

constexpr double kPercent = 100.0;
// Digits kept of a percentage: those typed, the rest is the binary fraction.
constexpr double kPercentDigits = 1e6;
// Largest whole number written as an integer.
constexpr double kWholeLimit = 1e15;

// A number as the plan used it: a whole number as an integer (1030, not
// 1030.0), else every digit the double holds.
PlanJson exact(double v) {
  // A finite whole number below 1e15 is cast to long long, so the JSON shows 1030 and not 1030.0;
  // the limit keeps the cast inside the range of long long. NaN and infinities fall through to
  // null, since JSON has no text for them.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < kWholeLimit) return static_cast<long long>(v);
  if (!std::isfinite(v)) return nullptr;
  return v;
}

// A fraction as the percentage it was typed as (0.3 -> 30).
double percent(double fraction) { return std::round(fraction * kPercent * kPercentDigits) / kPercentDigits; }

// Short decimal text of a number for the header: up to `decimals` places.
std::string text(double v, int decimals = 2) { return short_number(v, decimals, "-"); }

// Radii given with the plan take the place of those that follow from the conservatism level.
vpmb::Radii radii_of(const plan::PlanSettings& s) {
  return s.vpm_radii ? *s.vpm_radii : vpmb::conservatism_radii(s.conservatism);
}

// The facts each line is made of, written once for the header and the
// session's short lines: "Buehlmann ZH-L16, GF 30/85", "critical radii N2
// 0.55 / He 0.45 micron", "from 21 m" (deco) or "to 30 m" (travel).
std::string gf_text(const plan::PlanSettings& s, int decimals) {
  // A fraction 0.3 becomes "30"; the header asks for one decimal and the short model text for
  // none.
  return "Buehlmann ZH-L16, GF " + text(s.gf_lo * kPercent, decimals) + "/" + text(s.gf_hi * kPercent, decimals);
}
std::string radii_text(const vpmb::Radii& radii) {
  return "critical radii N2 " + text(radii.n2, 3) + " / He " + text(radii.he, 3) + " micron";
}
std::string switch_text(const plan::Gas& g, const plan::PlanSettings& s, const PlanUnits& u) {
  // The depth comes from dive::switch_depth_of with the plan's stop step and is converted to the
  // units shown; a travel gas is breathed down "to" it, every other role "from" it up.
  const std::string where = text(u.depth_of(dive::switch_depth_of(g, s.stop_step)), 1) + " " + u.depth;
  return g.role == plan::GasRole::Travel ? "to " + where : "from " + where;
}

}  // namespace

std::string water_name(double density) {
  // Exact comparison with the program's density constants; any other density gets an empty name,
  // and the water line then shows only the number.
  if (density == replay::kSaltWater) return "salt";
  if (density == kReferenceDensity) return "fresh";
  if (density == replay::kEn13319Water) return "EN 13319";
  return "";
}

namespace {

// The loop and its bailout in words: setpoints and where they change (a
// deco setpoint asked above the last stop is taken there, and says so), the
// oxygen and diluent counted, and how the bailout is planned. Depths in the
// units shown.
std::vector<std::string> rebreather_lines(const plan::PlanSettings& s, const PlanUnits& u) {
  // No lines on open circuit, so the header has no loop or bailout lines.
  if (!s.ccr) return {};
  const plan::Rebreather& r = *s.ccr;
  const plan::Setpoints& sp = r.setpoints;
  auto depth = [&u](double metres) { return text(u.depth_of(metres), 1) + " " + u.depth; };
  std::string loop = " loop: setpoint ";
  // The low setpoint and its depth are named only when there is a switch depth and the two
  // setpoints differ: low 0.7, high 1.3, switch at 6 m reads "setpoint 0.7 to 6 m, then 1.3 bar".
  if (sp.switch_depth > 0 && sp.low != sp.high) loop += text(sp.low, 2) + " to " + depth(sp.switch_depth) + ", then ";
  loop += text(sp.high, 2) + " bar";
  if (sp.deco) {
    loop += ", " + text(*sp.deco, 2) + " from " + depth(s.deco_setpoint_depth()) + " up";
    if (s.deco_setpoint_depth() > sp.deco_depth) loop += " (the last stop; asked " + depth(sp.deco_depth) + ")";
  }
  loop += "; O2 " + text(r.o2_rate, 2) + " L/min, loop " + text(r.loop_volume, 1) + " L";
  // A VPM-B plan's bailout is VPM-B with the plan's conservatism.
  const std::string model = s.model == plan::Model::Vpmb
                                ? "VPM-B as the plan"
                                : "GF " + text(r.bailout_gf_lo.value_or(s.gf_lo) * kPercent, 1) + "/" +
                                      text(r.bailout_gf_hi.value_or(s.gf_hi) * kPercent, 1);
  // Without its own bailout SAC the bailout uses twice the bottom SAC: 20 L/min becomes 40.
  std::string bail = " bailout: from the worst point, " + model + ", SAC " + text(r.bailout_sac.value_or(2 * s.sac)) + " L/min, " +
                     text(r.problem_time, 1) + " min at depth" + (r.reserve == plan::BailoutReserve::Thirds ? ", rule of thirds" : "");
  return {loop, bail};
}

PlanJson rebreather_json(const plan::PlanSettings& s) {
  // Null on open circuit, so the "rebreather" key is always present but empty.
  if (!s.ccr) return nullptr;
  const plan::Rebreather& r = *s.ccr;
  const plan::Setpoints& sp = r.setpoints;
  return {{"setpoint_low", exact(sp.low)},
          {"setpoint_high", exact(sp.high)},
          {"setpoint_switch_m", exact(sp.switch_depth)},
          {"setpoint_deco", sp.deco ? exact(*sp.deco) : PlanJson(nullptr)},
          {"setpoint_deco_m", exact(sp.deco_depth)},
          {"o2_l_min", exact(r.o2_rate)},
          {"loop_volume_l", exact(r.loop_volume)},
          {"bailout_gf_low_percent", r.bailout_gf_lo ? exact(percent(*r.bailout_gf_lo)) : PlanJson(nullptr)},
          {"bailout_gf_high_percent", r.bailout_gf_hi ? exact(percent(*r.bailout_gf_hi)) : PlanJson(nullptr)},
          {"bailout_sac_l_min", r.bailout_sac ? exact(*r.bailout_sac) : PlanJson(nullptr)},
          {"problem_time_min", exact(r.problem_time)},
          {"bailout_thirds", r.reserve == plan::BailoutReserve::Thirds}};
}

}  // namespace

std::vector<std::string> plan_header_lines(const plan::PlanResult& r, const PlanSource& source) {
  const plan::PlanSettings& s = r.settings;
  const PlanUnits u = PlanUnits::of(source.units);
  // A depth or a rate in the units shown: "21 m", "70 ft", "9 m/min".
  auto depth = [&u](double metres, int decimals) { return text(u.depth_of(metres), decimals) + " " + u.depth; };
  auto rate = [&u](double m_min) { return text(u.depth_of(m_min)) + " " + u.rate; };
  auto sac = [&u](double l_min) { return text(u.gas_of(l_min)) + " " + u.gas + "/min"; };
  std::vector<std::string> lines;
  // An empty program name is written as "kelp".
  lines.push_back(" plan by " + (source.program.empty() ? std::string("kelp") : source.program));
  if (s.model == plan::Model::Vpmb) {
    const vpmb::Radii radii = radii_of(s);
    lines.push_back(" model: VPM-B, conservatism +" + std::to_string(s.conservatism) + ", " + radii_text(radii) +
                    (s.vpm_radii ? " (given)" : ""));
  } else {
    lines.push_back(" model: " + gf_text(s, 1));
  }
  std::string gases = " gases:";
  for (std::size_t i = 0; i < r.gases.size(); ++i) {
    const plan::Gas& g = r.gases[i];
    gases += std::string(i == 0 ? " " : ", ") + g.mix.name() + " " + dive::role_name(g.role);
    // Bottom gas and diluent get no switch depth; every other role is named with where it is
    // switched to.
    if (g.role != plan::GasRole::Bottom && g.role != plan::GasRole::Diluent) gases += " " + switch_text(g, s, u);
  }
  lines.push_back(gases);
  for (std::string& l : rebreather_lines(s, u)) lines.push_back(std::move(l));
  // A descent rate of zero or less is written as "at once".
  std::string rates = " rates: descent " + (s.descent_rate > 0 ? rate(s.descent_rate) : std::string("at once")) + ", ascent " +
                      rate(s.ascent_rate);
  if (s.ascent_rate_shallow)
    rates += " (" + rate(*s.ascent_rate_shallow) + " over the last " + depth(dive::kShallowZone, u.system == UnitSystem::Metric ? 0 : 1) + ")";
  lines.push_back(rates);
  lines.push_back(" stops: every " + depth(s.stop_step, 2) + ", last stop " + depth(s.last_stop, 2));
  const std::string wname = water_name(r.water_density);
  lines.push_back(" water: " + (wname.empty() ? std::string() : wname + " ") + text(r.water_density, 3) + " kg/m3, air pressure " +
                  text(r.air_pressure, 5) + " bar" + (source.tissues.empty() ? "" : ", tissues " + source.tissues));
  lines.push_back(" SAC: bottom " + sac(s.sac) + ", deco " + sac(s.deco_sac));
  // A single dive has no interval line; dive n (0-based) is named n + 1, and the first dive, which
  // has no interval before it, is skipped.
  if (r.dives.size() > 1) {
    std::string si = " surface intervals:";
    for (std::size_t n = 1; n < r.dives.size(); ++n)
      si += std::string(n == 1 ? " " : ", ") + text(r.dives[n].surface_before, 1) + " min before dive " + std::to_string(n + 1);
    lines.push_back(si);
  }
  return lines;
}

std::string plan_model_text(const plan::PlanSettings& s) {
  if (s.model == plan::Model::Vpmb) {
    // Given radii are named instead of the conservatism level, since they replace it.
    if (s.vpm_radii) return "VPM-B, " + radii_text(*s.vpm_radii);
    return "VPM-B, conservatism +" + std::to_string(s.conservatism);
  }
  return gf_text(s, 0);
}

std::string plan_ascent_text(const plan::PlanSettings& s) {
  std::string t = "ascent " + text(s.ascent_rate, 1) + " m/min";
  if (s.ascent_rate_shallow) t += " (" + text(*s.ascent_rate_shallow, 1) + " over the last 6 m)";
  return t + ", stops every " + text(s.stop_step, 1) + " m, last stop " + text(s.last_stop, 1) + " m";
}

std::string plan_gases_text(const plan::PlanSettings& s, const std::vector<plan::Gas>& gases) {
  // These short texts use default-constructed units and do not follow the units shown in the
  // header.
  const PlanUnits metric;
  std::string t = "gases:";
  for (std::size_t i = 0; i < gases.size(); ++i) {
    const plan::Gas& g = gases[i];
    t += std::string(i == 0 ? " " : ", ") + g.mix.name();
    if (g.role == plan::GasRole::Bottom) t += " (bottom)";
    else if (g.role == plan::GasRole::Diluent) t += " (diluent)";
    else if (g.role == plan::GasRole::Bailout) t += " (bailout " + switch_text(g, s, metric) + ")";
    else if (g.role == plan::GasRole::Travel) t += " (travel " + switch_text(g, s, metric) + ")";
    else t += " " + switch_text(g, s, metric);
  }
  return t;
}

std::vector<std::string> plan_header_rows(const plan::PlanResult& r, const PlanSource& source, std::size_t width,
                                          std::size_t max_rows) {
  // Lines side by side three blanks apart (each line begins with one).
  constexpr const char* kBetween = "  ";
  std::vector<std::string> rows;
  for (const std::string& l : plan_header_lines(r, source)) {
    // A line joins the last row when the row, the two-blank separator and the line fit: with width
    // 80, a row of 50 characters and a line of 28, 50 + 2 + 28 = 80 fits. The line's own leading
    // blank makes the gap three blanks.
    if (!rows.empty() && rows.back().size() + 2 + l.size() <= width) rows.back() += kBetween + l;
    else if (rows.size() < max_rows) rows.push_back(l.substr(0, width));
    else break;
  }
  return rows;
}

PlanJson plan_settings_json(const plan::PlanResult& r, const PlanSource& source) {
  const plan::PlanSettings& s = r.settings;
  PlanJson gases = PlanJson::array();
  for (const plan::Gas& g : r.gases) {
    // percent removes the binary tail before exact writes the number: 0.3 * 100 is
    // 30.000000000000004 in doubles, rounding to six decimals gives 30, and exact writes the
    // integer 30.
    PlanJson j = {{"mix", g.mix.name()}, {"o2_percent", exact(percent(g.mix.fo2))}, {"he_percent", exact(percent(g.mix.fhe))},
                  {"role", dive::role_name(g.role)}};
    if (g.role != plan::GasRole::Bottom && g.role != plan::GasRole::Diluent) {
      // switch_depth_m is the depth the plan used; switch_depth_given says whether it was typed or
      // derived from the stop step.
      j["switch_depth_m"] = exact(dive::switch_depth_of(g, s.stop_step));
      j["switch_depth_given"] = g.switch_depth.has_value();
    }
    gases.push_back(std::move(j));
  }
  PlanJson cylinders = PlanJson::array();
  for (const plan::Cylinder& c : s.cylinders)
    cylinders.push_back({{"mix", c.mix.name()},
                         {"o2_percent", exact(percent(c.mix.fo2))},
                         {"he_percent", exact(percent(c.mix.fhe))},
                         {"litres", exact(c.litres)},
                         {"fill_bar", exact(c.bar)}});
  PlanJson dives = PlanJson::array();
  for (std::size_t n = 0; n < r.dives.size(); ++n) {
    PlanJson d = {{"surface_interval_min", exact(r.dives[n].surface_before)}};
    // Levels are written only for dives the source describes; a later dive of the series gets only
    // its surface interval.
    if (n < source.dives.size()) {
      PlanJson levels = PlanJson::array();
      for (const plan::Level& l : source.dives[n].levels) {
        PlanJson level = {{"depth_m", exact(l.depth)}, {"runtime_min", exact(l.runtime)}};
        if (l.gas)
          level["gas"] = {{"mix", l.gas->name()}, {"o2_percent", exact(percent(l.gas->fo2))}, {"he_percent", exact(percent(l.gas->fhe))}};
        levels.push_back(std::move(level));
      }
      d["levels"] = std::move(levels);
    }
    dives.push_back(std::move(d));
  }
  PlanJson j = {{"program", source.program},
                {"units", PlanUnits::of(source.units).name},
                {"model", s.model == plan::Model::Vpmb ? "vpmb" : "buehlmann"}};
  // Only the keys of the model used are written: conservatism and radii for VPM-B, gradient
  // factors otherwise.
  if (s.model == plan::Model::Vpmb) {
    const vpmb::Radii radii = radii_of(s);
    j["conservatism"] = s.conservatism;
    j["vpm_radii_micron"] = {{"n2", exact(radii.n2)}, {"he", exact(radii.he)}, {"given", s.vpm_radii.has_value()}};
  } else {
    j["gf_low_percent"] = exact(percent(s.gf_lo));
    j["gf_high_percent"] = exact(percent(s.gf_hi));
  }
  j["gases"] = std::move(gases);
  j["descent_m_min"] = exact(s.descent_rate);
  j["ascent_m_min"] = exact(s.ascent_rate);
  // A missing shallow ascent rate is written as null, keeping the key in the object.
  j["ascent_shallow_m_min"] = s.ascent_rate_shallow ? exact(*s.ascent_rate_shallow) : PlanJson(nullptr);
  j["last_stop_m"] = exact(s.last_stop);
  j["stop_step_m"] = exact(s.stop_step);
  j["water_density_kg_m3"] = exact(r.water_density);
  j["air_pressure_bar"] = exact(r.air_pressure);
  j["tissues"] = source.tissues;
  j["sac_l_min"] = exact(s.sac);
  j["deco_sac_l_min"] = exact(s.deco_sac);
  j["cylinders"] = std::move(cylinders);
  j["rebreather"] = rebreather_json(s);
  j["dives"] = std::move(dives);
  return j;
}

}  // namespace kelp
