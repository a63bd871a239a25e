// The plot commands P (compartment plot), %P (percent plot) and HM (heat
// map): draw the picture of the tissue state, save it as a PNG in
// <home>/PROT/, name the file in the text window, show the picture in a
// window when a display is present, wait for Enter (or the window closing)
// and leave graphics mode. The canvas and the
// window come from the plot modules, loaded the first time a plot is drawn.
#pragma once

#include <string>

#include "app/session.hpp"
#include "output/plot_canvas.hpp"

namespace kelp {

// Saves the picture as <home>/PROT/<file_name> and shows it until Enter.
void present_plot(Session& s, PlotCanvas& g, const std::string& file_name, const std::string& title);

void cmd_plot(Session& s);          // P
void cmd_percent_plot(Session& s);  // %P
void cmd_heat_map(Session& s);      // HM

}  // namespace kelp
