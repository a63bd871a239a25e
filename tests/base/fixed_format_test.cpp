// Field writers against a table produced once with gfortran (F, I and A edit
// descriptors), and the field reader against the rules of the text window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/fixed_format.hpp"

namespace kelp {
namespace {

struct FCase {
  double v;
  int w, d;
  const char* expected;
};

// Expected strings as gfortran 12 writes them with WRITE(*,'(Fw.d)').
const FCase kFCases[] = {
    {0.125, 4, 2, "0.12"},     // tie to even
    {0.375, 4, 2, "0.38"},     // tie to even, upwards
    {0.125, 4, 3, ".125"},     // leading zero dropped when it does not fit
    {0.125, 5, 3, "0.125"},    // ... and kept when it fits
    {0.5, 4, 3, ".500"},
    {0.79, 4, 2, "0.79"},
    {-0.001, 4, 2, "-.00"},    // negative rounding to zero keeps its sign
    {-0.001, 6, 1, "  -0.0"},
    {-0.001, 4, 3, "****"},
    {-0.001, 5, 3, "-.001"},
    {-0.5, 4, 2, "-.50"},
    {-0.5, 6, 1, "  -0.5"},
    {1234.5, 5, 1, "*****"},   // does not fit
    {1234.5, 6, 1, "1234.5"},
    {12.4, 5, 0, "  12."},     // no decimals: ends in a point
    {0.5, 5, 0, "   0."},      // tie to even
    {2.5, 5, 0, "   2."},
    {3.5, 5, 0, "   4."},
    {0.79, 5, 0, "   1."},
    {0.3, 2, 0, "0."},
    {0.3, 1, 0, "*"},          // with no decimals the zero is never dropped
    {-0.3, 5, 0, "  -0."},
    {-0.3, 2, 0, "**"},
    {99.995, 6, 1, " 100.0"},
    {9.99, 4, 2, "9.99"},
    {9.99, 5, 0, "  10."},
    {2.675, 4, 2, "2.67"},     // 2.675 is stored just below the tie
    {1975.15, 6, 1, "1975.2"},
    {0.0449, 4, 2, "0.04"},
    {0.0449, 4, 3, ".045"},
    {0.0, 4, 2, "0.00"},
    {-0.0, 4, 2, "-.00"},
    {1.0 / 3.0, 4, 2, "0.33"},
    {-12.5, 5, 0, " -12."},
};

TEST(FixedFormat, RealFieldsMatchTheFortranOracle) {
  for (const FCase& c : kFCases)
    EXPECT_EQ(F(c.v, c.w, c.d), c.expected) << c.v << " F" << c.w << "." << c.d;
}

// A value without digits fills its field with asterisks, the form of a value
// too wide for the field: no NaN or Infinity ever stands among the numbers.
TEST(FixedFormat, NonFiniteRealsShowTheOverflowForm) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(F(inf, 8, 2), "********");
  EXPECT_EQ(F(-inf, 8, 2), "********");
  EXPECT_EQ(F(-inf, 9, 2), "*********");
  EXPECT_EQ(F(std::nan(""), 8, 2), "********");
  EXPECT_EQ(F(std::nan(""), 2, 1), "**");
  EXPECT_EQ(F(inf, 3, 0), "***");
}

TEST(FixedFormat, IntegerTextAndBlankFields) {
  EXPECT_EQ(I(7, 2), " 7");
  EXPECT_EQ(I(-12, 3), "-12");
  EXPECT_EQ(I(-12, 2), "**");
  EXPECT_EQ(I(100000, 2), "**");
  EXPECT_EQ(I(5, 2, 2), "05");
  EXPECT_EQ(I(2026, 4, 4), "2026");
  EXPECT_EQ(A("ab", 4), "  ab");  // a shorter text is right-aligned
  EXPECT_EQ(A("abcd", 2), "ab");  // a longer one is cut
  EXPECT_EQ(X(3), "   ");
  EXPECT_EQ(pad("ST1", 8), "ST1     ");
  EXPECT_EQ(pad("LONGNAME12", 8), "LONGNAME");
}

struct ReadCase {
  const char* line;
  int w, d;
  double expected;
};

const ReadCase kReadCases[] = {
    {"8,5", 5, 1, 0.8},        // the comma ends the field
    {"30", 5, 1, 3.0},         // implied decimal
    {"305", 5, 1, 30.5},
    {"30.", 5, 1, 30.0},       // a typed point wins
    {"30.0", 5, 1, 30.0},
    {" 3 0 5", 5, 1, 3.0},     // blanks ignored, only five columns read
    {"", 5, 1, 0.0},           // empty field
    {"     ", 5, 1, 0.0},
    {"1.5E1", 5, 1, 15.0},     // exponent
    {"15E1", 5, 1, 15.0},      // the mantissa keeps its implied decimal
    {"-2.5", 5, 1, -2.5},
    {"+25", 5, 1, 2.5},
    {"1013", 7, 4, 0.1013},
    {"1.013", 7, 4, 1.013},
    {"85", 7, 4, 0.0085},
    {"25.5", 3, 0, 25.0},      // three columns: "25."
    {"5", 7, 4, 0.0005},
    {"1.5d1", 5, 1, 15.0},
};

TEST(FixedFormat, NumericFieldsReadWithImpliedDecimals) {
  for (const ReadCase& c : kReadCases) {
    auto v = read_real(c.line, c.w, c.d);
    ASSERT_TRUE(v.has_value()) << "'" << c.line << "'";
    EXPECT_DOUBLE_EQ(*v, c.expected) << "'" << c.line << "' F" << c.w << "." << c.d;
  }
}

TEST(FixedFormat, LettersAndBrokenNumbersAreReadErrors) {
  for (const char* bad : {"x", "abc", "3x", "1.2.3", "1E", "E5", "1E+"})
    EXPECT_FALSE(read_real(bad, 5, 1).has_value()) << bad;
  EXPECT_FALSE(read_int("1.5", 3).has_value());
}

TEST(FixedFormat, IntegerFieldsReadOnlyTheirColumns) {
  EXPECT_EQ(read_int("123", 2), 12);
  EXPECT_EQ(read_int("3", 2), 3);
  EXPECT_EQ(read_int(" 7", 1), 0);  // a leading blank in a one-column field
  EXPECT_EQ(read_int("", 2), 0);
}

TEST(FixedFormat, SeveralFieldsInOneLine) {
  FieldReader r(" Luftdruck: 1.013 AMV: 25.0");
  r.skip(1);
  EXPECT_EQ(r.text(11), "Luftdruck: ");
  EXPECT_DOUBLE_EQ(*r.real(5, 3), 1.013);
  r.skip(1 + 5);
  EXPECT_DOUBLE_EQ(*r.real(4, 1), 25.0);
  EXPECT_DOUBLE_EQ(*r.real(4, 1), 0.0);  // past the end: blank
  FieldReader c("1,2.5,7");
  EXPECT_DOUBLE_EQ(*c.real(5, 0), 1.0);  // a comma starts the next field
  EXPECT_DOUBLE_EQ(*c.real(5, 0), 2.5);
  EXPECT_DOUBLE_EQ(*c.real(5, 0), 7.0);
}

}  // namespace
}  // namespace kelp
