#include "coeff/coefficient_file.hpp"

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "base/fixed_format.hpp"

namespace kelp::coeff {

namespace {

struct CompartmentLine {
  double tau, a, b, gfhi, gflo;
};

std::optional<CompartmentLine> read_line(std::string_view text) {
  FieldReader r(text);
  r.skip(4);
  const auto tau = r.real(7, 2);
  r.skip(2);
  const auto a = r.real(6, 4);
  r.skip(2);
  const auto b = r.real(6, 4);
  r.skip(3);
  const auto gfhi = r.real(3, 1);
  r.skip(2);
  const auto gflo = r.real(3, 1);
  if (!tau || !a || !b || !gfhi || !gflo) return std::nullopt;
  // A half-time must be a positive time with a finite rate constant
  // ln 2 / half-time (a blank column reads as 0); every other value a finite
  // number. Anything else gives no tissue model and counts as unreadable.
  if (!(*tau > 0) || !std::isfinite(std::log(2.0) / *tau)) return std::nullopt;
  for (double v : {*a, *b, *gfhi, *gflo})
    if (!std::isfinite(v)) return std::nullopt;
  return CompartmentLine{*tau, *a, *b, *gfhi, *gflo};
}

bool next_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

CoefficientFile read_coefficient_lines(std::istream& in) {
  CoefficientFile out;
  std::string text;
  if (!next_line(in, text)) return {FileStatus::Short, 1, {}};  // the title
  for (int i = 0; i < kCompartments; ++i) {
    const int line_no = i + 2;
    if (!next_line(in, text)) return {FileStatus::Short, line_no, {}};
    const auto c = read_line(text);
    if (!c) return {FileStatus::Unreadable, line_no, {}};
    out.values.tau[i] = c->tau;
    out.values.a[i] = c->a;
    out.values.b[i] = c->b;
    out.values.gfhi[i] = c->gfhi;
    out.values.gflo[i] = c->gflo;
  }
  return out;
}

CoefficientFile read_coefficient_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return {FileStatus::Missing, 0, {}};
  return read_coefficient_lines(in);
}

}  // namespace kelp::coeff
