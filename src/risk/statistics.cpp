/*
 * Reduces a group of estimates to a mean and a population standard deviation, optionally keeping
 * only values that are probabilities.
 */
#include "risk/statistics.hpp"

#include <cmath>
#include <vector>

namespace kelp::risk {

MeanSdev mean_sdev(std::span<const double> values) {
  MeanSdev m;
  if (values.empty()) return m;
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  m.mean = sum / n;
  double sq = 0;
  for (double v : values) sq += (v - m.mean) * (v - m.mean);
  // For a single value sdev is 0.
  m.sdev = std::sqrt(sq / n);
  return m;
}

MeanSdev mean_sdev_of_probabilities(std::span<const double> values) {
  std::vector<double> in;
  // Values such as negatives or exactly 1 are dropped; if none remain, both results stay 0.
  for (double v : values)
    if (v >= 0 && v < 1) in.push_back(v);
  return mean_sdev(in);
}

}  // namespace kelp::risk
