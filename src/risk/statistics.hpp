// What the risk estimates share: a model line with its error margins, and the
// mean and standard deviation of a group of P(DCS) estimates.
#pragma once

#include <span>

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

}  // namespace kelp::risk
