// A page of the slate as the plot module paints it: text runs and boxes in
// points from the top left corner, black on white. The module writes the
// pages into a PDF (one page each) or a PNG (the pages one under the other).
// Plain values, shared by the layout (output/slate.hpp) and the painter.
#pragma once

#include <string>
#include <vector>

namespace kelp {

// A6 in points (1/72 inch): 105 x 148 mm.
inline constexpr double kSlateWidthPt = 105.0 / 25.4 * 72.0;
inline constexpr double kSlateHeightPt = 148.0 / 25.4 * 72.0;
// Advance of one character of the monospaced face, in ems (DejaVu Sans Mono).
inline constexpr double kMonoAdvanceEm = 0.602;

struct SlateText {
  double x = 0, baseline = 0;  // pt from the top left of the page
  double size = 10;            // pt
  bool bold = false;
  bool white = false;          // white on a black box, else black
  double max_width = 0;        // pt; the painter narrows a wider run
  std::string text;
};

struct SlateBox {
  double x = 0, y = 0, width = 0, height = 0;  // pt, top left and size
  bool filled = false;                         // black box, else a thin black frame
};

struct SlatePage {
  std::vector<SlateBox> boxes;  // painted first
  std::vector<SlateText> texts;
};

struct SlateDocument {
  double width = kSlateWidthPt, height = kSlateHeightPt;  // pt, every page
  std::string title;
  std::vector<SlatePage> pages;
};

enum class SlateFormat { Pdf, Png };

}  // namespace kelp
