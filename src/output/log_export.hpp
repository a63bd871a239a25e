// A replayed dive log as text: the summary table in the program's
// fixed-column style, the samples as CSV, and the whole analysis as JSON.
// Pure formatting of replay::DiveAnalysis; the caller writes it.
#pragma once

#include <string>
#include <vector>

#include "replay/replay.hpp"

namespace kelp {

// The name of what a sample breathes: the mix ("air", "EAN50", "18/45"), on
// the loop "CCR 1.3/" and the diluent.
std::string breathing_name(const plan::Mix& m, double setpoint);

// Per dive: date, maximum depth, duration, gases, the water and air
// pressure used, the time above the ceiling with each interval, the highest
// GF99 and when, the surface GF, CNS and OTU, desaturation and time to fly,
// and the risk estimators. Every line begins with one blank.
std::vector<std::string> log_table_lines(const std::vector<replay::DiveAnalysis>& dives, const replay::Settings& s);

// CSV: a header line and one row per sample of every dive:
// dive,time_min,depth_m,gas,ceiling_m,gf99_percent.
std::string log_csv(const std::vector<replay::DiveAnalysis>& dives);

// JSON: {"dives": [{"name", "datetime", "summary": {...}, "samples": [...]}]}.
std::string log_json(const std::vector<replay::DiveAnalysis>& dives, const replay::Settings& s);

}  // namespace kelp
