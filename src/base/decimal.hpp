// A number as a person types it on a command line: a plain decimal, an
// optional sign, digits and at most one decimal point ("12", "4.5", "-3",
// ".5"). No exponent, no hexadecimal, no inf or nan, no blanks, no locale:
// what is read is the number the person wrote, and a number too large for a
// double is none.
#pragma once

#include <optional>
#include <string_view>

namespace kelp {

std::optional<double> parse_decimal(std::string_view text);

}  // namespace kelp
