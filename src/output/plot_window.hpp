// Showing a finished plot in a 640 x 480 window until Enter is typed in the
// text window or the window is closed, when a display is present and SDL2 is
// built in. Saving the PNG and the commands P, %P and HM are the app's.
#pragma once

#include <functional>
#include <string>

#include "base/console.hpp"
#include "output/cairo_graphics.hpp"

namespace kelp {

// The desktop video driver for the environment (getenv-like lookup): "x11"
// when $DISPLAY is set and not empty, else "wayland" when $WAYLAND_DISPLAY
// is, else nullptr (no display).
const char* video_driver(const std::function<const char*(const char*)>& env);
// True when there is a video driver for the environment.
bool display_present(const std::function<const char*(const char*)>& env);

// Opens a window titled `title` with the picture, on the video driver given,
// and returns when a line has been read from the console (EndOfInput
// propagates) or the window was closed. False, with nothing read, when no
// window can be made (no SDL2 in this build, no driver, or no connection to
// the display).
bool show_in_window(Console& con, const PlotImage& img, const std::string& title, const char* driver);

}  // namespace kelp
