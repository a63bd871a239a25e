// A graphics mode that draws nothing and keeps a log of the calls, so that a
// test can check what a plot issues: every call as a line of text, and the
// window text items with the position and colour they were written with.
#pragma once

#include <string>
#include <vector>

#include "output/graphics.hpp"

namespace kelp {

class RecordingGraphics : public Graphics {
 public:
  struct TextItem {
    int row, column, colour;
    std::string text;
    friend bool operator==(const TextItem&, const TextItem&) = default;
  };

  void enter_graphics() override { log("enter_graphics"); }
  void leave_graphics() override { log("leave_graphics"); }
  void clear() override { log("clear"); }
  void select_font() override { log("select_font"); }
  void text_colour(int index) override;
  void text_position(int row, int column) override;
  void text(std::string_view s) override;
  void window(double x1, double y1, double x2, double y2) override;
  void colour(int index) override;
  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void fill_rect(double x1, double y1, double x2, double y2) override;
  void graphics_text(std::string_view s) override;

  // Every call in order, e.g. "line_to 17 0", "graphics_text  GF Hi".
  std::vector<std::string> calls;
  // The window text written, in order.
  std::vector<TextItem> texts;

 private:
  void log(std::string line) { calls.push_back(std::move(line)); }
  int text_colour_ = kWhite;
  int row_ = 1, column_ = 1;
};

}  // namespace kelp
