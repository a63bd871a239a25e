#include "risk/statistics.hpp"

#include <cmath>
#include <vector>

#include "base/fixed_format.hpp"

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
  m.sdev = std::sqrt(sq / n);
  return m;
}

MeanSdev mean_sdev_of_probabilities(std::span<const double> values) {
  std::vector<double> in;
  for (double v : values)
    if (v >= 0 && v < 1) in.push_back(v);
  return mean_sdev(in);
}

std::string estimate_line(const char* label, double p) { return label + F(p, 8, 5); }

std::string screen_line(const ScreenLine& l, int separator_stars) {
  return l.label ? estimate_line(l.label, l.p) : separator_line(separator_stars);
}

std::string statistics_line(const MeanSdev& m) {
  return " SDEV = " + F(m.sdev, 8, 5) + "                            " + "MEAN   = " + F(m.mean, 8, 5);
}

std::string separator_line(int n) { return X(2) + std::string(static_cast<std::size_t>(n), '*'); }

}  // namespace kelp::risk
