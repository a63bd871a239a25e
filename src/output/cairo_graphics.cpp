/*
 * Draws plots on an in-memory ARGB cairo image of kPlotWidth by kPlotHeight pixels, using a
 * 16-entry palette and no antialiasing. Drawing calls take window coordinates set by window();
 * to_pixel maps them onto pixels, and line_to and graphics_text advance a current point in those
 * units. text() instead writes on a grid of character cells addressed by row and column.
 * enter_graphics resets colours, cell position, window and current point, and leave_graphics drops
 * the serif font choice. The result leaves as a PNG through a ByteSink or as raw pixels from
 * image().
 */
#include "output/cairo_graphics.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kelp {

namespace {

// Window text: a monospaced face set into the 7 x 16 cells, baseline 12 px
// below the top of its cell.
constexpr const char* kGridFamily = "DejaVu Sans Mono";
constexpr double kGridFontPx = 12.0;
constexpr double kGridBaselinePx = 12.0;
// Graphics text: bold Times-like serif; fontconfig substitutes silently.
constexpr const char* kSerifFamily = "Liberation Serif";
constexpr double kSerifFontPx = 13.0;
// Pixel coordinates are held within this range, so that a huge or infinite
// window coordinate is clipped like any other point outside the surface.
constexpr double kPixelLimit = 1e5;

// Clamping first turns an infinite coordinate into ±1e5. floor(v + 0.5) then rounds to the nearest
// pixel, halves upward: 3.5 gives 4 and -3.5 gives -3. A NaN passes through unchanged.
double pixel_centre(double v) { return std::floor(std::clamp(v, -kPixelLimit, kPixelLimit) + 0.5); }

}  // namespace

// Cairo's write callback: a sink that refuses the bytes becomes CAIRO_STATUS_WRITE_ERROR, which
// write_png then reports.
int write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<ByteSink*>(closure)->put(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The context is created from surface_, so surface_ must be declared before cr_ for the
// initialisers to run in this order.
CairoGraphics::CairoGraphics()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPlotWidth, kPlotHeight)),
      cr_(cairo_create(surface_)),
      grid_font_(cairo_toy_font_face_create(kGridFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL)),
      serif_font_(cairo_toy_font_face_create(kSerifFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD)) {
  // A 16-colour surface: shapes and glyphs without antialiasing.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_set_font_options(cr_, fo);
  cairo_font_options_destroy(fo);
  cairo_set_line_width(cr_, 1.0);
  // Square caps extend each stroke half a pixel past both ends; together with the +0.5 offsets in
  // line_to, a line fully covers its two end pixels.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  clear();
}

