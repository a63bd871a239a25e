// The dive plan commands: GAS (the gases PLAN and CMP switch to: list, add,
// remove), PLAN (the ascent from the live dive, or a new dive from levels,
// as a runtime table with totals and warnings, PROT/PLAN.CSV, PROT/PLAN.JSON
// and the profile picture PROT/PROFILE.PNG) and CMP (every schedule variant
// from the live state, one line each, and the multi-gas plan). The numbers
// come from plan/ and prognosis/; these routines ask, call and print.
#pragma once

#include <string>
#include <vector>

#include "app/session.hpp"
#include "plan/plan.hpp"

namespace kelp {

void cmd_gas(Session& s);      // GAS
void cmd_plan(Session& s);     // PLAN
void cmd_compare(Session& s);  // CMP

// The usage texts: PLAN's for "?" at its question and "PLAN ?", GAS's for
// "?" at its question and "GAS ?", CMP's for "CMP ?". Ended by nullptr.
extern const char* const kPlanDialogueUsage[];
extern const char* const kGasUsage[];
extern const char* const kCompareUsage[];

// The plan input PLAN and CMP build from the session: the GAS gases with the
// breathing mix as bottom gas (continuing the live dive) or with the GAS
// bottom gas, else the breathing mix (a new dive); the settings of the state.
plan::PlanInput live_plan_input(const Session& s);
plan::PlanInput new_dive_input(const Session& s, std::vector<plan::Level> levels, double descent_rate);

}  // namespace kelp
