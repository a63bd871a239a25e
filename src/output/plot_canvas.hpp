// What the plot modules provide, loaded on first use so that a session that
// never plots maps no drawing or display library: a canvas (a Graphics on a
// 640 x 480 picture that can be saved as PNG), from kelp-plot.so, and a
// window that shows a finished picture, from kelp-window.so. Both sides are
// built by this project with the same compiler; the entry points are C names.
// The modules write no file themselves: they put the bytes into a sink, and
// the program writes the file whole or not at all (output/file_replace.hpp).
#pragma once

#include <string>

#include "output/file_replace.hpp"
#include "output/graphics.hpp"
#include "output/slate_page.hpp"

namespace kelp {

// Pixels of a finished picture: 32-bit words 0xAARRGGBB in native byte order,
// `stride` bytes per row.
struct PlotImage {
  const unsigned char* data;
  int width, height, stride;
};

class PlotCanvas : public Graphics {
 public:
  // Puts the picture as PNG into the sink; false with the reason when it failed.
  virtual bool write_png(ByteSink& sink, std::string& why) = 0;
  // The pixels as they stand (valid while the canvas lives and is not drawn on).
  virtual PlotImage image() = 0;
};

// A window that shows one picture; closed when destroyed.
class PlotWindow {
 public:
  virtual ~PlotWindow() = default;
  // Draws the picture into the window.
  virtual void paint() = 0;
  // Handles the pending window events; false once the window was closed or
  // Enter or Escape was pressed in it.
  virtual bool pump() = 0;
};

// Entry points of the modules and their symbol names. The window module
// returns nullptr when no window can be made (no video driver, no
// connection to the display).
using NewPlotCanvasFn = PlotCanvas* (*)();
using OpenPlotWindowFn = PlotWindow* (*)(const PlotImage& img, const char* title, const char* driver);
inline constexpr const char* kNewPlotCanvasSymbol = "kelp_new_plot_canvas";
inline constexpr const char* kOpenPlotWindowSymbol = "kelp_open_plot_window";
// The plot module also paints a slate as a PDF or PNG into the sink; false
// with the reason in `why` when it could not.
using WriteSlateFn = bool (*)(const SlateDocument& doc, SlateFormat format, ByteSink& sink, std::string* why);
inline constexpr const char* kWriteSlateSymbol = "kelp_write_slate";
// File names of the modules.
inline constexpr const char* kPlotModuleName = "kelp-plot.so";
inline constexpr const char* kWindowModuleName = "kelp-window.so";

}  // namespace kelp
