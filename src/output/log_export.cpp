/*
 * Turns replayed dive analyses into three text forms: fixed-column table lines for the terminal, a
 * CSV of every sample and a JSON document of summaries, risk figures and samples. The helpers in
 * the unnamed namespace format single values: numbers through short_number, JSON strings with
 * escapes, surface intervals in minutes or days, gas lists and the GF pair. Each public function
 * walks the dives in order and builds its result by string concatenation. No function writes a
 * file or keeps state between calls. breathing_name is shared by the table-free CSV and JSON
 * sample columns.
 */
#include "output/log_export.hpp"

#include <cmath>
#include <cstdio>

#include "base/fixed_format.hpp"
#include "base/printable.hpp"
#include "output/text_fields.hpp"

namespace kelp {

namespace {

using replay::DiveAnalysis;

constexpr double kPercent = 100.0;

// A number for CSV and JSON: four decimals at most (short_number).
std::string num(double v, const char* none = "null") { return short_number(v, 4, none); }

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : valid_utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      // Casting through unsigned char first keeps a signed char from sign-extending, and %04x
      // always gives four hex digits.
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A surface interval as the dive's line shows it: minutes, or days once
// the minutes no longer fit (a logbook holds dives months and years apart).
std::string interval_text(double minutes) {
  // Below this bound, lround gives at most 99999, which still fits the six-wide field.
  constexpr double kMinutesShown = 99999.5;  // the widest I6 of minutes
  constexpr double kMinutesPerDay = 24 * 60;
  // fabs gives a negative interval the same treatment as a positive one. Example: 90.4 minutes
  // rounds to 90 and is shown in minutes, while 144000 minutes is shown by the snprintf below as "
  // 100 days".
  if (std::fabs(minutes) < kMinutesShown) return I(std::lround(minutes), 6) + " min";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%6.0f days", minutes / kMinutesPerDay);
  return buf;
}

std::string sample_gas(const replay::SampleResult& r) { return breathing_name(r.gas, r.setpoint); }

// The emptiness check puts ", " only between names, never before the first. A dive without gases
// gives "".
std::string gases_text(const DiveAnalysis& d) {
  std::string s;
  for (const plan::Mix& m : d.gases) s += (s.empty() ? "" : ", ") + m.name();
  return s;
}

// Rounds each fraction to a whole percent, e.g. gf_lo 0.3 and gf_hi 0.85 give "30/85".
std::string gf_text(const replay::Settings& s) {
  return std::to_string(std::lround(s.gf_lo * kPercent)) + "/" + std::to_string(std::lround(s.gf_hi * kPercent));
}

// One P(DCS) for the table: width 8, 5 decimals.
std::string p(double v) { return F(v, 8, 5); }

}  // namespace

// A positive setpoint marks a sample on the loop, e.g. setpoint 1.3 gives "CCR 1.3/" followed by
// the diluent's name. A zero or negative setpoint gives only the mix name.
std::string breathing_name(const plan::Mix& m, double setpoint) {
  if (setpoint > 0) return "CCR " + num(setpoint) + "/" + m.name();
  return m.name();
}

std::vector<std::string> log_table_lines(const std::vector<DiveAnalysis>& dives, const replay::Settings& s) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < dives.size(); ++n) {
    const DiveAnalysis& d = dives[n];
    // Blank line between two dives' blocks, never before the first block.
    if (n > 0) out.emplace_back();
    // The name and date come from the log file, so they pass through printable. The surface
    // interval is added only when it is known.
    out.push_back(" dive " + printable(d.name) + (d.datetime.empty() ? "" : "   " + printable(d.datetime)) +
                  (d.surface_interval ? "   after a surface interval of" + interval_text(*d.surface_interval) : ""));
    out.push_back(" max. depth" + F_or_wider(d.max_depth_m, 6, 1) + " m   duration" + F_or_wider(d.duration_min, 7, 1) + " min   gases: " + gases_text(d) +
                  (d.closed_circuit ? " (closed loop)" : ""));
    out.push_back(" water" + F_or_wider(d.water_density, 7, 1) + " kg/m3   air pressure" + F_or_wider(d.air_pressure, 7, 4) + " bar   GF " + gf_text(s));
    if (d.violations.empty()) {
      out.push_back(" ceiling at GF " + gf_text(s) + ": never above it");
    } else {
      out.push_back(" ceiling at GF " + gf_text(s) + ": above it for" + F_or_wider(d.time_above_ceiling_min, 6, 1) + " min in" +
                    I(static_cast<long long>(d.violations.size()), 3) + " interval(s)");
      // One line per interval spent above the ceiling, under the line with their total.
      for (const replay::CeilingViolation& v : d.violations)
        out.push_back("    from" + F_or_wider(v.start_min, 7, 1) + " to" + F_or_wider(v.end_min, 7, 1) + " min, worst" + F_or_wider(v.max_excess_m, 5, 1) + " m above");
    }
    out.push_back(" GF99 highest" + F_or_wider(d.max_gf99_percent, 6, 1) + " % at" + F_or_wider(d.max_gf99_at_min, 7, 1) + " min (compartment" +
                  I(d.max_gf99_compartment, 3) + ")");
    out.push_back(" surface GF" + F_or_wider(d.surface_gf_percent, 6, 1) + " % on leaving the water at" + F_or_wider(d.surfaced_at_min, 7, 1) + " min (compartment" + I(d.surface_gf_compartment, 3) + ")");
    out.push_back(" CNS" + F_or_wider(d.cns_percent, 6, 1) + " %   OTU" + F_or_wider(d.otu, 6, 1));
    out.push_back(" desaturation" + F_or_wider(d.desaturation_min, 8, 1) + " min   time to fly" + F_or_wider(d.time_to_fly_min, 8, 1) + " min");
    // Without a risk result, the estimator lines are skipped; continue moves on to the next dive.
    if (!d.risk) {
      out.push_back(" risk: no estimate (6 m and 5 min are the least)");
      continue;
    }
    const replay::RiskResult& r = *d.risk;
    out.push_back(" P(DCS) from the tensions:  EOD" + p(r.estimators.eod.central) + "  EOD2" + p(r.estimators.eod2.central) + "  OTF" +
                  p(r.estimators.otf.central) + "  VKT I" + p(r.estimators.vkt1) + "  VKT II" + p(r.estimators.vkt2));
    out.push_back(" P(DCS) as a square profile: I" + p(r.pdcs.m1) + "  II" + p(r.pdcs.m2) + "  III" + p(r.pdcs.m3.central) + "  IVa" +
                  p(r.pdcs.m4a.central) + "  IVb" + p(r.pdcs.m4b.central) + "  Va" + p(r.pdcs.m5a.central) + "  Vb" + p(r.pdcs.m5b.central) +
                  "  mean" + p(r.pdcs.stats.mean));
    // The box-profile line appears only when the risk result carries one.
    if (r.box)
      out.push_back(" P(DCS) box profile (air): NMRI" + p(r.box->nmri.central) + "  P-NO-STOP" + p(r.box->no_stop.central));
  }
  return out;
}

