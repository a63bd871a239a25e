// Every schedule variant of the program from one dive state, each boiled
// down to the figures a diver compares: first stop, number of stops, deepest
// and longest stop, time to surface. Each variant runs on the state as it
// stands, as if its own command were typed next; nothing is left behind in
// the state (no FIRSTSTOP, AMIX or GFSTOP written). Settings that the
// commands ask for take these values: the stepped schedule a step of
// 0.01 min, the tunnel-work factors 1.1 each (the least accepted), the
// gradient factors GFLO/GFHI as set (1.0/1.0 when none were set).
#pragma once

#include <string>
#include <vector>

#include "prognosis/schedule.hpp"
#include "state/profile_state.hpp"

namespace kelp::prognosis {

struct ScheduleSummary {
  std::string name;     // short name of the variant, as on the command
  int first_stop = 0;   // depth of the first stop, m (as the schedule shows it)
  int stops = 0;        // number of stops
  int deepest = 0;      // deepest stop, m
  int longest_depth = 0;  // the stop with the longest time (the deepest of equals), m
  double longest = 0;   // its time, min
  double tts = 0;       // time to surface as the variant counts it, min
};

// The figures of one schedule; tts is the time to surface to report.
ScheduleSummary summarise(std::string name, const Schedule& sc, double tts);

// Time to surface the stepped schedule reports as rounded: the whole ascent
// minutes, the rounded stop times and 2 minutes.
double numerical_rounded_tts(const ProfileState& st, const Schedule& sc);

// Every variant in the order: standard, the five conservatism scenarios,
// gradient factors, PMRC, asymmetrical, OC (both passes), AD (both passes),
// TBM (both passes), the accelerated and tunnel-work schedules with
// gradient factors, VGM and the stepped schedule.
std::vector<ScheduleSummary> compare_variants(const ProfileState& st);

}  // namespace kelp::prognosis
