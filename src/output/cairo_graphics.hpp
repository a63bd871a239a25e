// The graphics mode painted with cairo on a 640 x 480 image in the palette:
// no antialiasing, so every pixel holds a palette colour exactly. Window text
// is set cell by cell on the 7 x 16 grid in a monospaced font; graphics text
// uses a bold serif. The image can be written as PNG and handed to a viewer.
// Built into the plot module (kelp-plot.so), which links cairo.
#pragma once

#include <string>
#include <string_view>

#include "output/plot_canvas.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace kelp {

// cairo's write callback of the module's files (closure: a ByteSink): the
// bytes go to the sink, and a sink that failed (a full disk, a stop request)
// makes cairo stop with a write error. Returns a cairo_status_t.
int write_to_sink(void* closure, const unsigned char* data, unsigned int length);

class CairoGraphics : public PlotCanvas {
 public:
  CairoGraphics();
  ~CairoGraphics() override;
  CairoGraphics(const CairoGraphics&) = delete;
  CairoGraphics& operator=(const CairoGraphics&) = delete;

  void enter_graphics() override;
  void leave_graphics() override;
  void clear() override;
  void select_font() override;
  void text_colour(int index) override;
  void text_position(int row, int column) override;
  void text(std::string_view s) override;
  void window(double x1, double y1, double x2, double y2) override;
  void colour(int index) override;
  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void fill_rect(double x1, double y1, double x2, double y2) override;
  void graphics_text(std::string_view s) override;

  bool write_png(ByteSink& sink, std::string& why) override;
  PlotImage image() override;

 private:
  struct Pixel {
    double x, y;
  };
  // Pixel centre nearest to a window point; false for a point that is not a
  // number (nothing is drawn then).
  bool to_pixel(double x, double y, Pixel& p) const;
  void set_source(int index);

  cairo_surface_t* surface_;
  cairo_t* cr_;
  cairo_font_face_t* grid_font_;
  cairo_font_face_t* serif_font_;
  bool font_selected_ = false;

  int text_colour_ = kWhite;
  int colour_ = kWhite;
  int row_ = 1, column_ = 1;
  // Window box: x from x_left_ to x_right_, y from y_bottom_ to y_top_.
  double x_left_ = 0, x_right_ = kPlotWidth - 1;
  double y_bottom_ = kPlotHeight - 1, y_top_ = 0;
  double cur_x_ = 0, cur_y_ = 0;
};

}  // namespace kelp