// All dives go into one table, and the dive column tells their rows apart. Missing values are
// written as empty fields (the "" passed to num) rather than the "null" used by JSON.
std::string log_csv(const std::vector<DiveAnalysis>& dives) {
  std::string out = "dive,time_min,depth_m,gas,ceiling_m,gf99_percent\n";
  for (const DiveAnalysis& d : dives)
    for (const replay::SampleResult& r : d.samples)
      out += csv_field(d.name) + "," + num(r.time_min, "") + "," + num(r.depth_m, "") + "," + csv_field(sample_gas(r)) + "," +
             num(r.ceiling_m, "") + "," + num(r.gf99_percent, "") + "\n";
  return out;
}

// Builds the JSON by hand. Every array element except the first is preceded by a comma, and a
// missing optional value (surface interval, risk, box profile) is written as null.
std::string log_json(const std::vector<DiveAnalysis>& dives, const replay::Settings& s) {
  std::string out = "{\"dives\": [";
  for (std::size_t n = 0; n < dives.size(); ++n) {
    const DiveAnalysis& d = dives[n];
    // The first dive gets no leading comma, so the array stays valid JSON.
    out += n ? ",\n  {" : "\n  {";
    out += "\"name\": " + json_string(d.name) + ", \"datetime\": " + json_string(d.datetime) + ",\n   \"summary\": {";
    out += "\"max_depth_m\": " + num(d.max_depth_m) + ", \"duration_min\": " + num(d.duration_min) + ", \"gases\": [";
    // The separator goes before every mix name except the first.
    for (std::size_t i = 0; i < d.gases.size(); ++i) out += (i ? ", " : "") + json_string(d.gases[i].name());
    out += "], \"closed_circuit\": " + std::string(d.closed_circuit ? "true" : "false") + ", \"water_kg_m3\": " + num(d.water_density) +
           ", \"air_pressure_bar\": " + num(d.air_pressure) + ", \"gf_lo_percent\": " + num(s.gf_lo * kPercent) +
           ", \"gf_hi_percent\": " + num(s.gf_hi * kPercent) +
           ", \"surface_interval_min\": " + (d.surface_interval ? num(*d.surface_interval) : "null") + ",\n    \"max_gf99_percent\": " +
           num(d.max_gf99_percent) + ", \"max_gf99_at_min\": " + num(d.max_gf99_at_min) + ", \"max_gf99_compartment\": " +
           std::to_string(d.max_gf99_compartment) + ", \"surface_gf_percent\": " + num(d.surface_gf_percent) +
           ", \"surface_gf_compartment\": " + std::to_string(d.surface_gf_compartment) + ", \"surfaced_at_min\": " + num(d.surfaced_at_min) + ", \"cns_percent\": " + num(d.cns_percent) +
           ", \"otu\": " + num(d.otu) + ", \"desaturation_min\": " + num(d.desaturation_min) + ", \"time_to_fly_min\": " +
           num(d.time_to_fly_min) + ",\n    \"time_above_ceiling_min\": " + num(d.time_above_ceiling_min) + ", \"ceiling_violations\": [";
    for (std::size_t i = 0; i < d.violations.size(); ++i) {
      const replay::CeilingViolation& v = d.violations[i];
      out += (i ? ", " : "") + std::string("{\"start_min\": ") + num(v.start_min) + ", \"end_min\": " + num(v.end_min) +
             ", \"max_excess_m\": " + num(v.max_excess_m) + "}";
    }
    // risk is a full object when the dive had an estimate, else the literal null.
    out += "],\n    \"risk\": ";
    if (d.risk) {
      const replay::RiskResult& r = *d.risk;
      out += "{\"eod\": " + num(r.estimators.eod.central) + ", \"eod2\": " + num(r.estimators.eod2.central) + ", \"otf\": " +
             num(r.estimators.otf.central) + ", \"vkt1\": " + num(r.estimators.vkt1) + ", \"vkt2\": " + num(r.estimators.vkt2) +
             ", \"square_profile\": {\"i\": " + num(r.pdcs.m1) + ", \"ii\": " + num(r.pdcs.m2) + ", \"iii\": " + num(r.pdcs.m3.central) +
             ", \"iva\": " + num(r.pdcs.m4a.central) + ", \"ivb\": " + num(r.pdcs.m4b.central) + ", \"va\": " + num(r.pdcs.m5a.central) +
             ", \"vb\": " + num(r.pdcs.m5b.central) + ", \"mean\": " + num(r.pdcs.stats.mean) + ", \"sdev\": " + num(r.pdcs.stats.sdev) +
             "}, \"box_profile\": ";
      // std::string("null") makes both arms of the conditional the same type.
      out += r.box ? "{\"nmri\": " + num(r.box->nmri.central) + ", \"no_stop\": " + num(r.box->no_stop.central) + "}" : std::string("null");
      out += "}";
    } else {
      out += "null";
    }
    out += "},\n   \"samples\": [";
    for (std::size_t i = 0; i < d.samples.size(); ++i) {
      const replay::SampleResult& r = d.samples[i];
      out += (i ? ",\n    " : "\n    ") + std::string("{\"time_min\": ") + num(r.time_min) + ", \"depth_m\": " + num(r.depth_m) +
             ", \"gas\": " + json_string(sample_gas(r)) + ", \"ceiling_m\": " + num(r.ceiling_m) + ", \"gf99_percent\": " +
             num(r.gf99_percent) + "}";
    }
    // An empty samples array closes on the same line, while a filled one closes on a new line.
    out += d.samples.empty() ? "]}" : "\n   ]}";
  }
  // An empty dives array gives {"dives": []} on one line.
  out += dives.empty() ? "]" : "\n]";
  return out + "}\n";
}

}  // namespace kelp
