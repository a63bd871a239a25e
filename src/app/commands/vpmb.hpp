// VPM: the VPM-B schedule from the live tensions and depth, with the crushing
// pressures of the dive walked so far; and the upkeep of that record by the
// dive steps. The live tensions are never changed.
#pragma once

#include <string>
#include <vector>

#include "app/session.hpp"
#include "dive/gas.hpp"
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

// Called by D after its input, before the compartments change: `from` is the
// depth before the step, `new_dive` whether the step started a dive.
void vpm_after_dive_input(Session& s, double from, bool new_dive);
// Called when a dive ends (E at the surface, CLR): the record starts afresh.
void vpm_dive_ended(Session& s);

}  // namespace kelp
