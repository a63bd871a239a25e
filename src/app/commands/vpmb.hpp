// VPM: the VPM-B schedule from the live tensions and depth, with the crushing
// pressures of the dive walked so far; and the upkeep of that record by the
// dive steps. The live tensions are never changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "dive/gas.hpp"
#include "plan/plan.hpp"
#include "prognosis/compare.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp {

// VPM: stops and TTS of the VPM-B schedule at conservatism +0.
void cmd_vpm(Session& s);
// Its usage, for "VPM ?" (lines ended by nullptr).
extern const char* const kVpmUsage[];

// The travel and deco gases of GAS with their switch depths, as the live
// plans breathe them on the way up.
std::vector<dive::GasAt> live_ascent_gases(const Session& s);
// The schedule VPM prints: conservatism +0 from the live state, on the mix of
// M and the gases of GAS. CMP's VPM-B row is made from the same schedule.
vpmb::Schedule live_vpm_schedule(const Session& s);
// Its figures for CMP: stops with the deco times VPM prints, and its TTS.
prognosis::ScheduleSummary vpm_summary(const vpmb::Schedule& sc, std::string name);
// Why the live schedule was refused, with the last stop (LS) that helps:
// what VPM and CMP print after "no schedule" or "not planned".
std::string live_vpm_refusal(const Session& s, const vpmb::Schedule& sc);

// After a VPM-B schedule refused at the prompt, the last stop (LS) that lets
// it be made: "; a last stop of 6 m works (LS)" for the first whole metre
// LS takes, from the stop that never clears up, for which `plans` succeeds;
// empty when the refusal is not the last stop's or no last stop helps.
std::string last_stop_advice(const plan::VpmRefusal& r, const std::function<bool(double last_stop)>& plans);

// Called by D after its input, before the compartments change: `from` is the
// depth before the step, `new_dive` whether the step started a dive.
void vpm_after_dive_input(Session& s, double from, bool new_dive);
// Called when a dive ends (E at the surface, CLR): the record starts afresh.
void vpm_dive_ended(Session& s);

}  // namespace kelp
