// Showing a finished plot: the PNG in <home>/PROT/ (PLOT.PNG, PERCENT.PNG,
// HEATMAP.PNG), then a 640 x 480 window until Enter is typed in the text
// window or the window is closed, when a display is present and SDL2 is built
// in; otherwise one line naming the PNG and the Enter wait. The commands P,
// %P and HM live here too: draw, show, leave graphics mode.
#pragma once

#include <string>

#include "app/session.hpp"
#include "output/cairo_graphics.hpp"

namespace kelp {

// True when $DISPLAY or $WAYLAND_DISPLAY is set and not empty (getenv-like lookup).
bool display_present(const char* (*env)(const char*));

// Opens a window titled `title` with the picture and returns when a line has
// been read from the console (EndOfInput propagates) or the window was closed.
// False, with nothing read, when no window can be made (no SDL2 in this
// build, or no connection to the display).
bool show_in_window(Console& con, const PlotImage& img, const std::string& title);

// Saves the picture as <home>/PROT/<file_name> and shows it until Enter.
void present_plot(Session& s, CairoGraphics& g, const std::string& file_name, const std::string& title);

void cmd_plot(Session& s);          // P: compartment plot
void cmd_percent_plot(Session& s);  // %P: percent plot
void cmd_heat_map(Session& s);      // HM: heat map

}  // namespace kelp
