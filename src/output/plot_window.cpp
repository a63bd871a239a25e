#include "output/plot_window.hpp"


#ifdef KELP_HAVE_SDL2
#include <SDL.h>
#endif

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

#ifdef KELP_HAVE_SDL2

namespace {

// One SDL video session with its window; everything is released on the way
// out, also when the end of input propagates.
class SdlWindow {
 public:
  SdlWindow(const PlotImage& img, const std::string& title, const char* driver) {
    // Ctrl-C keeps its usual meaning while the window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window on the desktop only, never the console framebuffer. The
    // SDL_VIDEODRIVER variable still overrides this.
    if (driver == nullptr) return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, img.width,
                               img.height, SDL_WINDOW_SHOWN);
    picture_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(img.data), img.width, img.height,
                                                  32, img.stride, SDL_PIXELFORMAT_ARGB8888);
    if (picture_ != nullptr) SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
  }
  ~SdlWindow() {
    if (picture_ != nullptr) SDL_FreeSurface(picture_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return window_ != nullptr && picture_ != nullptr; }

  void paint() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    SDL_BlitSurface(picture_, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  }

  // Handles the pending events; false once the window was closed (or Enter
  // or Escape was pressed in it).
  bool pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) return false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                                    e.key.keysym.sym == SDLK_ESCAPE))
        return false;
      if (e.type == SDL_WINDOWEVENT) paint();
    }
    return true;
  }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* picture_ = nullptr;
};

}  // namespace

bool show_in_window(Console& con, const PlotImage& img, const std::string& title, const char* driver) {
  SdlWindow w(img, title, driver);
  if (!w.ok()) return false;
  w.paint();
  if (con.wait_for_input([&w] { return w.pump(); })) con.wait_enter();
  return true;
}

#else

bool show_in_window(Console&, const PlotImage&, const std::string&, const char*) { return false; }

#endif

}  // namespace kelp
