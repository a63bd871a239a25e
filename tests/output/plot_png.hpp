// Test support for the plots: a PNG decoded with cairo, and the pixel of a
// window point as the plots' coordinate boxes place it (the box spans the
// pixel centres 0..639 and 0..479, y upwards, nearest pixel).
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "output/graphics.hpp"

namespace kelp::test {

class Png {
 public:
  explicit Png(const std::filesystem::path& p) : s_(cairo_image_surface_create_from_png(p.c_str())) {}
  ~Png() { cairo_surface_destroy(s_); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  bool ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s_); }
  int height() const { return cairo_image_surface_get_height(s_); }

  Rgb at(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
    std::uint32_t w = 0;
    std::memcpy(&w, row + 4 * x, sizeof w);
    return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
  }

  // Pixels of colour c in the character cells of one row from column c0 to
  // column c1 (inclusive, counted from 1).
  int count_in_cells(Rgb c, int row, int c0, int c1) const {
    int n = 0;
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y)
      for (int x = (c0 - 1) * kCellWidth; x < c1 * kCellWidth; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  cairo_surface_t* s_;
};

// The window boxes of the compartment plot and of the percent plot / heat map.
struct Box {
  double x1, y1, x2, y2;
  int px(double x) const { return static_cast<int>(std::floor((x - x1) / (x2 - x1) * (kPlotWidth - 1) + 0.5)); }
  int py(double y) const { return static_cast<int>(std::floor((y2 - y) / (y2 - y1) * (kPlotHeight - 1) + 0.5)); }
};
inline constexpr Box kCompartmentBox{-0.4, -0.5, 18, 8};
inline constexpr Box kPercentBox{-2, -20, 20, 130};

inline Rgb palette(int index) { return kPalette[static_cast<std::size_t>(index)]; }

}  // namespace kelp::test
