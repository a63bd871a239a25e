// Numbers and texts as the CSV and JSON files and the plan header write them:
// short decimals (trailing zeros dropped) and CSV fields quoted where needed.
// Shared by the plan and the recorded-dive exports.
#pragma once

#include <string>

namespace kelp {

// v with at most `decimals` places, trailing zeros and a bare point dropped,
// "-0" written "0"; `none` when v is not a real number (JSON's null, an empty
// CSV field), never a 0 that reads as a real figure.
std::string short_number(double v, int decimals = 4, const char* none = "null");

// Fw.d when the value fits its w columns; else the value in full with d
// decimals after one blank: a wider column instead of asterisks, for the
// tables whose figures have no fixed layout to keep (an extreme recorded
// dive's oxygen clock). Not finite: w asterisks, as Fw.d.
std::string F_or_wider(double v, int w, int d);

// A CSV field: as it is, or in double quotes (quotes doubled) when it holds a
// comma, a quote or a line end.
std::string csv_field(const std::string& s);

}  // namespace kelp
