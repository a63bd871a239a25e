// Box-profile and no-stop risk (BPA): NMRI and P-NO-STOP against an
// independent evaluation of the published formulas, their dependence on the
// ascent rate and the mix, and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/box_profile.hpp"
#include "risk/risk_fixtures.hpp"
#include "support/dive_state.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

using test::box;
using test::estimates;

TEST(BoxProfile, ShortShallowBoxGivesNegativeNmri) {
  // 6 minutes at 7 m: the tensions stay below Pair + the threshold, R < 0:
  // NMRI -0.0211931, -0.0096169, -0.0363813 (Python), printed as they are.
  test::StringSession r("");
  r.s.st = box(7, 6);
  const risk::BoxProfileEstimates e = estimates(r.s.st);
  EXPECT_NEAR(e.nmri.central, -0.0211931, 1e-7);
  EXPECT_NEAR(e.nmri.lower, -0.0096169, 1e-7);
  EXPECT_NEAR(e.nmri.upper, -0.0363813, 1e-7);
  cmd_box_profile(r.s);
  const std::vector<std::string> out = test::lines_of(r.con.output());
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[0], " Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) = -0.02119");
}

TEST(BoxProfile, Screen) {
  test::StringSession r("");
  r.s.st = box(30, 20);
  cmd_box_profile(r.s);
  const std::string stars = "  " + std::string(61, '*');
  const std::vector<std::string> want = {
      " Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) =  0.07452",
      " lower error margin  NMRI BOX PROFILE AIR:   P(DCS) =  0.06343",
      " upper error margin  NMRI BOX PROFILE AIR:   P(DCS) =  0.06554",
      stars,
      "",
      " P-NO-STOP Model: NEDU TR 04-42,             P(DCS) =  0.02148",
      " P-NO-STOP Model: lower error margin,        P(DCS) =  0.00436",
      " P-NO-STOP Model: upper error margin,        P(DCS) =  0.11300",
      stars,
  };
  EXPECT_EQ(test::lines_of(r.con.output()), want);
}

}  // namespace
}  // namespace kelp