// Destroyed in reverse order of creation: the fonts, then the context, then the surface it draws
// on.
CairoGraphics::~CairoGraphics() {
  cairo_font_face_destroy(serif_font_);
  cairo_font_face_destroy(grid_font_);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void CairoGraphics::enter_graphics() {
  text_colour_ = colour_ = kWhite;
  row_ = column_ = 1;
  x_left_ = 0;
  x_right_ = kPlotWidth - 1;
  y_bottom_ = kPlotHeight - 1;
  y_top_ = 0;
  cur_x_ = cur_y_ = 0;
}

void CairoGraphics::leave_graphics() { font_selected_ = false; }

void CairoGraphics::set_source(int index) {
  // index & 15 keeps any index inside the 16 palette entries: 17 picks entry 1 and -1 picks entry
  // 15.
  const Rgb c = kPalette[static_cast<std::size_t>(index & 15)];
  cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void CairoGraphics::clear() {
  set_source(kBlack);
  cairo_paint(cr_);
}

void CairoGraphics::select_font() { font_selected_ = true; }

void CairoGraphics::text_colour(int index) { text_colour_ = index; }

void CairoGraphics::text_position(int row, int column) {
  row_ = row;
  column_ = column;
}

void CairoGraphics::text(std::string_view s) {
  set_source(text_colour_);
  cairo_set_font_face(cr_, grid_font_);
  cairo_set_font_size(cr_, kGridFontPx);
  // Rows and columns are one-based. Character k is drawn column_ - 1 + k cells from the left edge,
  // one glyph at a time, so each sits in its own cell whatever the font's advance.
  const double top = (row_ - 1) * kCellHeight;
  char glyph[2] = {0, 0};
  for (std::size_t k = 0; k < s.size(); ++k) {
    // A space draws nothing but still takes its cell, because the column advances by the whole
    // length.
    if (s[k] == ' ') continue;
    glyph[0] = s[k];
    cairo_move_to(cr_, (column_ - 1 + static_cast<int>(k)) * kCellWidth, top + kGridBaselinePx);
    cairo_show_text(cr_, glyph);
  }
  // Clears the current point that cairo_show_text leaves behind.
  cairo_new_path(cr_);
  column_ += static_cast<int>(s.size());
}

void CairoGraphics::window(double x1, double y1, double x2, double y2) {
  x_left_ = x1;
  x_right_ = x2;
  // y1 and y2 may come in either order. x is taken as given, so x2 < x1 mirrors the plot
  // horizontally.
  y_bottom_ = std::min(y1, y2);
  y_top_ = std::max(y1, y2);
}

void CairoGraphics::colour(int index) { colour_ = index; }

bool CairoGraphics::to_pixel(double x, double y, Pixel& p) const {
  if (std::isnan(x) || std::isnan(y)) return false;
  // x_left_ lands on pixel 0 and x_right_ on kPlotWidth - 1; y_top_ lands on row 0 and y_bottom_
  // on the last row, so y grows upward. In a zero-width window a point off the edge maps to
  // infinity, which is clamped, and a point on the edge maps to NaN (0/0).
  p.x = pixel_centre((x - x_left_) * (kPlotWidth - 1) / (x_right_ - x_left_));
  p.y = pixel_centre((y_top_ - y) * (kPlotHeight - 1) / (y_top_ - y_bottom_));
  // The NaN check catches the 0/0 case, and such a point is not drawn.
  return !std::isnan(p.x) && !std::isnan(p.y);
}

void CairoGraphics::move_to(double x, double y) {
  cur_x_ = x;
  cur_y_ = y;
}

void CairoGraphics::line_to(double x, double y) {
  // If either end cannot be mapped nothing is stroked, but the current point still moves to (x,
  // y).
  Pixel a{}, b{};
  if (to_pixel(cur_x_, cur_y_, a) && to_pixel(x, y, b)) {
    set_source(colour_);
    // Through the pixel centres; square caps take in both end pixels.
    cairo_move_to(cr_, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr_, b.x + 0.5, b.y + 0.5);
    cairo_stroke(cr_);
  }
  cur_x_ = x;
  cur_y_ = y;
}

void CairoGraphics::fill_rect(double x1, double y1, double x2, double y2) {
  Pixel a{}, b{};
  if (!to_pixel(x1, y1, a) || !to_pixel(x2, y2, b)) return;
  set_source(colour_);
  // Both corner pixels belong to the box.
  cairo_rectangle(cr_, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1,
                  std::abs(b.y - a.y) + 1);
  cairo_fill(cr_);
}

void CairoGraphics::graphics_text(std::string_view s) {
  const std::string t(s);
  cairo_set_font_face(cr_, font_selected_ ? serif_font_ : grid_font_);
  cairo_set_font_size(cr_, font_selected_ ? kSerifFontPx : kGridFontPx);
  cairo_text_extents_t te;
  // The extents are measured before the point is mapped, so the current point advances by the
  // text's width even when nothing is drawn.
  cairo_text_extents(cr_, t.c_str(), &te);
  Pixel p{};
  if (to_pixel(cur_x_, cur_y_, p)) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    set_source(colour_);
    // The current point marks the top of the text, and the baseline goes one rounded font ascent
    // below it.
    cairo_move_to(cr_, p.x, p.y + std::round(fe.ascent));
    cairo_show_text(cr_, t.c_str());
    cairo_new_path(cr_);
  }
  // The pixel advance is converted back into window x units by inverting to_pixel's horizontal
  // scale.
  cur_x_ += te.x_advance * (x_right_ - x_left_) / (kPlotWidth - 1);
}

bool CairoGraphics::write_png(ByteSink& sink, std::string& why) {
  cairo_surface_flush(surface_);
  const cairo_status_t st = cairo_surface_write_to_png_stream(
      surface_, [](void* c, const unsigned char* d, unsigned int n) { return static_cast<cairo_status_t>(write_to_sink(c, d, n)); },
      &sink);
  if (st != CAIRO_STATUS_SUCCESS) why = cairo_status_to_string(st);
  return st == CAIRO_STATUS_SUCCESS;
}

// The pixel pointer refers to memory of the surface this object owns, so it must not be used after
// the object is destroyed.
PlotImage CairoGraphics::image() {
  cairo_surface_flush(surface_);
  return {cairo_image_surface_get_data(surface_), kPlotWidth, kPlotHeight,
          cairo_image_surface_get_stride(surface_)};
}

}  // namespace kelp

// The entry point of the plot module.
extern "C" __attribute__((visibility("default"))) kelp::PlotCanvas* kelp_new_plot_canvas() {
  // The canvas is allocated with new, and the caller owns it.
  return new kelp::CairoGraphics();
}
