// Fixed-column text: the field writers every screen, protocol and state-file
// line is built from (Fw.d, Iw, Aw, nX), and the reader that cuts a typed or
// stored line into fixed-width fields with implied decimals.
//
// Leading blank column: every text-window line begins with one blank. When the
// text of a line already begins with a blank, that blank is the column; when a
// line begins with a field or with a text that has no blank, put X(1) first.
// Lines that the screens show flush left say so where they are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelp {

// Fw.d: rounded to d decimals (exact binary value, ties to even), right-aligned
// in w columns. A value below 1 keeps its leading zero only when it fits
// (".500" in F4.3); a negative value that rounds to zero keeps its sign
// ("-0.00"); a value that does not fit gives w asterisks, and so does a value
// that is not finite (NaN, Infinity).
std::string F(double v, int w, int d);
// Iw: integer right-aligned in w columns, w asterisks when it does not fit.
std::string I(long long v, int w);
// Iw.m: as Iw with at least m digits (leading zeros), e.g. I2.2 of 5 is "05".
std::string I(long long v, int w, int m);
// Aw: the first w characters of the text; a shorter text is right-aligned.
std::string A(std::string_view s, int w);
// nX: n blanks.
std::string X(int n);
// The text padded with blanks, or cut, to exactly w characters (left-aligned).
std::string pad(std::string_view s, int w);

// Reads fixed-width fields from one line, counted from column 1. A field looks
// at its w columns only (a shorter line counts as blank-padded); blanks inside
// a numeric field are ignored; a comma ends the field early and the next field
// starts after it; without a decimal point the last d digits are decimals; an
// exponent (E or D) is accepted and its mantissa follows the same rule; an
// empty field reads as 0. Anything else is a read error (nullopt).
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  std::optional<double> real(int w, int d);
  // The same field as the decimal text real() converts (the point placed,
  // blanks dropped), for a reader that converts it otherwise (binary128:
  // base/fixed_format_q.hpp).
  std::optional<std::string> real_text(int w, int d);
  std::optional<long long> integer(int w);
  // Aw: the next w characters, blank-padded.
  std::string text(int w);
  // Skips n columns (a literal or an ignored field).
  void skip(int n);

  // A real field typed without a decimal point whose last d digits became
  // decimals (d > 0): its text as typed, blanks dropped ("21"), and the same
  // with the point typed ("21."). Describes the last real field read.
  struct Scaled {
    std::string typed, with_point;
  };
  const std::optional<Scaled>& scaled() const { return scaled_; }

 private:
  std::string_view take(int w);
  std::optional<std::string> numeric_text(int w, int d, bool integer);

  std::string_view line_;
  std::size_t pos_ = 0;
  std::optional<Scaled> scaled_;
};

// One numeric field read from the start of a line (the common prompt case).
std::optional<double> read_real(std::string_view line, int w, int d);
std::optional<long long> read_int(std::string_view line, int w);

}  // namespace kelp
