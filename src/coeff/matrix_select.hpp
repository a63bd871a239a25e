// Choosing the active coefficient matrices: the nitrogen (14 options) and
// helium (6 options) lists, the U.S. Navy M-value conversion, and the one
// apply step both gases share, parameterised by a per-gas description. The
// dialogue and the prints are the commands' (NC, HC); the tensions are never
// touched.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "state/profile_state.hpp"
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

// Everything in which the two gases' matrices differ.
struct GasMatrices {
  std::span<const CoeffOption> options;
  UsnConstants usn;
  MatrixFields fields;
};

extern const GasMatrices kN2Matrices;
extern const GasMatrices kHeMatrices;

// Puts option opt of a gas into force. The label (blank-padded to ten
// characters) and the option's water density are set and a VGM mode ends in
// every case; a file that could not be opened (file.status Missing) keeps
// the old matrix and gives nullopt. Otherwise the matrix, its saved copies
// and, for a file, its gradient factors are set, and a file with gradient
// factors of its own makes PROGMODE VGM. A short or unreadable file must not
// be passed. Returns the matrix put into force.
std::optional<Matrix> apply_matrix(ProfileState& st, const GasMatrices& gas, const CoeffOption& opt,
                                   const CoefficientFile& file);

}  // namespace kelp::coeff
