// A dive plan as text: the runtime table in the program's fixed-column style
// with its totals and warnings lines, and the plan as CSV and as JSON. Pure
// formatting of plan::PlanResult; the files are written by the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/plan_settings.hpp"
#include "plan/plan.hpp"

namespace kelp {

// The runtime table of one dive: a heading line, one line per segment, the
// totals lines and one line per warning; every line begins with one blank.
// It is the table a diver copies onto a slate: a climb of at most a minute
// to a stop (3 m between stops) is not a line of its own but part of the
// stop's minutes, so that such a stop's minutes and run time are whole; a
// longer climb is an ascent line. The minutes of the lines add up to the run
// time: each line's minutes are its run time less that of the line before
// (a switch takes none). With `transitions` every segment has its line with
// its own duration, as in the CSV and JSON. Depths, END and ceiling in
// metres or feet, gas in litres or cubic feet, cylinders in bar or psi.
std::vector<std::string> plan_table_lines(const plan::DivePlan& dive, bool transitions = false,
                                          UnitSystem units = UnitSystem::Metric);
// The minutes the table shows for each segment of the dive without
// `transitions`: a stop's minutes from the end of the line before it (a
// climb of at most a minute to it included), a move's or a level's own time,
// 0 for a switch, and nothing for a climb counted in the stop after it.
std::vector<std::optional<double>> slate_minutes(const plan::DivePlan& dive);
// Whole minutes a diver writes on wet notes for a stop of `minutes` (as
// slate_minutes gives them): a part of a minute counts as a whole one, so
// that no stop reads shorter than planned, nor as 0.
double whole_stop_minutes(double minutes);
// The line that heads dive n (0-based) of a series: " dive 1", " dive 12".
std::string dive_heading(std::size_t n);

// All dives, with a "Dive n" line and the surface interval between them.
std::vector<std::string> plan_table_lines(const plan::PlanResult& result, bool transitions = false,
                                          UnitSystem units = UnitSystem::Metric);

// CSV: the header lines of the plan as comments ("# ..."), one header line
// and one row per segment of every dive (the fields of the JSON segments plus
// the dive number and its surface interval), then the totals and warnings of
// each dive as comments. Lines end with "\n". Depths in the source's units,
// named in the column names (depth_m or depth_ft).
std::string plan_csv(const plan::PlanResult& result, const PlanSource& source = {});

// JSON: {"schema": 3, "settings": {...}, "dives": [{"surface_interval_min",
// "segments": [...], "totals": {...}, "warnings": [{"code", "text", ...}]}]},
// written with nlohmann-json, two spaces per level; metric whatever the units
// shown (the settings name them).
std::string plan_json(const plan::PlanResult& result, const PlanSource& source = {});

}  // namespace kelp
