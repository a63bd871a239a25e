// What the risk screens share: a model line with its error margins, the mean
// and standard deviation of a group of P(DCS) estimates, and the text lines
// (a labelled estimate, the statistics line, the asterisk separator).
#pragma once

#include <span>
#include <string>

namespace kelp::risk {

// A model line with its error margins.
struct Margins {
  double central;
  double lower;
  double upper;
};

struct MeanSdev {
  double mean = 0;
  double sdev = 0;  // population deviation: sqrt(sum (v - mean)^2 / n)
};

// Over all values; an empty group gives 0 for both.
MeanSdev mean_sdev(std::span<const double> values);
// Over the values that are probabilities in [0, 1) only.
MeanSdev mean_sdev_of_probabilities(std::span<const double> values);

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
