// Risk estimators (RE): the EOD, EOD2, OTF and VKT formulas against an
// independent evaluation for a set state, the statistics of the probabilities
// in [0, 1), and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/risk_lines.hpp"
#include "risk/risk_estimators.hpp"
#include "risk/risk_fixtures.hpp"
#include "support/commands.hpp"
#include "tissue/kernel.hpp"

namespace kelp {
namespace {

using test::loaded;

TEST(RiskEstimators, Screen) {
  test::StringSession r("");
  r.s.st = loaded();
  cmd_risk_estimators(r.s);
  const std::vector<std::string> want = {
      "  ********************RISK ESTIMATORS*************************",
      "",
      " Method VI:   EOD            2015,          P(DCS) =  0.68008",
      " Method VI:   EOD MIN        2015,          P(DCS) =  0.40435",
      " Method VI:   EOD MAX        2015,          P(DCS) =  0.95582",
      " Method VI:   EOD2           2015,          P(DCS) =  0.24358",
      " Method VI:   EOD2 MIN       2015,          P(DCS) =  0.04872",
      " Method VI:   EOD2 MAX       2015,          P(DCS) =  0.43845",
      " Method VI:   OTF            2015,          P(DCS) =  0.34062",
      " Method VI:   OTF MIN        2015,          P(DCS) =  0.27328",
      " Method VI:   OTF MAX        2015,          P(DCS) =  0.14228",
      " SDEV =  0.18714                            MEAN   =  0.42143",
      "  " + std::string(60, '*'),
      " Meth. VKT I: OTF folded over EOD,          P(DCS) =  0.06607",
      " Meth. VKT II:  generic gas model,          P(DCS) =  0.04195",
      " SDEV =  0.01206                            MEAN   =  0.05401",
  };
  EXPECT_EQ(test::lines_of(r.con.output()), want);
}

TEST(RiskEstimators, NoValueInRangeShowsZeroStatistics) {
  // Surface tensions (X = -0.2098: EOD, EOD2 and VKT II negative) and a
  // maximum depth of 1000 m, so J0 = 0.35 + 0.00125 * 1000 = 1.6 puts OTF
  // above 1: no value of method VI counts and its line shows 0 for both.
  // VKT I, (0.025 + 0.125) e^(...) + ..., is the only value of its group.
  test::StringSession r("");
  ProfileState& st = r.s.st;
  program_start(st);
  for (int i = 0; i < kCompartments; ++i) {
    st.AMIX[i] = tissue::weighted(st.AN2[i], st.AHE[i], st.PN2[i], st.PHE[i]);
    st.BMIX[i] = tissue::weighted(st.BN2[i], st.BHE[i], st.PN2[i], st.PHE[i]);
  }
  st.MAXDEPTH = 1000;
  st.DIVETIME = 30;
  st.SEGTIME = 5;
  const risk::RiskEstimates e = risk::risk_estimates(st);
  ASSERT_GE(e.otf.central, 1.0);
  ASSERT_LT(e.vkt2, 0.0);
  ASSERT_GE(e.vkt1, 0.0);
  ASSERT_LT(e.vkt1, 1.0);
  cmd_risk_estimators(r.s);
  const std::vector<std::string> out = test::lines_of(r.con.output());
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[11], " SDEV =  0.00000                            MEAN   =  0.00000");
  EXPECT_EQ(out[15], risk::statistics_line({e.vkt1, 0.0}));
  EXPECT_EQ(out[15].substr(0, 16), " SDEV =  0.00000");
}

}  // namespace
}  // namespace kelp
