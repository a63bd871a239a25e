// How a plan was made, for the reader of the plan: the header lines above the
// runtime table (and on the picture), the `settings` object of the JSON file
// and the comment lines of the CSV file. Everything the engine needs to make
// the same plan again is in the settings object: the levels, the gases, the
// model and its factors, the rates and the stops, the water and the air, the
// starting tissues and the gas use. Pure formatting; prints nothing.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/plan_units.hpp"
#include "plan/plan.hpp"

namespace kelp {

// What the plan result does not hold: who made it and from what.
struct PlanSource {
  std::string program;  // "kelp 3.11.0-af0fef9"; empty: not named
  // The compartments the first dive started with: "rested", "start-up" (as
  // at program start) or "the dive so far" (a plan that continues the live
  // dive); empty: not named.
  std::string tissues;
  // The levels as given; empty for a plan that continues the live dive.
  std::vector<plan::DiveLevels> dives;
  // The units the header, the table and the CSV show (the JSON stays metric
  // and records them in its settings).
  UnitSystem units = UnitSystem::Metric;
};

// The JSON files keep the order of the fields as documented.
using PlanJson = nlohmann::ordered_json;

// Version of the layout of the plan's JSON file.
inline constexpr int kPlanJsonSchema = 3;

// The name of a water density: "salt", "fresh", "EN 13319", or empty.
std::string water_name(double density);

// The facts of the plan as short lines, each beginning with one blank:
// program, model, gases, rates, stops, water and air, tissues, SAC, surface
// intervals.
std::vector<std::string> plan_header_lines(const plan::PlanResult& result, const PlanSource& source = {});

// How a plan is made, in the session's short lines before PLAN's table and
// above CMP's rows (metric): "Buehlmann ZH-L16, GF 30/85" or "VPM-B,
// conservatism +2"; "ascent 9 m/min, stops every 3 m, last stop 3 m";
// "gases: 18/45 (bottom), EAN50 from 21 m, O2 from 6 m". The facts are
// written by the same pieces as the header lines.
std::string plan_model_text(const plan::PlanSettings& s);
std::string plan_ascent_text(const plan::PlanSettings& s);
std::string plan_gases_text(const plan::PlanSettings& s, const std::vector<plan::Gas>& gases);

// The header lines as the picture shows them: the same lines, those that fit
// side by side joined on one row of at most `width` characters, at most
// `max_rows` rows (a longer line cut at the width).
std::vector<std::string> plan_header_rows(const plan::PlanResult& result, const PlanSource& source, std::size_t width,
                                          std::size_t max_rows);

// The `settings` object of the JSON file: every number as the plan used it
// (metric, whatever the units shown), whole numbers as integers; "units"
// says what the plan was shown in, and a level's own gas is under "gas".
PlanJson plan_settings_json(const plan::PlanResult& result, const PlanSource& source);

}  // namespace kelp
