/*
 * Builds risk-screen lines by joining labels with F-formatted values. screen_line chooses between
 * an estimate and the separator by whether the entry has a label.
 */
#include "output/risk_lines.hpp"

#include "base/fixed_format.hpp"

namespace kelp::risk {

std::string estimate_line(const char* label, double p) { return label + F(p, 8, 5); }

std::string screen_line(const ScreenLine& l, int separator_stars) {
  return l.label ? estimate_line(l.label, l.p) : separator_line(separator_stars);
}

std::string statistics_line(const MeanSdev& m) {
  return " SDEV = " + F(m.sdev, 8, 5) + "                            " + "MEAN   = " + F(m.mean, 8, 5);
}

// X(2) supplies the two leading blanks.
std::string separator_line(int n) { return X(2) + std::string(static_cast<std::size_t>(n), '*'); }

}  // namespace kelp::risk
