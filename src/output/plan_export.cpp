#include "output/plan_export.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/fixed_format.hpp"
#include "output/text_fields.hpp"
#include "output/plan_settings.hpp"
#include "plan/summary.hpp"

namespace kelp {

namespace {

using plan::DivePlan;
using plan::PlanResult;
using plan::Segment;

// The JSON file keeps the order of the fields as documented.
using Json = nlohmann::ordered_json;
// Spaces per level of the JSON file.
constexpr int kJsonIndent = 2;

// Columns of the runtime table: kind, depth, time, run time, gas, pO2, END,
// ceiling, gas density.
constexpr int kKindWidth = 8;
constexpr int kGasWidth = 8;
// Run times within this of each other are the same minute, min.
constexpr double kSameMinute = 1e-6;

// On a rebreather's loop the gas column names the diluent after "CC".
std::string segment_line(const Segment& s, double minutes, const PlanUnits& u) {
  return X(1) + pad(plan::kind_name(s.kind), kKindWidth) + F(u.depth_of(s.depth), 6, 1) + F(minutes, 7, 1) + F(s.runtime, 7, 1) +
         X(2) + pad((s.setpoint ? "CC " : "") + s.gas.name(), kGasWidth) + F(s.po2, 6, 2) + F(u.depth_of(s.end), 6, 1) +
         F(u.depth_of(s.ceiling), 6, 1) + F(s.density, 6, 1);
}

std::string heading_line(const PlanUnits& u) {
  return X(1) + pad("segment", kKindWidth) + A(u.depth, 6) + A("min", 7) + A("run", 7) + X(2) + pad("gas", kGasWidth) +
         A("pO2", 6) + A("END", 6) + A("ceil", 6) + A("g/L", 6);
}

// Digits of a cylinder pressure in the table: 232 bar, 3000 psi.
int pressure_width(const PlanUnits& u) { return u.system == UnitSystem::Metric ? 4 : 5; }

// The longest climb to a stop that the table counts in the stop's minutes.
constexpr double kFoldedClimb = 1.0;  // min

// A number for CSV and JSON: four decimals at most (short_number).
std::string num(double v, const char* none = "null") { return short_number(v, 4, none); }

// A number of the JSON file: the digits of num(), a whole number as an
// integer (79, not 79.0), null when it is not a real number.
Json json_number(double v) {
  const std::string s = num(v, "");
  if (s.empty()) return nullptr;
  if (s.find('.') == std::string::npos) {
    long long whole = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), whole);
    if (ec == std::errc() && end == s.data() + s.size()) return whole;
  }
  return std::strtod(s.c_str(), nullptr);
}

// One line of figures per plan, as the comparison at the prompt shows them:
// first stop, stops, deepest stop, longest stop, TTS and run time.
std::vector<std::string> comparison_lines(const DivePlan& dive) {
  std::vector<std::string> lines{X(1) + pad("plan", 12) + A("first", 6) + A("stops", 7) + A("deepest", 9) + A("longest stop", 15) +
                                 A("TTS", 8) + A("run", 8)};
  auto line = [&](const DivePlan& d, const char* name) {
    const prognosis::ScheduleSummary v = plan::plan_summary(d, name);
    const std::string longest = v.stops > 0 ? F(v.longest, 9, 1) + " @" + I(v.longest_depth, 3) + " m" : X(15);
    lines.push_back(X(1) + pad(v.name, 12) + I(v.first_stop, 6) + I(v.stops, 7) + I(v.deepest, 9) + longest + F(d.totals.tts, 8, 1) +
                    F(d.totals.runtime, 8, 1));
  };
  line(dive, "CCR");
  if (dive.bailout) line(plan::as_dive(*dive.bailout), "bailout");
  return lines;
}

