#include "output/plot_window.hpp"

namespace kelp {

const char* video_driver(const std::function<const char*(const char*)>& env) {
  auto set = [&env](const char* name) {
    const char* v = env(name);
    return v != nullptr && *v != '\0';
  };
  // X11 (also through XWayland) when $DISPLAY is set, else Wayland.
  if (set("DISPLAY")) return "x11";
  if (set("WAYLAND_DISPLAY")) return "wayland";
  return nullptr;
}

bool display_present(const std::function<const char*(const char*)>& env) { return video_driver(env) != nullptr; }

}  // namespace kelp
