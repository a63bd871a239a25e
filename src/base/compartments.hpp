// The 16 tissue compartments: their count and the per-compartment array type.
// Index 0 is compartment 1, the fastest one; screens number them 1 to 16.
#pragma once

#include <array>

namespace kelp {

inline constexpr int kCompartments = 16;
using CompArray = std::array<double, kCompartments>;

}  // namespace kelp