// One dive (or a bailout) of the JSON file: on a rebreather's loop every
// segment names its setpoint (null where the diver is off the loop).
Json dive_json(const DivePlan& d, bool with_mode = true) {
  const bool ccr = d.bailout.has_value();
  Json segments = Json::array();
  for (const Segment& s : d.segments) {
    Json o = {{"kind", plan::kind_name(s.kind)},
              {"depth_m", json_number(s.depth)},
              {"duration_min", json_number(s.duration)},
              {"runtime_min", json_number(s.runtime)},
              {"gas", s.gas.name()},
              {"po2", json_number(s.po2)},
              {"end_m", json_number(s.end)},
              {"ceiling_m", json_number(s.ceiling)},
              {"density_g_l", json_number(s.density)}};
    if (ccr) o["setpoint"] = s.setpoint ? json_number(*s.setpoint) : Json(nullptr);
    segments.push_back(std::move(o));
  }
  const plan::Totals& t = d.totals;
  Json gas = Json::object();
  for (const plan::GasUse& g : t.gas) gas[g.mix.name()] = json_number(g.litres);
  Json cylinders = Json::array();
  for (const plan::CylinderState& c : t.cylinders)
    cylinders.push_back({{"gas", c.cylinder.mix.name()},
                         {"litres", json_number(c.cylinder.litres)},
                         {"fill_bar", json_number(c.cylinder.bar)},
                         {"used_litres", json_number(c.used_litres)},
                         {"pressure_left_bar", json_number(c.pressure_left)},
                         {"reserve_bar", json_number(c.reserve)},
                         {"below_reserve", c.below_reserve}});
  Json warnings = Json::array();
  for (const plan::Warning& w : d.warnings) {
    Json o = {{"code", plan::warning_name(w.code)}, {"text", w.text}};
    if (w.depth) o["depth_m"] = json_number(*w.depth);
    if (w.gas) o["gas"] = w.gas->name();
    if (w.value) o["value"] = json_number(*w.value);
    if (w.limit) o["limit"] = json_number(*w.limit);
    warnings.push_back(std::move(o));
  }
  Json out = Json::object();
  if (with_mode) {
    out["mode"] = ccr ? "ccr" : "oc";
    out["surface_interval_min"] = json_number(d.surface_before);
  }
  out["segments"] = std::move(segments);
  out["totals"] = {{"runtime_min", json_number(t.runtime)},
                   {"tts_min", json_number(t.tts)},
                   {"cns_percent", json_number(t.cns)},
                   {"otu", json_number(t.otu)},
                   {"gas_litres", std::move(gas)},
                   {"cylinders", std::move(cylinders)}};
  out["warnings"] = std::move(warnings);
  return out;
}

}  // namespace

double whole_stop_minutes(double minutes) { return std::max(1.0, std::ceil(minutes - kSameMinute)); }

std::vector<std::optional<double>> slate_minutes(const DivePlan& dive) {
  const std::vector<Segment>& segs = dive.segments;
  std::vector<std::optional<double>> shown(segs.size());
  if (segs.empty()) return shown;
  // The run time where the last line shown ends (a switch takes no time),
  // and whether the climb under way is counted in the stop it leads to.
  double shown_until = segs.front().runtime - segs.front().duration;
  std::optional<bool> folded;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const Segment& s = segs[i];
    if (s.kind == plan::SegmentKind::Switch) {
      shown[i] = 0.0;
      continue;
    }
    if (s.kind == plan::SegmentKind::Ascent) {
      // A climb to a stop (in one leg or several, with a gas switch on the
      // way) of at most a minute is part of that stop's minutes; a longer
      // one, or one that ends elsewhere, is shown leg by leg.
      if (!folded) {
        std::size_t next = i + 1;
        while (next < segs.size() &&
               (segs[next].kind == plan::SegmentKind::Switch || segs[next].kind == plan::SegmentKind::Ascent))
          ++next;
        const bool to_stop = next < segs.size() && segs[next].kind == plan::SegmentKind::Stop;
        folded = to_stop && segs[next].runtime - segs[next].duration - shown_until <= kFoldedClimb + kSameMinute;
      }
      if (*folded) continue;
    } else {
      folded.reset();
    }
    // A stop from where the line before it ended, so that the lines add up
    // to the run time; any other line its own time.
    shown[i] = s.kind == plan::SegmentKind::Stop ? s.runtime - shown_until : s.duration;
    shown_until = s.runtime;
  }
  return shown;
}

