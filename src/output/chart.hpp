// Small pieces the depth-against-time pictures share (the plan profile and
// the recorded dive): axis tick steps, a stroke, a label, whole numbers as
// labels, and depth drawn downwards. Drawing goes through Graphics.
#pragma once

#include <cmath>
#include <string>

#include "output/graphics.hpp"

namespace kelp::chart {

// Steps of the axis ticks, from which the first giving at most kMaxTicks is taken.
inline constexpr double kTickSteps[] = {1, 2, 3, 5, 10, 15, 20, 30, 50, 60, 100, 120, 200, 300, 500, 600, 1000};
inline constexpr int kMaxTicks = 10;

inline double tick_step(double range) {
  for (double s : kTickSteps)
    if (range / s <= kMaxTicks) return s;
  return range / kMaxTicks;
}

inline void stroke(Graphics& g, double x1, double y1, double x2, double y2) {
  g.move_to(x1, y1);
  g.line_to(x2, y2);
}

inline void label(Graphics& g, double x, double y, const std::string& s) {
  g.move_to(x, y);
  g.graphics_text(s);
}

inline std::string whole(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// Depth points downwards: y = -depth (the surface at y = 0, not -0).
inline double y_of(double depth) { return depth == 0 ? 0 : -depth; }

}  // namespace kelp::chart
