#include "plan/figures.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelp::plan {

namespace {

// More decimals than the usual ones a figure may take to part from its limit.
constexpr int kMoreDecimals = 3;

// The number a printed figure shows.
double as_printed(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// A limit without the zeros after its last digit: 1.60 is 1.6, 30.0 is 30.
std::string trimmed(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "beyond any limit";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

Beyond beyond(double value, double limit, int decimals) {
  if (!std::isfinite(value) || !std::isfinite(limit) || value == limit) return {fixed(value, decimals), trimmed(fixed(limit, decimals))};
  const bool above = value > limit;
  auto parted = [above](double v, double l) { return above ? v > l : v < l; };
  for (int d = decimals; d <= decimals + kMoreDecimals; ++d) {
    const std::string v = fixed(value, d), l = fixed(limit, d);
    if (parted(as_printed(v), as_printed(l))) return {v, trimmed(l)};
  }
  // Closer than the last digit shown (rounding keeps the order, so they
  // print equal): the limit as printed, one in that digit beyond it.
  const int d = decimals + kMoreDecimals;
  const double scale = std::pow(10.0, d);
  const double step = (above ? 1.0 : -1.0) / scale;
  const std::string l = fixed(limit, d);
  return {fixed(as_printed(l) + step, d), trimmed(l)};
}

}  // namespace kelp::plan
