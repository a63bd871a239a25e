#include "output/plan_export.hpp"

#include <cmath>
#include <cstdio>

#include "base/fixed_format.hpp"

namespace kelp {

namespace {

using plan::DivePlan;
using plan::PlanResult;
using plan::Segment;

// Columns of the runtime table: kind, depth, time, run time, gas, pO2, END, ceiling.
constexpr int kKindWidth = 8;
constexpr int kGasWidth = 8;

std::string segment_line(const Segment& s) {
  return X(1) + pad(plan::kind_name(s.kind), kKindWidth) + F(s.depth, 6, 1) + F(s.duration, 7, 1) + F(s.runtime, 7, 1) + X(2) +
         pad(s.gas.name(), kGasWidth) + F(s.po2, 6, 2) + F(s.end, 6, 1) + F(s.ceiling, 6, 1);
}

std::string heading_line() {
  return X(1) + pad("segment", kKindWidth) + A("m", 6) + A("min", 7) + A("run", 7) + X(2) + pad("gas", kGasWidth) + A("pO2", 6) +
         A("END", 6) + A("ceil", 6);
}

// A number for CSV and JSON: four decimals at most, trailing zeros dropped.
// A value that is not a real number has no digits: JSON's null, an empty CSV
// field (never a 0 that reads as a real figure).
std::string num(double v, const char* none = "null") {
  if (!std::isfinite(v)) return none;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::vector<std::string> plan_table_lines(const DivePlan& dive) {
  std::vector<std::string> lines{heading_line()};
  for (const Segment& s : dive.segments) lines.push_back(segment_line(s));
  const plan::Totals& t = dive.totals;
  lines.push_back(" run time" + F(t.runtime, 7, 1) + " min   TTS" + F(t.tts, 6, 1) + " min   CNS" + F(t.cns, 6, 1) + " %   OTU" +
                  F(t.otu, 6, 1));
  for (const plan::GasUse& g : t.gas) lines.push_back(" gas " + pad(g.mix.name(), kGasWidth) + I(std::lround(g.litres), 7) + " L");
  for (const plan::CylinderState& c : t.cylinders)
    lines.push_back(" cylinder " + pad(c.cylinder.mix.name(), kGasWidth) + F(c.cylinder.litres, 5, 1) + " L at" + I(std::lround(c.cylinder.bar), 4) +
                    " bar:" + I(std::lround(c.pressure_left), 5) + " bar left, reserve" + I(std::lround(c.reserve), 4) + " bar");
  for (const plan::Warning& w : dive.warnings) lines.push_back(" warning: " + w.text);
  return lines;
}

std::vector<std::string> plan_table_lines(const PlanResult& result) {
  std::vector<std::string> lines;
  if (!result.ok()) return {" no plan: " + result.status.text};
  for (std::size_t n = 0; n < result.dives.size(); ++n) {
    if (result.dives.size() > 1) {
      std::string head = " dive" + I(static_cast<long long>(n + 1), 2);
      if (n > 0) head += "   after a surface interval of" + F(result.dives[n].surface_before, 6, 0) + " min";
      lines.push_back(head);
    }
    for (std::string& l : plan_table_lines(result.dives[n])) lines.push_back(std::move(l));
  }
  return lines;
}

std::string plan_csv(const PlanResult& result) {
  std::string out = "dive,kind,depth_m,duration_min,runtime_min,gas,po2,end_m,ceiling_m\n";
  for (std::size_t n = 0; n < result.dives.size(); ++n)
    for (const Segment& s : result.dives[n].segments)
      out += std::to_string(n + 1) + "," + plan::kind_name(s.kind) + "," + num(s.depth, "") + "," + num(s.duration, "") + "," +
             num(s.runtime, "") + "," + csv_field(s.gas.name()) + "," + num(s.po2, "") + "," + num(s.end, "") + "," +
             num(s.ceiling, "") + "\n";
  return out;
}

std::string plan_json(const PlanResult& result) {
  std::string out = "{\"dives\": [";
  for (std::size_t n = 0; n < result.dives.size(); ++n) {
    const DivePlan& d = result.dives[n];
    out += n ? ",\n  {" : "\n  {";
    out += "\"segments\": [";
    for (std::size_t i = 0; i < d.segments.size(); ++i) {
      const Segment& s = d.segments[i];
      out += i ? ",\n    " : "\n    ";
      out += "{\"kind\": " + json_string(plan::kind_name(s.kind)) + ", \"depth_m\": " + num(s.depth) + ", \"duration_min\": " + num(s.duration) +
             ", \"runtime_min\": " + num(s.runtime) + ", \"gas\": " + json_string(s.gas.name()) + ", \"po2\": " + num(s.po2) +
             ", \"end_m\": " + num(s.end) + ", \"ceiling_m\": " + num(s.ceiling) + "}";
    }
    const plan::Totals& t = d.totals;
    out += "],\n   \"totals\": {\"runtime_min\": " + num(t.runtime) + ", \"tts_min\": " + num(t.tts) + ", \"cns_percent\": " + num(t.cns) +
           ", \"otu\": " + num(t.otu) + ", \"gas_litres\": {";
    for (std::size_t i = 0; i < t.gas.size(); ++i)
      out += (i ? ", " : "") + json_string(t.gas[i].mix.name()) + ": " + num(t.gas[i].litres);
    out += "}, \"cylinders\": [";
    for (std::size_t i = 0; i < t.cylinders.size(); ++i) {
      const plan::CylinderState& c = t.cylinders[i];
      out += (i ? ", " : "") + std::string("{\"gas\": ") + json_string(c.cylinder.mix.name()) + ", \"litres\": " + num(c.cylinder.litres) +
             ", \"fill_bar\": " + num(c.cylinder.bar) + ", \"used_litres\": " + num(c.used_litres) + ", \"pressure_left_bar\": " +
             num(c.pressure_left) + ", \"reserve_bar\": " + num(c.reserve) + ", \"below_reserve\": " + (c.below_reserve ? "true" : "false") + "}";
    }
    out += "]},\n   \"warnings\": [";
    for (std::size_t i = 0; i < d.warnings.size(); ++i) out += (i ? ", " : "") + json_string(d.warnings[i].text);
    out += "]}";
  }
  out += result.dives.empty() ? "]" : "\n]";
  if (!result.ok()) out += ", \"error\": " + json_string(result.status.text);
  return out + "}\n";
}

}  // namespace kelp
