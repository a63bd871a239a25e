/*
 * Formats values into fixed-width fields and reads such fields back. The writers build the field
 * text, and right() aligns it or fills the width with asterisks on overflow. FieldReader walks one
 * line with a column position: take() cuts each field, and numeric_text() normalizes it to a
 * decimal text that real(), real_text() and integer() convert. Each numeric read resets the Scaled
 * record.
 */
#include "base/fixed_format.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelp {

namespace {

// A text longer than w becomes w asterisks: "1234" in I3 gives "***".
std::string right(std::string s, int w) {
  if (w < 0) w = 0;
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

}  // namespace

std::string F(double v, int w, int d) {
  // A value that is not a real number has no digits to show: the field's
  // overflow form, never a NaN or Infinity among the numbers of a screen.
  if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(std::max(w, 0)), '*');
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  std::string s(buf);
  // %.0f prints no point, so one is added: F5.0 of 12 gives "  12.".
  if (d == 0) s += '.';
  // F4.3 of 0.5 prints "0.500", one column too many, so the zero goes and the field reads ".500";
  // "-0.500" becomes "-.500".
  if (static_cast<int>(s.size()) > w && d > 0) {
    // Drop the leading zero of a value below 1 when it does not fit.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return right(s, w);
}

std::string I(long long v, int w) { return right(std::to_string(v), w); }

std::string I(long long v, int w, int m) {
  // The zeros go between the sign and the digits: I4.3 of -5 gives "-005".
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(digits.size()) < m)
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  return right((v < 0 ? "-" : "") + digits, w);
}

std::string A(std::string_view s, int w) {
  if (w <= 0) return {};
  // Unlike the numeric writers, a long text is cut to its first w characters instead of being
  // starred.
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string X(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

std::string pad(std::string_view s, int w) {
  std::string out(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(w))));
  out.resize(static_cast<std::size_t>(w), ' ');
  return out;
}

std::string_view FieldReader::take(int w) {
  // Past the line end the field is blank, but the position still moves w columns, so later fields
  // keep their places.
  if (pos_ >= line_.size()) {
    pos_ += static_cast<std::size_t>(w);
    return {};
  }
  std::string_view f = line_.substr(pos_, static_cast<std::size_t>(w));
  std::size_t comma = f.find(',');
  if (comma != std::string_view::npos) {
    // The next field starts just after the comma: "1,2" read as two I5 fields gives 1 and 2.
    pos_ += comma + 1;
    return f.substr(0, comma);
  }
  pos_ += static_cast<std::size_t>(w);
  return f;
}

void FieldReader::skip(int n) { pos_ += static_cast<std::size_t>(n); }

std::string FieldReader::text(int w) {
  std::string out;
  if (pos_ < line_.size()) out = std::string(line_.substr(pos_, static_cast<std::size_t>(w)));
  pos_ += static_cast<std::size_t>(w);
  out.resize(static_cast<std::size_t>(w), ' ');
  return out;
}

// Normalises the field to a text strtod can take exactly: sign, digits with
// the decimal point placed (typed, or implied d digits from the right) and an
// optional exponent. Returns nullopt for anything that is not a number.
std::optional<std::string> FieldReader::numeric_text(int w, int d, bool integer) {
  scaled_.reset();
  std::string_view raw = take(w);
  std::string f;
  for (char c : raw)
    if (c != ' ' && c != '\t') f += c;
  if (f.empty()) return std::string("0");

  std::size_t i = 0;
  std::string sign;
  if (f[i] == '+' || f[i] == '-') sign = (f[i++] == '-') ? "-" : "";
  std::string digits;
  bool point = false;
  std::size_t point_at = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '.' && !point && !integer) {
      point = true;
      point_at = digits.size();
    } else {
      break;
    }
  }
  const std::size_t mantissa_end = i;
  std::string exponent;
  // After the mantissa only an exponent may follow: E or D in either case, or just a sign as in
  // "1.5+3", with digits up to the end of the field.
  if (i < f.size()) {
    if (integer) return std::nullopt;
    char c = f[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    std::string esign;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) esign = (f[i++] == '-') ? "-" : "";
    std::string edigits;
    for (; i < f.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(f[i]))) return std::nullopt;
      edigits += f[i];
    }
    if (edigits.empty()) return std::nullopt;
    exponent = "e" + esign + edigits;
  }
  if (digits.empty()) {
    // A lone sign or point reads as zero, as an empty field does.
    if (exponent.empty()) return std::string("0");
    return std::nullopt;
  }
  // Without a typed point the last d digits are decimals, zero-padded on the left: F5.2 of "7"
  // gives the digits "07" and the text "0.07".
  if (!point) {
    // The point goes at the end of the mantissa, before any exponent: "21E3" gives "21.E3".
    if (d > 0) scaled_ = Scaled{f, f.substr(0, mantissa_end) + "." + f.substr(mantissa_end)};
    if (digits.size() < static_cast<std::size_t>(d))
      digits.insert(0, static_cast<std::size_t>(d) - digits.size(), '0');
    point_at = digits.size() - static_cast<std::size_t>(d);
  }
  std::string out = sign + digits.substr(0, point_at) + "." + digits.substr(point_at) + exponent;
  if (out[sign.size()] == '.') out.insert(sign.size(), "0");
  return out;
}

std::optional<double> FieldReader::real(int w, int d) {
  auto t = numeric_text(w, d, false);
  if (!t) return std::nullopt;
  return std::strtod(t->c_str(), nullptr);
}

std::optional<std::string> FieldReader::real_text(int w, int d) { return numeric_text(w, d, false); }

std::optional<long long> FieldReader::integer(int w) {
  auto t = numeric_text(w, 0, true);
  if (!t) return std::nullopt;
  // Here the text is digits followed by a point ("123."), and strtoll stops at the point.
  return std::strtoll(t->c_str(), nullptr, 10);
}

std::optional<double> read_real(std::string_view line, int w, int d) {
  return FieldReader(line).real(w, d);
}

std::optional<long long> read_int(std::string_view line, int w) {
  return FieldReader(line).integer(w);
}

}  // namespace kelp
