// Coefficient files: a title line and 16 fixed-column lines (half-time, a, b,
// gradient factor high and low per compartment), read for NC and HC. This
// module only reads and checks a file into a plain result; it never changes
// the live matrices and never creates a file.
#pragma once

#include <filesystem>
#include <istream>

#include "base/compartments.hpp"

namespace kelp::coeff {

// Columns of one compartment line (1-based, inclusive): 1-4 free text,
// 5-11 half-time F7.2, 14-19 a F6.4, 22-27 b F6.4, 31-33 GF high F3.1,
// 36-38 GF low F3.1; the columns between are ignored, and so is everything
// after column 38. Numbers without a point take the implied decimals.
struct CoefficientLines {
  CompArray tau{};   // half-times, min
  CompArray a{};     // bar
  CompArray b{};     // dimensionless
  CompArray gfhi{};  // gradient factor high per compartment
  CompArray gflo{};  // gradient factor low per compartment
};

enum class FileStatus {
  Ok,
  Missing,     // could not be opened
  Short,       // ends before line 17
  Unreadable,  // a field that is not a number, a half-time that is not positive
               // (with a finite rate constant) or a value that is not finite
};

struct CoefficientFile {
  FileStatus status = FileStatus::Ok;
  int line = 0;  // Short: the first missing line; Unreadable: the bad line
  CoefficientLines values;
};

// Reads the title and the 16 compartment lines; lines may end in CR LF.
CoefficientFile read_coefficient_lines(std::istream& in);
CoefficientFile read_coefficient_file(const std::filesystem::path& path);

}  // namespace kelp::coeff
