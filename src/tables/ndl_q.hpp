// The binary128 values of the no-decompression tables (internal: included by
// .cpp files only, never installed).
#pragma once

#include "base/quad.hpp"

namespace kelp::tables {

// Maximum operating depth of the mix at an oxygen pressure, m, with a fixed
// 10 m of water per bar and 1 bar at the surface: (pO2 / fO2 - 1) * 10.
struct ModLine {
  quad po2;           // bar
  const char* label;  // as printed
};
inline constexpr ModLine kModLines[] = {
    {3.0Q, " MOD @ 3,0 atm pO2 :  "}, {2.5Q, " MOD @ 2,5 atm pO2 :  "}, {2.0Q, " MOD @ 2,0 atm pO2 :  "},
    {1.6Q, " MOD @ 1,6 atm pO2 :  "}, {1.5Q, " MOD @ 1,5 atm pO2 :  "}, {1.4Q, " MOD @ 1,4 atm pO2 :  "},
    {1.3Q, " MOD @ 1,3 atm pO2 :  "}, {1.2Q, " MOD @ 1,2 atm pO2 :  "}, {1.1Q, " MOD @ 1,1 atm pO2 :  "},
    {1.0Q, " MOD @ 1,0 atm pO2 :  "}};
double mod_depth(quad po2, double fo2);

}  // namespace kelp::tables
