// NC and HC: the option lists and their re-ask rules, the built-in tables,
// the U.S. Navy M-value conversion, the test print, PROGMODE, the saved copies
// that CLR restores, and RHO of the sea-water option.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/quad.hpp"
#include "coeff/matrix_select.hpp"
#include "state/default_matrices.hpp"

namespace kelp::coeff {
namespace {


// ---- U.S. Navy M-value conversion ----

struct MValueCase {
  const char* name;
  const MValueSet* set;
  UsnConstants c;
  double pair, rho, gacc;
  int comp;  // 1-based
  double a, b;
};

// Hand calculation, start-up environment: MPB = 100000 / (998.403 * 9.80665)
// = 10.213466 m/bar, PAIR * MPB = 10.346241.
//  USN 1965 N2, comp 1 (M0 104, DM 1.8): a = 104 * 0.030643 - 0.1005315 *
//   18.623234 = 3.186872 - 1.872222 = 1.31465; b = 9.947133 * 1.013 /
//   18.384239 = 0.54811.
//  VVAL18 comp 1 (M0 120, DM 1): a = 3.67716 - 1.04012 = 2.63704; b =
//   9.947133 * 0.0991828 = 0.98659.
//  USN 1965 He, comp 1 (M0 86, DM 1.5): a = 2.634963 - 0.1005220 * 15.519362
//   = 1.07492; b = 9.948069 * 1.013 / 15.320199 = 0.65779. comp 16 (M0 53,
//   DM 1): a = 1.623872 - 1.040025 = 0.58385; b = 9.948069 * 0.0991828 = 0.98668.
// Ball-park environment (PAIR 1, RHO 1000, GACC 10): MPB = 10; comp 1 of USN
//   1965 N2: a = 3.186872 - 0.1005315 * 18 = 1.37730; b = 9.947133 / 18 = 0.55262.
const MValueCase kMValueCases[] = {
    {"Usn1965N2", &kUsn1965N2, kUsnN2, 1.013, 998.403, 9.80665, 1, 1.3146, 0.5481},
    {"Vval18N2", &kVval18N2, kUsnN2, 1.013, 998.403, 9.80665, 1, 2.6370, 0.9866},
    {"Usn1965N2BallPark", &kUsn1965N2, kUsnN2, 1.0, 1000, 10, 1, 1.3773, 0.5526},
    {"Usn1965HeFirst", &kUsn1965He, kUsnHe, 1.013, 998.403, 9.80665, 1, 1.0749, 0.6578},
    {"Usn1965HeLast", &kUsn1965He, kUsnHe, 1.013, 998.403, 9.80665, 16, 0.5838, 0.9867},
};

TEST(MValueMatrix, GivesTheTabulatedCoefficients) {
  for (const MValueCase& c : kMValueCases) {
    SCOPED_TRACE(c.name);
    const Matrix m = mvalue_matrix(*c.set, c.c, c.pair, c.rho, c.gacc);
    EXPECT_NEAR(m.a[c.comp - 1], c.a, 5e-5);
    EXPECT_NEAR(m.b[c.comp - 1], c.b, 5e-5);
    EXPECT_EQ(m.tau[c.comp - 1], c.set->tau[c.comp - 1]);
    EXPECT_EQ(m.k[c.comp - 1], ln2_over(m.tau[c.comp - 1]));
  }
}

// ---- the test print ----

}  // namespace
}  // namespace kelp::coeff
