// Coefficient files: the fixed-column reading (implied decimals, short lines,
// CR LF), the shipped examples, the control print and PROGMODE, a missing file
// and a file that is short or holds a field that is not a number.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "base/quad.hpp"
#include "coeff/coefficient_file.hpp"
#include "state/default_matrices.hpp"
#include "coeff/coeff_lines.hpp"
#include "coeff/matrix_select.hpp"
#include "support/temp_home.hpp"

namespace kelp::coeff {
namespace {

using test::coeff_line;

const std::filesystem::path kExamples = std::filesystem::path(KELP_SOURCE_DIR) / "share" / "examples";

// A title and 16 copies of one compartment line, joined by the line end.
std::string file_of(const std::string& line, const std::string& eol = "\n", int lines = kCompartments) {
  std::string s = "title" + eol;
  for (int i = 0; i < lines; ++i) s += line + eol;
  return s;
}

CoefficientFile parse(const std::string& text) {
  std::istringstream in(text);
  return read_coefficient_lines(in);
}

// ---- reading ----

TEST(CoefficientFile, ReadsTheColumnsWithImpliedDecimals) {
  struct Case {
    const char* name;
    std::string line;
    double tau, a, b, gfhi, gflo;
  } cases[] = {
      {"with points", coeff_line(1, "635.00", "0.2327", "0.9653", "0.9", "0.3"), 635, 0.2327, 0.9653, 0.9, 0.3},
      // "    635" in columns 5-11 is 6.35; "  2327" in 14-19 is 0.2327; "9" is 0.9
      {"implied decimals", coeff_line(16, "635", "2327", "9653", "9", "3"), 6.35, 0.2327, 0.9653, 0.9, 0.3},
      // a line that ends after column 27 has blank factor columns: 0.0
      {"ends after column 27", coeff_line(1, "4.00", "1.2599", "0.5050", "1.0", "1.0").substr(0, 27), 4.0, 1.2599,
       0.5050, 0.0, 0.0},
      // text in the ignored columns and after column 38 is not read
      {"ignored columns", "Nr.1   4.00xx1.2599xx0.5050xxx1.0xx1.0 comment", 4.0, 1.2599, 0.5050, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoefficientFile r = parse(file_of(c.line));
    ASSERT_EQ(r.status, FileStatus::Ok);
    EXPECT_DOUBLE_EQ(r.values.tau[15], c.tau);
    EXPECT_DOUBLE_EQ(r.values.a[15], c.a);
    EXPECT_DOUBLE_EQ(r.values.b[15], c.b);
    EXPECT_DOUBLE_EQ(r.values.gfhi[15], c.gfhi);
    EXPECT_DOUBLE_EQ(r.values.gflo[15], c.gflo);
  }
}

TEST(CoefficientFile, CrLfLinesReadLikeLf) {
  const std::string line = coeff_line(1, "4.00", "1.2599", "0.5050", "0.9", "0.3");
  const CoefficientFile lf = parse(file_of(line, "\n"));
  const CoefficientFile crlf = parse(file_of(line, "\r\n"));
  ASSERT_EQ(crlf.status, FileStatus::Ok);
  EXPECT_EQ(crlf.values.tau, lf.values.tau);
  EXPECT_EQ(crlf.values.gflo, lf.values.gflo);
  EXPECT_EQ(crlf.values.gflo[0], 0.3);
}

TEST(CoefficientFile, ShortOrUnreadableFilesNameTheLine) {
  const std::string good = coeff_line(1, "4.00", "1.2599", "0.5050", "1.0", "1.0");
  std::string bad_field = file_of(good, "\n", 3) + coeff_line(4, "18.50", "0.7x62", "0.7825", "1.0", "1.0") + "\n" +
                          file_of(good, "\n", 12).substr(6);
  struct Case {
    const char* name;
    std::string text;
    FileStatus status;
    int line;
  } cases[] = {
      {"empty", "", FileStatus::Short, 1},
      {"title only", "title\n", FileStatus::Short, 2},
      {"ends after line 10", file_of(good, "\n", 9), FileStatus::Short, 11},
      {"letter in a of compartment 4", bad_field, FileStatus::Unreadable, 5},
      {"letter in GF low of compartment 1", file_of(good.substr(0, 35) + "1.x"), FileStatus::Unreadable, 2},
      // Values that read but give no tissue model: a half-time that is not
      // positive, one so short that ln 2 / half-time overflows, a value
      // that is not finite.
      {"blank columns", file_of(coeff_line(1, "", "", "", "", "")), FileStatus::Unreadable, 2},
      {"zero half-time of compartment 4", file_of(good, "\n", 3) + coeff_line(4, "0.00", "1.0", "0.5", "1.0", "1.0"),
       FileStatus::Unreadable, 5},
      {"negative half-time", file_of(coeff_line(1, "-4.00", "1.2599", "0.5050", "1.0", "1.0")),
       FileStatus::Unreadable, 2},
      {"half-time 1E-320", file_of(coeff_line(1, "1E-320", "1.2599", "0.5050", "1.0", "1.0")),
       FileStatus::Unreadable, 2},
      {"infinite a", file_of(coeff_line(1, "4.00", "1E999", "0.5050", "1.0", "1.0")), FileStatus::Unreadable, 2},
      {"infinite b", file_of(coeff_line(1, "4.00", "1.2599", "-1E999", "1.0", "1.0")), FileStatus::Unreadable, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoefficientFile r = parse(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.line, c.line);
  }
}

TEST(CoefficientFile, MissingFileIsReported) {
  test::TempHome home;
  EXPECT_EQ(read_coefficient_file(home.prot("N2COEFF.TXT")).status, FileStatus::Missing);
}

}  // namespace
}  // namespace kelp::coeff
