/*
 * Implements RecordingGraphics: every call appends one line to calls, with the numbers formatted
 * by %g. Text calls also track the row, column and colour, so each entry in texts records where
 * and how its string was written.
 */
#include "output/recording_graphics.hpp"

#include <cstdio>
#include <initializer_list>

namespace kelp {

namespace {

// "name a b ..." with the numbers in %g.
std::string call(const char* name, std::initializer_list<double> args) {
  std::string s = name;
  // 32 bytes hold " %g" of any double, whose longest form is about 14 characters.
  char buf[32];
  for (double a : args) {
    // %g drops trailing zeros, so 17.0 logs as "17" and 0.5 as "0.5".
    std::snprintf(buf, sizeof buf, " %g", a);
    s += buf;
  }
  return s;
}

}  // namespace

void RecordingGraphics::text_colour(int index) {
  // The colour is remembered for the text items that follow.
  text_colour_ = index;
  log(call("text_colour", {static_cast<double>(index)}));
}

void RecordingGraphics::text_position(int row, int column) {
  row_ = row;
  column_ = column;
  log(call("text_position", {static_cast<double>(row), static_cast<double>(column)}));
}

void RecordingGraphics::text(std::string_view s) {
  texts.push_back({row_, column_, text_colour_, std::string(s)});
  // The column advances by the string's byte count; "abc" written at column 5 leaves the next text
  // at column 8.
  column_ += static_cast<int>(s.size());
  log("text " + std::string(s));
}

void RecordingGraphics::window(double x1, double y1, double x2, double y2) {
  log(call("window", {x1, y1, x2, y2}));
}

void RecordingGraphics::colour(int index) { log(call("colour", {static_cast<double>(index)})); }
void RecordingGraphics::move_to(double x, double y) { log(call("move_to", {x, y})); }
void RecordingGraphics::line_to(double x, double y) { log(call("line_to", {x, y})); }

void RecordingGraphics::fill_rect(double x1, double y1, double x2, double y2) {
  log(call("fill_rect", {x1, y1, x2, y2}));
}

void RecordingGraphics::graphics_text(std::string_view s) { log("graphics_text " + std::string(s)); }

}  // namespace kelp
