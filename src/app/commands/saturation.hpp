// Command SAT: the MT 92, NORMAM-15 and U.S. Navy 1991 and 2018 saturation
// schedules from the storage depth, and the U.S. Navy excursion dialogue.
// Only the excursion changes the state: RHO, TEMPW and, when accepted,
// MAXDEPTH. The hours come from procedures/saturation.hpp.
#pragma once

#include "app/session.hpp"

namespace kelp {

// The printed procedures, each with its three-line title block.
void print_mt92(Console& c, double depth);
void print_normam15(Console& c, double depth);
void print_usn1991(Console& c, double depth);
void print_usn2018(Console& c, double depth, double ftperm);
// The excursion dialogue: limits, one upward excursion, the new storage depth
// and its complete schedule.
void run_excursion(Session& s);

// SAT: MT 92 and NORMAM-15, Enter, U.S. Navy 1991 with the one-foot stop
// times, Enter, U.S. Navy 2018 complete schedule, excursion.
void cmd_sat(Session& s);

}  // namespace kelp
