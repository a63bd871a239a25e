// Coefficient files: the fixed-column reading (implied decimals, short lines,
// CR LF), the shipped examples, the control print and PROGMODE, a missing file
// and a file that is short or holds a field that is not a number.
#include <gtest/gtest.h>

#include "support/commands.hpp"

#include <filesystem>
#include <sstream>
#include <string>

#include "base/quad.hpp"
#include "app/commands/coeff_session.hpp"
#include "coeff/coefficient_file.hpp"
#include "state/default_matrices.hpp"
#include "coeff/matrix_select.hpp"

namespace kelp::coeff {
namespace {

using test::coeff_line;
using test::CoeffSession;
using test::has_line;
using test::lines_of;
using test::read_file;

const std::filesystem::path kExamples = std::filesystem::path(KELP_SOURCE_DIR) / "share" / "examples";

// A title and 16 copies of one compartment line, joined by the line end.
std::string file_of(const std::string& line, const std::string& eol = "\n", int lines = kCompartments) {
  std::string s = "title" + eol;
  for (int i = 0; i < lines; ++i) s += line + eol;
  return s;
}

// ---- reading ----

TEST(CoefficientFile, ShippedExamplesHoldZhl16c) {
  for (const char* name : {"N2COEFF.TXT", "F10.TXT"}) {
    SCOPED_TRACE(name);
    const CoefficientFile r = read_coefficient_file(kExamples / name);
    ASSERT_EQ(r.status, FileStatus::Ok);
    EXPECT_EQ(r.values.tau, kZhl16cN2.tau);
    EXPECT_EQ(r.values.a, kZhl16cN2.a);
    EXPECT_EQ(r.values.b, kZhl16cN2.b);
  }
  const CoefficientFile plain = read_coefficient_file(kExamples / "N2COEFF.TXT");
  for (int i = 0; i < kCompartments; ++i) {
    EXPECT_EQ(plain.values.gfhi[i], 1.0);
    EXPECT_EQ(plain.values.gflo[i], 1.0);
  }
  const CoefficientFile gf = read_coefficient_file(kExamples / "F10.TXT");
  EXPECT_EQ(gf.values.gfhi[0], 0.9);
  EXPECT_EQ(gf.values.gflo[0], 0.3);
  EXPECT_EQ(gf.values.gflo[15], 0.6);
}

// ---- NC and HC with files ----

// NC (n2) or HC answered with the option of a file placed with this content.
struct FileSelection {
  const char* name;
  bool n2;
  const char* answer;
  const char* file;
  std::string content;
};

std::string select_with_file(CoeffSession& t, const FileSelection& f) {
  t.put_file(f.file, f.content);
  return t.select(f.n2);
}

void copy_example(CoeffSession& t, const char* example, const char* as) {
  t.put_file(as, read_file(kExamples / example));
}

TEST(CoefficientFileSelection, PlainFileLoadsWithControlAndTestPrint) {
  CoeffSession t("3\n");
  copy_example(t, "N2COEFF.TXT", "N2COEFF.TXT");
  // a matrix that differs, so the load shows
  t.st().AN2 = kZhl16bN2.a;
  const std::string out = t.run(cmd_n2_matrix);
  const ProfileState& st = t.st();
  EXPECT_EQ(st.N2LABEL, "File      ");
  EXPECT_EQ(st.AN2, kZhl16cN2.a);
  EXPECT_EQ(st.TAUN2SAVE, kZhl16cN2.tau);
  EXPECT_EQ(st.KN2[15], ln2_over(635.0));
  EXPECT_EQ(st.PROGMODE, ProgMode::None);
  EXPECT_TRUE(has_line(out, "  N2  -  Kontrollausdruck!")) << out;
  EXPECT_TRUE(has_line(out, std::string(38, '=')));
  EXPECT_TRUE(has_line(out, " #    TAU      A        B    GFHI   GFLO"));
  // I2, 2X, F7.2, 2X, F6.4, 2X, F6.4, 3X, F3.1, 3X, F3.1
  EXPECT_TRUE(has_line(out, "  1     4.00  1.2599  0.5050   1.0   1.0"));
  EXPECT_TRUE(has_line(out, " 16   635.00  0.2327  0.9653   1.0   1.0"));
  EXPECT_TRUE(has_line(out, " 16  635.00  0.2327  0.9653  0.0011"));
}

TEST(CoefficientFileSelection, GradientFactorsInTheFileSelectVgm) {
  struct Case {
    FileSelection sel;
    double gfhi, gflo;  // of compartment 1
  } cases[] = {
      {{"N2 example F10", true, "10", "F10.TXT", read_file(kExamples / "F10.TXT")}, 0.9, 0.3},
      {{"N2 lines end after column 27", true, "11", "F11.TXT",
        file_of(coeff_line(1, "4.00", "1.2599", "0.5050", "", "").substr(0, 27))},
       0.0, 0.0},
      {{"He with factors", false, "5", "F05.TXT", file_of(coeff_line(1, "1.51", "1.7424", "0.4245", "0.8", "0.4"))},
       0.8, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sel.name);
    CoeffSession t(std::string(c.sel.answer) + "\n");
    const std::string out = select_with_file(t, c.sel);
    const ProfileState& st = t.st();
    const bool n2 = c.sel.n2;
    EXPECT_EQ(st.PROGMODE, ProgMode::Vgm);
    EXPECT_EQ((n2 ? st.GFHIN2 : st.GFHIHE)[0], c.gfhi);
    EXPECT_EQ((n2 ? st.GFLON2 : st.GFLOHE)[0], c.gflo);
    // the other gas keeps its factors
    EXPECT_EQ((n2 ? st.GFHIHE : st.GFHIN2)[0], 1.0);
    EXPECT_TRUE(has_line(out, n2 ? "  N2  -  Kontrollausdruck!" : "  HE  -  Kontrollausdruck!")) << out;
  }
}

TEST(CoefficientFileSelection, HeFileTestPrintHasSixWideCoefficients) {
  CoeffSession t("3\n");
  t.put_file("HECOEFF.TXT", file_of(coeff_line(1, "1.51", "1.7424", "0.4245", "1.0", "1.0")));
  const std::string out = t.run(cmd_he_matrix);
  EXPECT_EQ(t.st().HELABEL, "File      ");
  EXPECT_EQ(t.st().PROGMODE, ProgMode::None);
  // ln 2 / 1.51 = 0.45904
  EXPECT_TRUE(has_line(out, " 16    1.51 1.7424 0.4245  0.4590")) << out;
}

// A missing file: the label names the file option and a VGM mode is reset,
// but the matrix stays and nothing more is printed.
TEST(CoefficientFileSelection, MissingFileKeepsTheOldMatrixSilently) {
  struct Case {
    bool n2;
    const char* answer;
    const char* label;
  } cases[] = {{true, "3", "File      "}, {true, "10", "File F10  "}, {false, "6", "File F06  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CoeffSession t(std::string(c.answer) + "\n");
    ProfileState& st = t.st();
    st.PROGMODE = ProgMode::Vgm;
    st.GFHI = 0.8;
    const ProfileState before = st;
    const std::string out = t.select(c.n2);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 9), " Option: ");
    EXPECT_EQ(c.n2 ? st.N2LABEL : st.HELABEL, c.label);
    EXPECT_EQ(st.PROGMODE, ProgMode::None);
    EXPECT_EQ(st.GFHI, 1.0);
    EXPECT_EQ(st.TAUN2, before.TAUN2);
    EXPECT_EQ(st.AN2, before.AN2);
    EXPECT_EQ(st.AHE, before.AHE);
    EXPECT_EQ(st.KHESAVE, before.KHESAVE);
  }
}

// A file that is short or holds a field that is not a number changes nothing
// at all: not the matrix, its label, its factors, the saved copies or PROGMODE.
TEST(CoefficientFileSelection, BrokenFilePrintsOneLineAndChangesNothing) {
  const std::string good = coeff_line(1, "9.00", "0.9000", "0.9000", "0.5", "0.5");
  struct Case {
    FileSelection sel;
    int line;
    const char* what;
  } cases[] = {
      {{"N2 short", true, "3", "N2COEFF.TXT", file_of(good, "\n", 9)}, 11, "is missing"},
      {{"N2 unreadable", true, "10", "F10.TXT",
        file_of(good, "\n", 6) + coeff_line(7, "4O.00", "0.9000", "0.9000", "0.5", "0.5") + "\n"},
       8, "does not read"},
      {{"He short, CR LF", false, "5", "F05.TXT", file_of(good, "\r\n", 15)}, 17, "is missing"},
      // Blank columns read as zeros: no half-time, no tissue model.
      {{"N2 blank columns", true, "11", "F11.TXT", file_of(coeff_line(1, "", "", "", "", ""))}, 2,
       "does not read"},
      {{"He zero half-time", false, "6", "F06.TXT",
        file_of(good, "\n", 4) + coeff_line(5, "0.00", "0.9000", "0.9000", "0.5", "0.5") + "\n"},
       6, "does not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sel.name);
    CoeffSession t(std::string(c.sel.answer) + "\n");
    ProfileState& st = t.st();
    st.PROGMODE = ProgMode::Vgm;
    st.GFHI = 0.8;
    st.GFLO = 0.3;
    st.GFHIN2[2] = st.GFHIHE[2] = 0.7;
    st.TAUN2[4] = 40;  // scaled by W
    const ProfileState before = st;
    const std::string out = select_with_file(t, c.sel);
    const std::string path = t.home.prot(c.sel.file).string();
    EXPECT_TRUE(has_line(out, " Coefficient file " + path + ": line " + std::to_string(c.line) + " " + c.what +
                                  ", matrix not changed!"))
        << out;
    EXPECT_EQ(out.find("Testausdruck"), std::string::npos);
    EXPECT_EQ(st.N2LABEL, before.N2LABEL);
    EXPECT_EQ(st.HELABEL, before.HELABEL);
    EXPECT_EQ(st.PROGMODE, ProgMode::Vgm);
    EXPECT_EQ(st.GFHI, 0.8);
    EXPECT_EQ(st.GFLO, 0.3);
    EXPECT_EQ(st.TAUN2, before.TAUN2);
    EXPECT_EQ(st.KN2, before.KN2);
    EXPECT_EQ(st.AN2, before.AN2);
    EXPECT_EQ(st.BHE, before.BHE);
    EXPECT_EQ(st.TAUN2SAVE, before.TAUN2SAVE);
    EXPECT_EQ(st.KHESAVE, before.KHESAVE);
    EXPECT_EQ(st.GFHIN2, before.GFHIN2);
    EXPECT_EQ(st.GFHIHE, before.GFHIHE);
  }
}

}  // namespace
}  // namespace kelp::coeff
