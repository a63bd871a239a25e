/*
 * Checks the text character by character first, so only a plain decimal reaches from_chars for the
 * conversion.
 */
#include "base/decimal.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kelp {

std::optional<double> parse_decimal(std::string_view text) {
  // from_chars reads a minus sign but not a plus sign.
  std::string_view body = text;
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  const std::size_t digits_from = !body.empty() && body.front() == '-' ? 1 : 0;
  bool digit = false, point = false;
  for (std::size_t i = digits_from; i < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  // body is shorter than text only after a plus was dropped, so a minus then means "+-"; a lone
  // "." or "-" fails for lack of a digit.
  if (!digit || (body.size() < text.size() && digits_from > 0)) return std::nullopt;  // no digits, or "+-1"
  double v = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace kelp
