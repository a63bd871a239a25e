// The selectable coefficient sets besides the two start-up matrices
// (default_matrices.hpp): further built-in a/b tables, and the U.S. Navy
// M-value sets from which a and b are computed when the set is chosen.
// Data only; the selection dialogues live in matrix_select.hpp.
#pragma once

#include "base/compartments.hpp"
#include "state/default_matrices.hpp"

namespace kelp::coeff {

// ---- built-in N2 tables; tolerated ambient pressure Ptol = (P - a) * b ----

// Dr. Max Hahn, DECO 2000.
inline constexpr MatrixTable kDeco2000N2{
    {2.65, 7.94, 12.2, 18.5, 26.5, 37.0, 53.0, 79.0, 114.0, 146.0, 185.0, 238.0, 304.0, 397.0, 503.0, 635.0},
    {1.3, 0.875, 0.85, 0.735, 0.56, 0.55, 0.5, 0.315, 0.31, 0.305, 0.24, 0.235, 0.23, 0.225, 0.22, 0.215},
    {0.45, 0.74, 0.745, 0.825, 0.86, 0.86, 0.86, 0.87, 0.88, 0.921, 0.931, 0.945, 0.955, 0.96, 0.961, 0.962}};

// Buehlmann ZH-L16B (table version): half-times and b of ZH-L16C, a more
// conservative in compartments 5 to 15.
inline constexpr MatrixTable kZhl16bN2{
    kZhl16cN2.tau,
    {1.2599, 1.0000, 0.8618, 0.7562, 0.6667, 0.5600, 0.4947, 0.4500, 0.4187, 0.3798, 0.3497, 0.3223, 0.2850,
     0.2737, 0.2523, 0.2327},
    kZhl16cN2.b};

// Buehlmann ZH-L12 (1983), nitrogen; half-times of DECO 2000.
inline constexpr MatrixTable kZhl12N2{
    kDeco2000N2.tau,
    {2.2, 1.5, 1.05, 0.9, 0.75, 0.6, 0.45, 0.43, 0.43, 0.43, 0.43, 0.35, 0.23, 0.23, 0.23, 0.23},
    {0.82, 0.82, 0.825, 0.835, 0.845, 0.86, 0.87, 0.89, 0.89, 0.931, 0.931, 0.943, 0.962, 0.962, 0.962, 0.962}};

// M. Hahn DECO-BRAIN P2-2 (1985): a 4.0-minute first compartment, then the
// half-times of DECO 2000.
inline constexpr MatrixTable kDecoBrainN2{
    {4.0, 7.94, 12.2, 18.5, 26.5, 37.0, 53.0, 79.0, 114.0, 146.0, 185.0, 238.0, 304.0, 397.0, 503.0, 635.0},
    {1.8917, 1.4699, 1.0575, 0.87828, 0.69207, 0.53783, 0.43429, 0.40135, 0.41385, 0.43085, 0.4317, 0.37321,
     0.25083, 0.25086, 0.25087, 0.25088},
    {0.82593, 0.82604, 0.83132, 0.84232, 0.85687, 0.8825, 0.89375, 0.91737, 0.90848, 0.94176, 0.94122, 0.94896,
     0.96671, 0.96668, 0.96666, 0.96666}};

// MT92: thirteen distinct compartments, the 120-minute one repeated up to 16.
// Stored values, not recomputed: b of compartment 2 is kept at 0.4667.
inline constexpr MatrixTable kMt92N2{
    {5, 7, 10, 15, 20, 30, 40, 50, 60, 75, 80, 100, 120, 120, 120, 120},
    {1.04, 0.85714, 0.72, 0.61333, 0.56, 0.50667, 0.48, 0.464, 0.45333, 0.44267, 0.44, 0.432, 0.42667, 0.42667,
     0.42667, 0.42667},
    {0.38462, 0.4667, 0.55556, 0.65217, 0.71429, 0.78947, 0.83333, 0.86207, 0.88235, 0.90361, 0.90909, 0.92593,
     0.9375, 0.9375, 0.9375, 0.9375}};

// ES-L 16D, DCIEM simulation (sea water): half-times and b of ZH-L16C.
inline constexpr MatrixTable kEsl16dN2{
    kZhl16cN2.tau,
    {1.1339, 0.8, 0.7325, 0.6806, 0.558, 0.4539, 0.3969, 0.36, 0.3225, 0.3045, 0.2767, 0.2759, 0.2552, 0.2349,
     0.2232, 0.2094},
    kZhl16cN2.b};

// ---- built-in He table ----

// Buehlmann ZH-L12 (1983), helium.
inline constexpr MatrixTable kZhl12He{
    {1.0, 3.0, 4.6, 7.0, 10.0, 14.0, 20.0, 30.0, 43.0, 55.0, 70.0, 90.0, 115.0, 150.0, 190.0, 240.0},
    {2.2, 1.5, 1.05, 0.9, 0.75, 0.6, 0.45, 0.43, 0.43, 0.47, 0.47, 0.47, 0.47, 0.47, 0.47, 0.47},
    {0.82, 0.82, 0.825, 0.835, 0.845, 0.86, 0.87, 0.89, 0.89, 0.925, 0.925, 0.925, 0.925, 0.925, 0.925, 0.925}};

// ---- U.S. Navy M-value sets ----
//
// A compartment may carry the tension M = M0 + DM * depth (feet of sea water).
// With c bar per fsw, m metres per foot, MPB = 100000 / (RHO * GACC) metres of
// water per bar and PAIR the surface pressure, the Buehlmann form P / b + a of
// the same line is
//   a = M0 * c - (c / m) * ((PAIR * MPB) * DM)
//   b = (m / c) * (PAIR / (DM * MPB))
// computed when the set is chosen (matrix_select.cpp).
struct MValueSet {
  CompArray tau;  // half-times, min
  CompArray m0;   // surface M-value, fsw
  CompArray dm;   // slope, fsw per foot of depth
};

inline constexpr CompArray kUsnHalfTimes{5, 10, 20, 40, 80, 120, 160, 200, 240, 240, 240, 240, 240, 240, 240, 240};
inline constexpr CompArray kDeltaOne{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// U.S. Navy 1965 (N2).
inline constexpr MValueSet kUsn1965N2{
    kUsnHalfTimes,
    {104, 88, 72, 56, 54, 52, 51, 51, 50, 50, 50, 50, 50, 50, 50, 50},
    {1.8, 1.6, 1.5, 1.4, 1.3, 1.2, 1.15, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1}};

// USN VVAL18.
inline constexpr MValueSet kVval18N2{
    kUsnHalfTimes, {120, 98, 78, 56, 48.5, 45.5, 44.5, 44, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5},
    kDeltaOne};

// USN VVAL76-1.
inline constexpr MValueSet kVval76N2{
    {5, 10, 20, 35, 40, 45, 80, 120, 160, 200, 240, 255, 255, 255, 255, 255},
    {106.7, 86.7, 70.3, 59.2, 56.0, 55.6, 48.5, 45.5, 44.5, 44.0, 43.5, 40.4, 40.4, 40.4, 40.4, 40.4},
    kDeltaOne};

// USN VVAL79.
inline constexpr MValueSet kVval79N2{
    kUsnHalfTimes, {99.3, 87.7, 78, 56, 48.5, 45.5, 44.5, 44, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5, 43.5},
    kDeltaOne};

// U.S. Navy 1965 (He).
inline constexpr MValueSet kUsn1965He{
    kUsnHalfTimes,
    {86, 74, 66, 60, 56, 54, 54, 53, 53, 53, 53, 53, 53, 53, 53, 53},
    {1.5, 1.4, 1.3, 1.2, 1.2, 1.2, 1.1, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};

}  // namespace kelp::coeff
