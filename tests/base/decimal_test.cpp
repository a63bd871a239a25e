// Plain decimals as the command lines take them: sign, digits, one point;
// everything else (exponents, hexadecimal, inf, nan, blanks, commas, a
// number no double holds) is no number.
#include <gtest/gtest.h>

#include <string>

#include "base/decimal.hpp"

namespace kelp {
namespace {

TEST(ParseDecimal, SignDigitsAndOnePoint) {
  // Each text's value is the double nearest to the decimal written.
  const std::pair<const char*, double> accepted[] = {
      {"12", 12}, {"4.5", 4.5}, {"-3", -3}, {"+2", 2}, {".5", 0.5}, {"7.", 7}, {"0.1", 0.1}, {"1.01325", 1.01325}, {"-0", -0.0},
      {"000300", 300}};
  for (const auto& [text, want] : accepted) {
    SCOPED_TRACE(text);
    const auto v = parse_decimal(text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, want);
  }
}

TEST(ParseDecimal, AnythingElseIsNoNumber) {
  const std::string huge = "1" + std::string(400, '0');  // beyond the largest double, 1.8e308
  const std::string refused[] = {"",    "-",   "+",    ".",   "-.",  "1e3", "1E-2", "0x1",   "0x1p3", "inf", "-inf", "nan",
                                 " 1",  "1 ",  "1.2.3", "+-1", "--1", "1,5", "1/2",  "x",     "1x",    "\t2", huge};
  for (const std::string& t : refused) EXPECT_FALSE(parse_decimal(t).has_value()) << "'" << t << "'";
}

}  // namespace
}  // namespace kelp
