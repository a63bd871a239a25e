// VPM-B beside the live dive: the diver and environment of the profile
// state, the crushing record kept while the dive is walked step by step, and
// the schedule from where the diver is. Reads the profile state, never
// changes it; the record lives beside it, not in it.
#pragma once

#include <vector>

#include "dive/gas.hpp"
#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::vpmb {

// Settings with the radii of conservatism level +0..+4, other values default.
Settings with_conservatism(int level);

// Surface pressure and bar per metre of the profile state.
Environment environment_of(const ProfileState& st);

// The live tensions (bar) in model units, radii of the settings.
Diver diver_of(const ProfileState& st, const Settings& s);

// A dive step D to st.DEPTH from depth `from`, while st still holds the
// tensions from before the step: a deeper D is an instant descent whose
// crushing pressure the record keeps. A new dive clears the record first.
void record_dive_step(Walk& record, const ProfileState& st, double from, bool new_dive, const Settings& s);

// The schedule from the live state: current depth, DIVETIME as the dive's
// run time, the breathing mix, ascent rate AR, 3 m stops and last stop LS.
// With gases (the travel and deco gases with their switch depths) the diver
// breathes, from the start of the ascent and at every switch depth on the
// way up, the richest of them whose switch depth is reached (dive::best_gas),
// else the breathing mix.
Schedule live_schedule(const ProfileState& st, const Walk& record, const Settings& s,
                       const std::vector<dive::GasAt>& gases = {});

}  // namespace kelp::vpmb