std::vector<std::string> plan_table_lines(const DivePlan& dive, bool transitions, UnitSystem units) {
  const PlanUnits u = PlanUnits::of(units);
  std::vector<std::string> lines{heading_line(u)};
  const std::vector<std::optional<double>> shown = slate_minutes(dive);
  for (std::size_t i = 0; i < dive.segments.size(); ++i) {
    const Segment& s = dive.segments[i];
    if (transitions) lines.push_back(segment_line(s, s.duration, u));
    else if (shown[i]) lines.push_back(segment_line(s, *shown[i], u));
  }
  const plan::Totals& t = dive.totals;
  lines.push_back(" run time" + F(t.runtime, 7, 1) + " min   TTS" + F(t.tts, 6, 1) + " min   CNS" + F(t.cns, 6, 1) + " %   OTU" +
                  F(t.otu, 6, 1));
  for (const plan::GasUse& g : t.gas)
    lines.push_back(" gas " + pad(g.mix.name(), kGasWidth) + I(std::lround(u.gas_of(g.litres)), 7) + " " + u.gas);
  const int pw = pressure_width(u);
  const std::string p = std::string(" ") + u.pressure;
  for (const plan::CylinderState& c : t.cylinders) {
    const std::string head = " cylinder " + pad(c.cylinder.mix.name(), kGasWidth) +
                             F(cylinder_size_of(u, c.cylinder.litres, c.cylinder.bar), 5, 1) + " " + cylinder_size_unit(u) + " at" +
                             I(std::lround(u.pressure_of(c.cylinder.bar)), pw) + p + ":";
    if (c.pressure_left < 0)
      lines.push_back(head + " empty," + I(std::lround(u.gas_of(c.short_litres())), 7) + " " + u.gas + " short");
    else
      lines.push_back(head + I(std::lround(u.pressure_of(c.pressure_left)), 5) + p + " left, reserve" +
                      I(std::lround(u.pressure_of(c.reserve)), pw) + p);
  }
  for (const plan::Warning& w : dive.warnings) lines.push_back(" warning: " + w.text);
  if (dive.bailout) {
    // The open-circuit ascent from the worst point, then both plans in a line each.
    const plan::BailoutPlan& b = *dive.bailout;
    lines.push_back(" bailout: the loop fails at run time" + F(b.from_runtime, 6, 1) + " min at" + F(b.from_depth, 6, 1) +
                    " m (the worst point); open circuit from there:");
    for (std::string& l : plan_table_lines(plan::as_dive(b), transitions, units)) lines.push_back(std::move(l));
    for (std::string& l : comparison_lines(dive)) lines.push_back(std::move(l));
  }
  return lines;
}

std::string dive_heading(std::size_t n) { return " dive " + std::to_string(n + 1); }

std::vector<std::string> plan_table_lines(const PlanResult& result, bool transitions, UnitSystem units) {
  std::vector<std::string> lines;
  if (!result.ok()) return {" no plan: " + result.status.text};
  for (std::size_t n = 0; n < result.dives.size(); ++n) {
    if (result.dives.size() > 1) {
      std::string head = dive_heading(n);
      if (n > 0) head += "   after a surface interval of" + F(result.dives[n].surface_before, 6, 0) + " min";
      lines.push_back(head);
    }
    for (std::string& l : plan_table_lines(result.dives[n], transitions, units)) lines.push_back(std::move(l));
  }
  return lines;
}

