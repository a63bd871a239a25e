// The window module (kelp-window.so): shows a finished picture in a 640 x 480
// SDL2 window on the desktop video driver given. Loaded only when a plot is
// to be shown and a display is present.
#include <SDL.h>

#include "output/plot_canvas.hpp"

namespace kelp {

namespace {


// One SDL video session with its window; everything is released on the way
// out, also when the end of input propagates.
class SdlWindow : public PlotWindow {
 public:
  SdlWindow(const PlotImage& img, const char* title, const char* driver) {
    // Ctrl-C keeps its usual meaning while the window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window on the desktop only, never the console framebuffer. The
    // SDL_VIDEODRIVER variable still overrides this.
    if (driver == nullptr) return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_DEFAULT);
    // The picture is blitted as it is: the plain window framebuffer, without
    // setting up a GL renderer first (which alone can take a visible part of
    // a second).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, img.width,
                               img.height, SDL_WINDOW_SHOWN);
    picture_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(img.data), img.width, img.height,
                                                  32, img.stride, SDL_PIXELFORMAT_ARGB8888);
    if (picture_ != nullptr) SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
  }
  ~SdlWindow() override {
    if (picture_ != nullptr) SDL_FreeSurface(picture_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return window_ != nullptr && picture_ != nullptr; }

  void paint() override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    SDL_BlitSurface(picture_, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  }

  // Handles the pending events; false once the window was closed (or Enter
  // or Escape was pressed in it).
  bool pump() override {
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

}  // namespace kelp

// The entry point of the window module: the window, or nullptr when none can
// be made.
extern "C" __attribute__((visibility("default"))) kelp::PlotWindow* kelp_open_plot_window(
    const kelp::PlotImage& img, const char* title, const char* driver) {
  auto* w = new kelp::SdlWindow(img, title, driver);
  if (w->ok()) return w;
  delete w;
  return nullptr;
}
