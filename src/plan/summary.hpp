// The figures a one-line comparison shows for a plan: its stops (a switch
// minute counts to the stop after it), the deepest and the longest stop, and
// the plan's TTS, in the shape of the schedule variants' summaries.
#pragma once

#include <string>

#include "plan/plan.hpp"
#include "prognosis/compare.hpp"

namespace kelp::plan {

prognosis::ScheduleSummary plan_summary(const DivePlan& dive, std::string name);

}  // namespace kelp::plan
