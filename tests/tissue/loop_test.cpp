// The closed loop at a setpoint: the oxygen held, clamped by the alveolar
// pressure and by the diluent, and the rest split N2/He as in the diluent.
#include <gtest/gtest.h>

#include "tissue/loop.hpp"

namespace kelp {
namespace {

TEST(Loop, InspiredPressuresOnTheLoop) {
  // Alveolar pressure at RQ 1: ambient - 0.063 bar.
  struct {
    const char* what;
    double setpoint, pamb, fo2, fhe;
    double po2, n2, he;
  } cases[] = {
      // 50 m-ish: setpoint held; the rest 6.0 - 0.063 - 1.3 = 4.637 split 44 : 35.
      {"setpoint held", 1.3, 6.0, 0.21, 0.35, 1.3, 4.637 * 0.44 / 0.79, 4.637 * 0.35 / 0.79},
      // At the surface the loop cannot hold 1.3 bar: all of the 0.950 bar is oxygen.
      {"above the alveolar pressure", 1.3, 1.013, 0.21, 0.35, 0.950, 0, 0},
      // Setpoint 0.7 at 6 bar on an air diluent: the diluent alone gives 0.21 * 5.937.
      {"below the diluent", 0.7, 6.0, 0.21, 0.0, 0.21 * 5.937, 0.79 * 5.937, 0},
      // An oxygen diluent leaves no inert gas.
      {"oxygen diluent", 1.0, 2.0, 1.0, 0.0, 1.937, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tissue::LoopInspired l = tissue::loop_inspired(c.setpoint, c.pamb, c.fo2, c.fhe, 1.0);
    EXPECT_NEAR(l.po2, c.po2, 1e-12);
    EXPECT_NEAR(l.inert.n2, c.n2, 1e-12);
    EXPECT_NEAR(l.inert.he, c.he, 1e-12);
  }
}

}  // namespace
}  // namespace kelp