std::string plan_csv(const PlanResult& result, const PlanSource& source) {
  // How the plan was made, as comment lines before the header line.
  const PlanUnits u = PlanUnits::of(source.units);
  std::string out;
  for (const std::string& l : plan_header_lines(result, source)) out += "#" + l + "\n";
  // A rebreather plan adds the setpoint of each row as a last column.
  const bool ccr = result.settings.ccr.has_value();
  const std::string d = u.depth;
  out += "dive,kind,depth_" + d + ",duration_min,runtime_min,gas,po2,end_" + d + ",ceiling_" + d +
         ",density_g_l,surface_interval_min";
  out += ccr ? ",setpoint\n" : "\n";
  for (std::size_t n = 0; n < result.dives.size(); ++n)
    for (const Segment& s : result.dives[n].segments) {
      out += std::to_string(n + 1) + "," + plan::kind_name(s.kind) + "," + num(u.depth_of(s.depth), "") + "," +
             num(s.duration, "") + "," + num(s.runtime, "") + "," + csv_field(s.gas.name()) + "," + num(s.po2, "") + "," +
             num(u.depth_of(s.end), "") + "," + num(u.depth_of(s.ceiling), "") + "," + num(s.density, "") + "," +
             num(result.dives[n].surface_before, "");
      if (ccr) out += "," + (s.setpoint ? num(*s.setpoint, "") : std::string());
      out += "\n";
    }
  // The totals of each dive and its warnings, as comment lines after the rows.
  for (std::size_t n = 0; n < result.dives.size(); ++n) {
    const std::string dive = "# dive " + std::to_string(n + 1) + ": ";
    const plan::Totals& t = result.dives[n].totals;
    out += dive + "run time " + num(t.runtime, "-") + " min, TTS " + num(t.tts, "-") + " min, CNS " + num(t.cns, "-") + " %, OTU " +
           num(t.otu, "-") + "\n";
    for (const plan::GasUse& g : t.gas)
      out += dive + "gas " + g.mix.name() + " " + num(std::round(u.gas_of(g.litres)), "-") + " " + u.gas + "\n";
    const std::string p = std::string(" ") + u.pressure;
    for (const plan::CylinderState& c : t.cylinders)
      out += dive + "cylinder " + c.cylinder.mix.name() + " " + num(cylinder_size_of(u, c.cylinder.litres, c.cylinder.bar), "-") +
             " " + cylinder_size_unit(u) + " at " + num(u.pressure_of(c.cylinder.bar), "-") + p + ": " +
             (c.pressure_left < 0 ? "empty, " + num(std::round(u.gas_of(c.short_litres())), "-") + " " + u.gas + " short"
                                  : num(std::round(u.pressure_of(c.pressure_left)), "-") + p + " left, reserve " +
                                        num(std::round(u.pressure_of(c.reserve)), "-") + p) +
             "\n";
    for (const plan::Warning& w : result.dives[n].warnings) out += dive + "warning: " + w.text + "\n";
    if (const auto& b = result.dives[n].bailout) {
      out += dive + "bailout from run time " + num(b->from_runtime, "-") + " min at " + num(b->from_depth, "-") + " m: run time " +
             num(b->totals.runtime, "-") + " min, TTS " + num(b->totals.tts, "-") + " min\n";
      for (const plan::GasUse& g : b->totals.gas) out += dive + "bailout gas " + g.mix.name() + " " + num(std::round(g.litres), "-") + " L\n";
      for (const plan::Warning& w : b->warnings) out += dive + "bailout warning: " + w.text + "\n";
    }
  }
  return out;
}

std::string plan_json(const PlanResult& result, const PlanSource& source) {
  Json dives = Json::array();
  for (const DivePlan& d : result.dives) {
    dives.push_back(dive_json(d));
    if (d.bailout) {
      Json b = dive_json(plan::as_dive(*d.bailout), false);
      b["from_runtime_min"] = json_number(d.bailout->from_runtime);
      b["from_depth_m"] = json_number(d.bailout->from_depth);
      dives.back()["bailout"] = std::move(b);
    }
  }
  Json doc = {{"schema", kPlanJsonSchema}, {"settings", plan_settings_json(result, source)}, {"dives", std::move(dives)}};
  if (!result.ok()) doc["error"] = result.status.text;
  // Text that is not UTF-8 is written with replacement characters, never refused.
  return doc.dump(kJsonIndent, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace kelp
