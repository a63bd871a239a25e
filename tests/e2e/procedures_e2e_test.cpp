// The real binary on a piped script: RS right after start-up (no dive, so
// the ambient pressure of the bubble factors is 1 bar), and CP, CS and SAT
// refused silently because no dive is logged.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.hpp"

namespace kelp {
namespace {

TEST(ProceduresEndToEnd, BubbleFactorsAtStartAndRefusedProceduresWithoutADive) {
  test::TempHome home;
  // First line: the protocol comment. N = 0 is asked again.
  const auto r = test::run_binary({"--home", home.path().string()}, "end-to-end\nRS\n0\n1\nCP\nCS\nSAT\nQ\n");
  EXPECT_EQ(r.status, 0);
  const auto lines = test::lines_of(r.out);
  // MAXDEPTH 0: P = 1 bar. SI 60: CHI1 * CHI3 = 0.834454 * 0.976013 = 0.814438;
  // dP 60: CHI2 = 1 - 0.45 (1 - e^-6) = 1 - 0.45 * 0.997521 = 0.551116, product 0.448841.
  bool chi3 = false, si60 = false;
  for (const std::string& l : lines) {
    if (l == "  dive number (#):  1 reduction factor CHI 3 = 0.976   ") chi3 = true;
    if (l.rfind("  SI=  60[min]  0.814", 0) == 0 && l.size() == 94 && l.substr(87) == " 0.449 ") si60 = true;
  }
  EXPECT_TRUE(chi3);
  EXPECT_TRUE(si60);
  // The N prompt came twice (0 refused); CP, CS and SAT print nothing.
  EXPECT_NE(r.out.find(" as a simple integer: N = 1 ... 12 \n as a simple integer: N = 1 ... 12 \n  dive number"),
            std::string::npos);
  EXPECT_NE(r.out.find(" what next? what next? what next? what next? See you later alligator"), std::string::npos);
}

}  // namespace
}  // namespace kelp
