// A dive plan as text: the runtime table in the program's fixed-column style
// with its totals and warnings lines, and the plan as CSV and as JSON. Pure
// formatting of plan::PlanResult; the files are written by the caller.
#pragma once

#include <string>
#include <vector>

#include "output/plan_settings.hpp"
#include "plan/plan.hpp"

namespace kelp {

// The runtime table of one dive: a heading line, one line per segment, the
// totals lines and one line per warning; every line begins with one blank.
std::vector<std::string> plan_table_lines(const plan::DivePlan& dive);
// All dives, with a "Dive n" line and the surface interval between them.
std::vector<std::string> plan_table_lines(const plan::PlanResult& result);

// CSV: the header lines of the plan as comments ("# ..."), one header line
// and one row per segment of every dive (the fields of the JSON segments plus
// the dive number and its surface interval), then the totals and warnings of
// each dive as comments. Lines end with "\n".
std::string plan_csv(const plan::PlanResult& result, const PlanSource& source = {});

// JSON: {"schema": 2, "settings": {...}, "dives": [{"surface_interval_min",
// "segments": [...], "totals": {...}, "warnings": [{"code", "text", ...}]}]},
// written with nlohmann-json, two spaces per level.
std::string plan_json(const plan::PlanResult& result, const PlanSource& source = {});

}  // namespace kelp
