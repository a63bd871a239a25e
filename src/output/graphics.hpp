// The graphics mode of the text window, as the plots see it: a 640 x 480
// surface in a 16-colour palette, text on a character grid of 7 x 16 pixels
// (rows and columns from 1, top left), window coordinates with y upwards for
// lines, filled rectangles and graphics text. The plots draw only through this
// interface; CairoGraphics paints, RecordingGraphics records for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelp {

// The drawing surface, pixels.
inline constexpr int kPlotWidth = 640;
inline constexpr int kPlotHeight = 480;
// One character cell of window text, pixels (91 columns x 30 rows).
inline constexpr int kCellWidth = 7;
inline constexpr int kCellHeight = 16;

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16-colour palette, by index.
inline constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},   {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0}, {128, 128, 128},
    {192, 192, 192}, {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255},
}};

// Palette indices the plots use.
inline constexpr int kBlack = 0;
inline constexpr int kDarkBlue = 1;
inline constexpr int kDarkGreen = 2;
inline constexpr int kDarkCyan = 3;
inline constexpr int kDarkRed = 4;
inline constexpr int kDarkMagenta = 5;
inline constexpr int kBlue = 9;
inline constexpr int kGreen = 10;
inline constexpr int kCyan = 11;
inline constexpr int kRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

class Graphics {
 public:
  virtual ~Graphics() = default;

  // Switches the window to the 640 x 480 drawing surface / back to text (and
  // frees the font).
  virtual void enter_graphics() = 0;
  virtual void leave_graphics() = 0;
  // Fills the whole surface with colour 0.
  virtual void clear() = 0;
  // Selects the font of graphics text: a bold Times-like serif, 13 px.
  virtual void select_font() = 0;

  // Window text: colour of later text, position of the text cursor (row,
  // column from 1), and text written at the cursor (the cursor advances).
  virtual void text_colour(int index) = 0;
  virtual void text_position(int row, int column) = 0;
  virtual void text(std::string_view s) = 0;

  // Window coordinates: the whole surface maps linearly onto the box, y grows
  // upwards; the two y bounds may come in either order.
  virtual void window(double x1, double y1, double x2, double y2) = 0;
  // Colour of later lines, rectangles and graphics text.
  virtual void colour(int index) = 0;
  virtual void move_to(double x, double y) = 0;
  // A one-pixel line from the current point, which then moves to (x, y).
  virtual void line_to(double x, double y) = 0;
  virtual void fill_rect(double x1, double y1, double x2, double y2) = 0;
  // Text in the selected font with its top left at the current point, on a
  // transparent background; the current point moves right by its width.
  virtual void graphics_text(std::string_view s) = 0;
};

}  // namespace kelp
