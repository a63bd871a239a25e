// The text lines the risk screens are made of: a labelled estimate, the
// statistics line of a group, and the asterisk separator.
#pragma once

#include <string>

#include "risk/statistics.hpp"

namespace kelp::risk {

// label + value (F8.5).
std::string estimate_line(const char* label, double p);

// One line of a risk screen: a labelled estimate, or (no label) the separator.
struct ScreenLine {
  const char* label;
  double p;
};
inline constexpr ScreenLine kSeparatorLine{nullptr, 0};
std::string screen_line(const ScreenLine& l, int separator_stars);
// " SDEV = ", SDEV, 28 blanks, "MEAN   = ", MEAN (both F8.5).
std::string statistics_line(const MeanSdev& m);
// Two blanks and n asterisks.
std::string separator_line(int n);

}  // namespace kelp::risk
