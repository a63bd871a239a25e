// VPM: the VPM-B schedule from the live tensions and depth, with the crushing
// pressures of the dive walked so far; and the upkeep of that record by the
// dive steps. The live tensions are never changed.
#pragma once

#include "app/session.hpp"

namespace kelp {

// VPM: stops and TTS of the VPM-B schedule at conservatism +0.
void cmd_vpm(Session& s);
// Its usage, for "VPM ?" (lines ended by nullptr).
extern const char* const kVpmUsage[];

// Called by D after its input, before the compartments change: `from` is the
// depth before the step, `new_dive` whether the step started a dive.
void vpm_after_dive_input(Session& s, double from, bool new_dive);
// Called when a dive ends (E at the surface, CLR): the record starts afresh.
void vpm_dive_ended(Session& s);

}  // namespace kelp
