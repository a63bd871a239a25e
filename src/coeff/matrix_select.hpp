// Choosing the active coefficient matrices: NC (nitrogen, 14 options) and HC
// (helium, 6 options) share one dialogue and one apply step, parameterised by
// a per-gas description. Owns the option lists, the U.S. Navy M-value
// conversion and the control and test prints; the tensions are not touched.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/session.hpp"
#include "coeff/coefficient_file.hpp"
#include "coeff/matrix_tables.hpp"

namespace kelp::coeff {

// A whole coefficient matrix of one gas.
struct Matrix {
  CompArray tau{};  // half-times, min
  CompArray k{};    // rate constants ln 2 / tau (binary128, rounded), 1/min
  CompArray a{};    // bar
  CompArray b{};
};

// The conversion constants of an M-value set: bar per foot of sea water and
// metres per foot. Each gas keeps its own pair.
struct UsnConstants {
  double bar_per_fsw;
  double metre_per_foot;
};

inline constexpr UsnConstants kUsnN2{0.030643, 0.30481};
inline constexpr UsnConstants kUsnHe{0.0306391, 0.3048};

enum class Source { Table, MValues, File };

struct CoeffOption {
  std::string_view list_text;  // as shown in the selection list
  std::string_view label;      // stored, blank-padded to ten characters
  Source source;
  const MatrixTable* table = nullptr;   // Source::Table
  const MValueSet* mvalues = nullptr;   // Source::MValues
  std::string_view file;                // Source::File: name in the PROT directory
  std::optional<double> rho;            // water density set with the option, kg/m**3
};

// Rate constants of a set of half-times.
Matrix table_matrix(const MatrixTable& t);
Matrix file_matrix(const CoefficientLines& f);
// a and b from M0 and DM for the surface pressure, density and gravity given.
Matrix mvalue_matrix(const MValueSet& m, UsnConstants c, double pair, double rho, double gacc);

// Which fields of ProfileState one gas's matrix lives in.
struct MatrixFields {
  using Array = CompArray ProfileState::*;
  Array tau, k, a, b, tau_save, k_save, gfhi, gflo;
  std::string ProfileState::*label;
};

// Everything in which NC and HC differ.
struct GasMatrixKind {
  std::string_view heading;          // first line of the selection list
  std::string_view control_heading;  // first line of the control print of a file
  std::span<const CoeffOption> options;
  int answer_width;   // columns of the typed answer that are read
  int echo_width;     // width of the option number in " Option: ...  set! "
  int test_ab_width;  // width of a and b in the test print (decimals 4)
  UsnConstants usn;
  MatrixFields fields;
};

extern const GasMatrixKind kN2Matrices;
extern const GasMatrixKind kHeMatrices;

// The dialogue and the change of the matrix, shared by NC and HC.
void select_matrix(Session& s, const GasMatrixKind& gas);

void cmd_n2_matrix(Session& s);  // NC
void cmd_he_matrix(Session& s);  // HC

}  // namespace kelp::coeff
