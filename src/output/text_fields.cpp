/*
 * Formats numbers and text for the exports: short_number trims fixed-point output, F_or_wider
 * gives a wider field where F would overflow, and csv_field quotes a field when it must.
 */
#include "output/text_fields.hpp"

#include <cmath>
#include <cstdio>

#include "base/fixed_format.hpp"

namespace kelp {

std::string short_number(double v, int decimals, const char* none) {
  if (!std::isfinite(v)) return none;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string F_or_wider(double v, int w, int d) {
  std::string f = F(v, w, d);
  if (!std::isfinite(v) || f.find('*') == std::string::npos) return f;
  // The digits printf needs, the point F writes even without decimals, and
  // the blank before.
  const int digits = std::snprintf(nullptr, 0, "%.*f", d, v);
  // E.g. 12345.678 with w 6 and d 2: printf needs 8 characters, so the field becomes 9 wide, "
  // 12345.68".
  return F(v, digits + (d == 0 ? 1 : 0) + 1, d);
}

std::string csv_field(const std::string& s) {
  // Only a comma, a double quote or '\n' triggers quoting.
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace kelp
