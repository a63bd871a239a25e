// Box-profile and no-stop risk (BPA): NMRI and P-NO-STOP against an
// independent evaluation of the published formulas, their dependence on the
// ascent rate and the mix, and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/box_profile.hpp"
#include "risk/risk_fixtures.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::box;
using test::estimates;

TEST(BoxProfile, TwentyMinutesAtThirtyMetres) {
  // Evaluated outside the program (Python) with p(h) = PI + (PI0 - PI) 2^(-T/h),
  // PI = 3.071761, PI0 = 0.800478, T = 20, box time 30 / 9 + 20:
  // NMRI 0.0745212, 0.0634308, 0.0655400 (central, lower, upper);
  // P-NO-STOP with D = 128.9298 fswa: 0.0214760, 0.0043578, 0.1129998.
  const risk::BoxProfileEstimates r = estimates(box(30, 20));
  EXPECT_NEAR(r.nmri.central, 0.0745212, 1e-7);
  EXPECT_NEAR(r.nmri.lower, 0.0634308, 1e-7);
  EXPECT_NEAR(r.nmri.upper, 0.0655400, 1e-7);
  EXPECT_NEAR(r.no_stop.central, 0.0214760, 1e-7);
  EXPECT_NEAR(r.no_stop.lower, 0.0043578, 1e-7);
  EXPECT_NEAR(r.no_stop.upper, 0.1129998, 1e-7);
}

TEST(BoxProfile, HalvingTheAscentRateRaisesNmriOnly) {
  // AR 4.5: box time 30 / 4.5 + 20; NMRI central 0.0847038 (Python).
  ProfileState st = box(30, 20);
  const risk::BoxProfileEstimates fast = estimates(st);
  st.AR = 4.5;
  const risk::BoxProfileEstimates slow = estimates(st);
  EXPECT_NEAR(slow.nmri.central, 0.0847038, 1e-7);
  EXPECT_GT(slow.nmri.central, fast.nmri.central);
  EXPECT_GT(slow.nmri.lower, fast.nmri.lower);
  EXPECT_GT(slow.nmri.upper, fast.nmri.upper);
  EXPECT_EQ(slow.no_stop.central, fast.no_stop.central);
}

TEST(BoxProfile, NoStopIgnoresAscentRateQuotientAndMix) {
  ProfileState st = box(30, 20);
  const risk::BoxProfileEstimates base = estimates(st);
  struct {
    double ar, rq, fn2, fhe;
  } cases[] = {{4.5, 1.0, 0.7902, 0.000005}, {9, 0.8, 0.7902, 0.000005}, {9, 1.0, 0.64, 0.0}, {9, 1.0, 0.3, 0.5}};
  for (auto& c : cases) {
    ProfileState v = st;
    v.AR = c.ar;
    v.RQ = c.rq;
    v.FN2 = c.fn2;
    v.FHE = c.fhe;
    const risk::BoxProfileEstimates e = estimates(v);
    EXPECT_EQ(e.no_stop.central, base.no_stop.central);
    EXPECT_EQ(e.no_stop.lower, base.no_stop.lower);
    EXPECT_EQ(e.no_stop.upper, base.no_stop.upper);
  }
}

}  // namespace
}  // namespace kelp
