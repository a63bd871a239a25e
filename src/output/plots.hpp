// The pictures of the tissue state: the compartment plot (P: N2, He and total
// tension bars with the tolerated ambient pressures, against the inspired
// pressures), the percent plot (%P: N2 tension in percent of the tolerated N2
// tension) and the heat map (HM: the same for the total inert-gas tension).
// Drawn through Graphics from the ProfileState, which they only read.
#pragma once

#include "state/profile_state.hpp"
#include "output/graphics.hpp"

namespace kelp {

// Each draws from entering graphics mode to the last stroke; the caller then
// shows the picture, waits for Enter and leaves graphics mode.
void draw_compartment_plot(Graphics& g, const ProfileState& st);
void draw_percent_plot(Graphics& g, const ProfileState& st);
void draw_heat_map(Graphics& g, const ProfileState& st);

// A tension in percent of the tension tolerated at ambient pressure pamb
// with coefficients a, b: p / (pamb / b + a) * 100.
double saturation_percent(double p, double pamb, double a, double b);

// Colour of a saturation bar: green below 50 % (and for a value that is not
// a number), yellow from 50 %, dark red from 70 %.
int saturation_colour(double percent);

}  // namespace kelp
