// Binary128 helpers: the places where quadruple precision changes an answer.
#include <gtest/gtest.h>

#include <cmath>

#include "base/quad.hpp"

namespace kelp {
namespace {

TEST(Quad, RateConstantIsLn2OverHalfTimeRoundedOnce) {
  EXPECT_DOUBLE_EQ(ln2_over(4.0), std::log(2.0) / 4.0);
  EXPECT_NEAR(ln2_over(635.0), 0.0010915, 1e-7);
  EXPECT_NEAR(half_time_of(ln2_over(635.0)), 635.0, 1e-12);
}

TEST(Quad, DecimalConstantsCompareAsBinary128) {
  // 0.3 as a double lies below the decimal 0.3: a binary128 range test refuses it.
  EXPECT_FALSE(ge_q(0.3, 0.3Q));
  // 0.0001 as a double lies above 0.0001: accepted.
  EXPECT_TRUE(ge_q(0.0001, 0.0001Q));
  // 0.005 as a double lies above 0.005: "FHE <= 0.005" fails for it.
  EXPECT_FALSE(le_q(0.005, 0.005Q));
  EXPECT_TRUE(gt_q(4.0000001, 4.0Q));
  EXPECT_FALSE(gt_q(4.0, 4.0Q));
  EXPECT_TRUE(is_zero_q(-0.0));
}

TEST(Quad, TruncAndParse) {
  EXPECT_EQ(dbl(trunc_q(q(-2.7))), -2.0);
  EXPECT_EQ(dbl(trunc_q(1.15Q * 100 + 1)), 115.0);  // just below 116 in binary128
  EXPECT_TRUE(parse_q("0.7") != q(0.7));
}

}  // namespace
}  // namespace kelp
