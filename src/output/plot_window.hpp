// Whether plots can be shown in a window: the desktop video driver for the
// environment. The window itself comes from the window module
// (plot_modules.hpp).
#pragma once

#include <functional>

namespace kelp {

// The desktop video driver for the environment (getenv-like lookup): "x11"
// when $DISPLAY is set and not empty, else "wayland" when $WAYLAND_DISPLAY
// is, else nullptr (no display).
const char* video_driver(const std::function<const char*(const char*)>& env);
// True when there is a video driver for the environment.
bool display_present(const std::function<const char*(const char*)>& env);

}  // namespace kelp
