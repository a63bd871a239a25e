#include "output/plot_window.hpp"

#include "output/plots.hpp"

#include <cstdlib>

#ifdef KELP_HAVE_SDL2
#include <SDL.h>
#endif

namespace kelp {

bool display_present(const char* (*env)(const char*)) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = env(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

#ifdef KELP_HAVE_SDL2

namespace {

// One SDL video session with its window; everything is released on the way
// out, also when the end of input propagates.
class SdlWindow {
 public:
  SdlWindow(const PlotImage& img, const std::string& title) {
    // Ctrl-C keeps its usual meaning while the window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window on the desktop only, never the console framebuffer: X11 (also
    // through XWayland) when $DISPLAY is set, else Wayland. The SDL_VIDEODRIVER
    // variable still overrides this.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = x11 != nullptr && *x11 != '\0'           ? "x11"
                         : wayland != nullptr && *wayland != '\0' ? "wayland"
                                                                 : nullptr;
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

bool show_in_window(Console& con, const PlotImage& img, const std::string& title) {
  SdlWindow w(img, title);
  if (!w.ok()) return false;
  w.paint();
  if (con.wait_for_input([&w] { return w.pump(); })) con.wait_enter();
  return true;
}

#else

bool show_in_window(Console&, const PlotImage&, const std::string&) { return false; }

#endif

void present_plot(Session& s, CairoGraphics& g, const std::string& file_name, const std::string& title) {
  const std::filesystem::path path = s.prot_dir() / file_name;
  const bool saved = g.save_png(path);
  if (!saved) s.warn("kelp: cannot write " + path.string());
  if (s.plot_window && show_in_window(s.con, g.image(), title)) return;
  s.con.line((saved ? " plot saved as " : " plot NOT saved, cannot write ") + path.string() +
             ", continue with: ENTER");
  s.con.wait_enter();
}

namespace {

void run_plot(Session& s, void (*draw)(Graphics&, const ProfileState&), const std::string& file_name,
              const std::string& title) {
  CairoGraphics g;
  draw(g, s.st);
  present_plot(s, g, file_name, title);
  g.leave_graphics();
}

}  // namespace

void cmd_plot(Session& s) { run_plot(s, draw_compartment_plot, "PLOT.PNG", "KELP compartment plot"); }
void cmd_percent_plot(Session& s) { run_plot(s, draw_percent_plot, "PERCENT.PNG", "KELP percent plot"); }
void cmd_heat_map(Session& s) { run_plot(s, draw_heat_map, "HEATMAP.PNG", "KELP heat map"); }

}  // namespace kelp
