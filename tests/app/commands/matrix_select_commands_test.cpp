// NC and HC: the option lists and their re-ask rules, the built-in tables,
// the U.S. Navy M-value conversion, the test print, PROGMODE, the saved copies
// that CLR restores, and RHO of the sea-water option.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/command_loop.hpp"
#include "support/commands.hpp"
#include "base/quad.hpp"
#include "coeff/matrix_select.hpp"
#include "app/commands/coeff_session.hpp"
#include "state/default_matrices.hpp"

namespace kelp::coeff {
namespace {

using test::CoeffSession;
using test::count_lines;
using test::has_line;

// Each case answers the option list once and checks the print heading and one row of number, tau,
// a, b and a last column that matches ln 2 / tau, e.g. 0.6931 / 4.00 = 0.1733, 0.6931 / 635 =
// 0.0011 and 0.6931 / 1.51 = 0.4590; the He row prints a and b six wide, so it has one blank fewer
// before them than the N2 rows.
TEST(SelectMatrix, TestPrintRowsMatchThePublishedFigures) {
  struct Case {
    const char* name;
    bool n2;
    const char* answer;
    const char* row;
  } cases[] = {
      {"N2 ZH-L16C first", true, "1", "  1    4.00  1.2599  0.5050  0.1733"},
      {"N2 ZH-L16C last", true, "1", " 16  635.00  0.2327  0.9653  0.0011"},
      {"N2 USN 1965", true, "4", "  1    5.00  1.3146  0.5481  0.1386"},
      {"He ZH-L16A, a and b six wide", false, "1", "  1    1.51 1.7424 0.4245  0.4590"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input is the answer plus a newline, so the selection reads exactly one line.
    CoeffSession t(std::string(c.answer) + "\n");
    const std::string out = t.select(c.n2);
    EXPECT_TRUE(has_line(out, " Testausdruck: I, TAU, A, B, Lamdba")) << out;
    EXPECT_TRUE(has_line(out, c.row)) << out;
  }
}

// ---- the dialogue ----

TEST(SelectMatrix, UnfitAnswersBringTheListBack) {
  // A refused answer shows the list again, so lists is the number of answers read: 0, 15 and x are
  // refused for N2 (options 1 to 14), 7 for He (options 1 to 6), and for He a leading blank takes
  // the single column read, so " 2" is refused too.
  struct Case {
    const char* name;
    bool n2;
    const char* input;
    int lists;         // times the list is shown
    const char* echo;  // the option finally set
  } cases[] = {
      {"N2: 0, 15 and x, then 3", true, "0\n15\nx\n3\n", 4, " Option:  3  set! "},
      {"N2: only two columns are read", true, "123\n", 1, " Option: 12  set! "},
      {"He: one column is read", false, "12\n", 1, " Option: 1  set! "},
      {"He: 7 and a leading blank", false, "7\n 2\n2\n", 3, " Option: 2  set! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoeffSession t(c.input);
    const std::string out = t.select(c.n2);
    // The heading differs by gas, so counting it counts only the list of the gas being selected.
    const char* heading = c.n2 ? " Input of N2 coefficient matrix: " : " Input of HE coefficient matrix: ";
    EXPECT_EQ(count_lines(out, heading), c.lists) << out;
    EXPECT_TRUE(has_line(out, c.echo)) << out;
  }
}

TEST(SelectMatrix, ListsEveryOption) {
  // Both commands read from the one input in turn: the first "1" answers NC, the second answers
  // HC.
  CoeffSession t("1\n1\n");
  const std::string n2 = t.run(cmd_n2_matrix);
  // The first and last N2 options and one in between are enough to show that every row of the list
  // is printed.
  EXPECT_TRUE(has_line(n2, "  1 = Buehlmann ZH-L 16C Computer,"));
  EXPECT_TRUE(has_line(n2, "  9 = M. Hahn DECO-BRAIN P2-2, (1985),"));
  EXPECT_TRUE(has_line(n2, " 14 = USN: VVAL79 ?"));
  const std::string he = t.run(cmd_he_matrix);
  EXPECT_TRUE(has_line(he, "  1 = Buehlmann ZH-L 16A (2002),"));
  EXPECT_TRUE(has_line(he, "  6 = File: F06.TXT."));
}

// ---- the matrices chosen ----

// Values as listed for each built-in table.
struct TableCase {
  // Labels are compared with their trailing blanks, ten characters wide.
  const char* name;
  bool n2;
  const char* answer;
  const char* label;
  // Compartment number from 1, turned into an array index by subtracting 1.
  int comp;
  double tau, a, b;
};

const TableCase kTableCases[] = {
    {"DECO 2000 first", true, "2", "DECO 2000 ", 1, 2.65, 1.3, 0.45},
    {"DECO 2000 last", true, "2", "DECO 2000 ", 16, 635, 0.215, 0.962},
    {"ZH-L16B keeps compartment 4", true, "7", "ZH-L 16B  ", 4, 18.5, 0.7562, 0.7825},
    {"ZH-L16B compartment 5", true, "7", "ZH-L 16B  ", 5, 27, 0.6667, 0.8126},
    {"ZH-L16B compartment 15", true, "7", "ZH-L 16B  ", 15, 498, 0.2523, 0.9602},
    {"ZH-L12 N2", true, "8", "ZH-L 12   ", 16, 635, 0.23, 0.962},
    {"DECO-BRAIN first", true, "9", "P2-2 DBR  ", 1, 4.0, 1.8917, 0.82593},
    {"DECO-BRAIN second", true, "9", "P2-2 DBR  ", 2, 7.94, 1.4699, 0.82604},
    {"MT92 keeps its four-decimal b", true, "12", "MT92      ", 2, 7, 0.85714, 0.4667},
    {"MT92 repeats compartment 13", true, "12", "MT92      ", 16, 120, 0.42667, 0.9375},
    {"ES-L 16D", true, "13", "ES-L 16D  ", 1, 4.0, 1.1339, 0.5050},
    {"ES-L 16D last", true, "13", "ES-L 16D  ", 16, 635, 0.2094, 0.9653},
    {"ZH-L12 He first", false, "2", "ZH-L 12   ", 1, 1.0, 2.2, 0.82},
    {"ZH-L12 He tenth", false, "2", "ZH-L 12   ", 10, 55, 0.47, 0.925},
    {"ZH-L16A He eighth", false, "1", "ZH-L 16A  ", 8, 29.11, 0.6502, 0.8553},
};

// Each table case must match the listed tau, a and b exactly, and the saved copies of the
// half-times and rate constants must equal the live arrays, since CLR restores from those copies.
TEST(SelectMatrix, BuiltInTablesAreTakenAsListed) {
  for (const TableCase& c : kTableCases) {
    SCOPED_TRACE(c.name);
    CoeffSession t(std::string(c.answer) + "\n");
    t.select(c.n2);
    const ProfileState& st = t.st();
    const int i = c.comp - 1;
    EXPECT_EQ(c.n2 ? st.N2LABEL : st.HELABEL, c.label);
    EXPECT_EQ((c.n2 ? st.TAUN2 : st.TAUHE)[i], c.tau);
    EXPECT_EQ((c.n2 ? st.AN2 : st.AHE)[i], c.a);
    EXPECT_EQ((c.n2 ? st.BN2 : st.BHE)[i], c.b);
    // EXPECT_EQ rather than NEAR, so the rate constant must equal ln 2 / tau formed this way bit
    // for bit.
    EXPECT_EQ((c.n2 ? st.KN2 : st.KHE)[i], dbl(M_LN2q / q(c.tau)));
    EXPECT_EQ(c.n2 ? st.TAUN2SAVE : st.TAUHESAVE, c.n2 ? st.TAUN2 : st.TAUHE);
    EXPECT_EQ(c.n2 ? st.KN2SAVE : st.KHESAVE, c.n2 ? st.KN2 : st.KHE);
  }
}

// These options are only checked for label and half-time, because their a and b come from the
// M-value conversion, which depends on the environment (next test).
TEST(SelectMatrix, MValueOptionsTakeTheirHalfTimesAndLabels) {
  struct Case {
    bool n2;
    const char* answer;
    const char* label;
    int comp;
    double tau;
  } cases[] = {
      {true, "4", "USN 1965  ", 9, 240},  {true, "5", "VVAL 18   ", 16, 240}, {true, "6", "VVAL 76   ", 4, 35},
      {true, "6", "VVAL 76   ", 12, 255}, {true, "14", "VVAL 79   ", 1, 5},   {false, "4", "USN 1965  ", 16, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CoeffSession t(std::string(c.answer) + "\n");
    t.select(c.n2);
    EXPECT_EQ(c.n2 ? t.st().N2LABEL : t.st().HELABEL, c.label);
    EXPECT_EQ((c.n2 ? t.st().TAUN2 : t.st().TAUHE)[c.comp - 1], c.tau);
  }
}

// With PAIR 1.0, RHO 1000 and GACC 10, option 4 gives a = 1.3773 and b = 0.5526 for compartment 1.
TEST(SelectMatrix, MValuesBelongToTheEnvironmentAtSelection) {
  CoeffSession t("4\n");
  ProfileState& st = t.st();
  // ball-park values (BP)
  st.PAIR = 1.0;
  st.RHO = 1000;
  st.GACC = 10;
  t.run(cmd_n2_matrix);
  EXPECT_NEAR(st.AN2[0], 1.3773, 5e-5);
  EXPECT_NEAR(st.BN2[0], 0.5526, 5e-5);
  // a later change of the air pressure does not recompute them
  st.PAIR = 1.013;
  // No command runs after PAIR changes, so this only shows that AN2 holds the value stored at
  // selection.
  EXPECT_NEAR(st.AN2[0], 1.3773, 5e-5);
}

// Choosing He option 2 touches only the He side: the N2 label and a values stay those of ZH-L16C,
// and RHO keeps its start-up 998.403.
TEST(SelectMatrix, HeSelectionLeavesTheN2MatrixAlone) {
  CoeffSession t("2\n");
  t.run(cmd_he_matrix);
  EXPECT_EQ(t.st().HELABEL, "ZH-L 12   ");
  EXPECT_EQ(t.st().N2LABEL, "ZH-L 16C  ");
  EXPECT_EQ(t.st().AN2, kZhl16cN2.a);
  EXPECT_EQ(t.st().RHO, 998.403);
}

// Input 13 (ES-L 16D) sets RHO to 1025; the second run chooses option 1, yet RHO stays 1025, so
// another choice does not reset the density.
TEST(SelectMatrix, SeaWaterOptionSetsTheDensityForGood) {
  CoeffSession t("13\n1\n");
  t.run(cmd_n2_matrix);
  EXPECT_EQ(t.st().RHO, 1025.0);
  t.run(cmd_n2_matrix);
  EXPECT_EQ(t.st().RHO, 1025.0);
  EXPECT_EQ(t.st().N2LABEL, "ZH-L 16C  ");
}

// Selecting a matrix in V mode changes PROGMODE to None and resets both gradient factors to 1.0;
// in G mode or None the user's 0.8 is kept, for either gas.
TEST(SelectMatrix, ProgModeVBecomesNAndSKeepsTheUsersFactors) {
  struct Case {
    ProgMode mode;
    bool n2;
    ProgMode mode_after;
    double gf_after;
  } cases[] = {
      {ProgMode::Vgm, true, ProgMode::None, 1.0},
      {ProgMode::Vgm, false, ProgMode::None, 1.0},
      {ProgMode::GradientFactors, true, ProgMode::GradientFactors, 0.8},
      {ProgMode::GradientFactors, false, ProgMode::GradientFactors, 0.8},
      {ProgMode::None, true, ProgMode::None, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, progmode_letter(c.mode)) + (c.n2 ? " N2" : " He"));
    CoeffSession t("1\n");
    t.st().PROGMODE = c.mode;
    t.st().GFHI = t.st().GFLO = 0.8;
    t.select(c.n2);
    EXPECT_EQ(t.st().PROGMODE, c.mode_after);
    EXPECT_EQ(t.st().GFHI, c.gf_after);
    EXPECT_EQ(t.st().GFLO, c.gf_after);
  }
}

// CLR after NC and W gives back the half-times of the matrix chosen, not
// those of ZH-L16C.
TEST(SelectMatrix, ClrRestoresTheChosenMatrixAfterWorkloadScaling) {
  // The input feeds three reads in order: 2 (DECO 2000) for NC, then 1.25 and 1.0 for W.
  CoeffSession t("2\n1.25\n1.0\n");
  const ProfileState& st = t.st();
  t.run(cmd_n2_matrix);
  t.run(cmd_workload);
  // VO2 1.25, WF 1.0: the time factor is 1 + 1.0 * (1.25 - 0.25) = 2
  EXPECT_EQ(st.TAUN2[3], kDeco2000N2.tau[3] / 2);
  // CLR takes the half-times, rate constants and a values back from the copies saved at selection,
  // so DECO 2000 returns, not the workload-scaled times or ZH-L16C.
  t.run(cmd_clear);
  EXPECT_EQ(st.N2LABEL, "DECO 2000 ");
  for (int i = 0; i < kCompartments; ++i) {
    EXPECT_EQ(st.TAUN2[i], kDeco2000N2.tau[i]);
    EXPECT_EQ(st.KN2[i], ln2_over(kDeco2000N2.tau[i]));
  }
  EXPECT_EQ(st.AN2, kDeco2000N2.a);
}

}  // namespace
}  // namespace kelp::coeff
