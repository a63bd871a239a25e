// The NDL and MOD tables (T) and their surface-interval variants (ASY, OC and
// RL at the surface): MOD figures by hand, the NDL on air against an
// independent ZH-L16C calculation (reference/), and the surface-interval rules.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/dive_state.hpp"
#include "support/started.hpp"
#include "tables/ndl.hpp"

namespace kelp {
namespace {

using tables::Interval;
using tables::kNoLimit;
using tables::NdlPlan;

std::vector<double> limits(ProfileState& st, const NdlPlan& plan) {
  std::vector<double> v;
  for (const tables::NdlEntry& e : tables::ndl_table(st, plan)) v.push_back(e.limit);
  return v;
}

// --- reference table: tests/tables/reference/ndl_air_zhl16c.{py,txt} -------

struct ReferenceRow {
  double depth;
  std::optional<double> plain, corrected, dry;
};

std::optional<double> reference_value(const std::string& s) {
  if (s == "none" || s == "-") return std::nullopt;
  return std::stod(s);
}

std::vector<ReferenceRow> reference_table() {
  std::ifstream in(std::string(KELP_SOURCE_DIR) + "/tests/tables/reference/ndl_air_zhl16c.txt");
  std::vector<ReferenceRow> rows;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream f(l);
    std::string d, a, b, c;
    f >> d >> a >> b >> c;
    rows.push_back({std::stod(d), reference_value(a), reference_value(b), reference_value(c)});
  }
  return rows;
}

// The reference leaves out the 5 ppm helium of the start-up mix, which
// shortens a limit by less than 0.01 percent (0.05 min of 802 min at 9 m); the
// limits must agree within 0.02 percent (0.03 min at 9 m with the correction,
// 0.003 min at 63 m).
constexpr double kReferenceTolerance = 2e-4;

void expect_matches(const std::vector<double>& got, const std::vector<ReferenceRow>& ref,
                    std::optional<double> ReferenceRow::*column, const char* what) {
  ASSERT_LE(got.size(), ref.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::optional<double>& want = ref[i].*column;
    // The minimum starts at 999.99: a longer limit stays "no limit".
    if (!want || *want > kNoLimit) {
      EXPECT_EQ(got[i], kNoLimit) << what << " at " << ref[i].depth << " m";
    } else {
      EXPECT_NEAR(got[i], *want, kReferenceTolerance * *want) << what << " at " << ref[i].depth << " m";
    }
  }
}

TEST(NdlTable, AirAtStartUpMatchesIndependentZhl16c) {
  const std::vector<ReferenceRow> ref = reference_table();
  ASSERT_EQ(ref.size(), 20u);
  ProfileState st = test::started();
  const std::vector<double> plain = limits(st, NdlPlan{});
  ASSERT_EQ(plain.size(), 20u);
  expect_matches(plain, ref, &ReferenceRow::plain, "plain");
  expect_matches(limits(st, NdlPlan{Interval::None, 0, 1, true}), ref, &ReferenceRow::corrected, "corrected");
  // The shunt table's comparison pass: nitrogen only, dry fN2 * Pamb, 13 depths.
  const std::vector<double> dry = limits(st, NdlPlan{Interval::NitrogenShunt, 0, 1, false});
  ASSERT_EQ(dry.size(), 13u);
  expect_matches(dry, ref, &ReferenceRow::dry, "dry N2");
}

TEST(NdlTable, TableDepthsRunFromSixMetresInThrees) {
  ProfileState st = test::started();
  const std::vector<tables::NdlEntry> t = tables::ndl_table(st, NdlPlan{});
  ASSERT_EQ(t.size(), 20u);
  EXPECT_EQ(t.front().depth, 6.0);
  EXPECT_EQ(t.back().depth, 63.0);
  EXPECT_EQ(tables::ndl_table(st, NdlPlan{Interval::NitrogenShunt}).back().depth, 42.0);
}

// --- T -----------------------------------------------------------------

TEST(NdlCommand, RepetitiveDiveHasShorterLimits) {
  ProfileState st = test::started();
  const std::vector<double> fresh = limits(st, NdlPlan{});
  test::soak(st, 30, 20);
  test::soak(st, 0, 60);
  const std::vector<double> rep = limits(st, NdlPlan{});
  // 9 m to 24 m: the slow compartments lead and still hold gas of the dive.
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_LT(rep[i], fresh[i]) << i;
  // 63 m: the fast compartments lead; after an hour they are near the
  // alveolar surface pressure 0.7902 * (1.013 - 0.063) = 0.751 bar, below the
  // start-up tension 0.7902 * 1.013 = 0.800 bar, so the limit is longer.
  EXPECT_GT(rep[19], fresh[19]);
}

// A compartment already above its surface limit: the diver may not surface,
// so its limit is 0, whether it would still take up gas at the table depth or
// give it off.
TEST(NdlVariants, AsymmetricalDesaturationSlowsOnlyTheFastCompartments) {
  ProfileState st = test::started();
  test::soak(st, 30, 20);
  test::soak(st, 0, 10);
  const std::vector<double> sym = limits(st, NdlPlan{Interval::Symmetric, 60});
  const std::vector<double> asy = limits(st, NdlPlan{Interval::Asymmetric, 60});
  // 9 m is limited by the slow compartments (11-16), which keep their own
  // rate; from 12 m on compartments 1-10 lead and, giving off gas with a
  // 150-minute half-time, shorten the limit.
  EXPECT_EQ(asy[0], kNoLimit);
  EXPECT_EQ(asy[1], sym[1]);
  for (std::size_t i = 2; i < sym.size(); ++i) EXPECT_LT(asy[i], sym[i]) << i;
}

TEST(NdlVariants, OxygenCorrectionIsALongerRateNotALongerInterval) {
  // Off-gassing with k / 1.3 for 65 minutes leaves e^(-k 65 / 1.3) = e^(-k 50)
  // of the gradient: the same tensions as 50 minutes at the plain rate.
  ProfileState st = test::started();
  test::soak(st, 40, 25);
  test::soak(st, 0, 5);
  const std::vector<double> oc = limits(st, NdlPlan{Interval::OxygenCorrected, 65});
  const std::vector<double> sym50 = limits(st, NdlPlan{Interval::Symmetric, 50});
  const std::vector<double> sym65 = limits(st, NdlPlan{Interval::Symmetric, 65});
  for (std::size_t i = 1; i < oc.size(); ++i) {
    EXPECT_NEAR(oc[i], sym50[i], 1e-9 * sym50[i]) << i;
    EXPECT_LT(oc[i], sym65[i]) << i;
  }
}

TEST(NdlVariants, ComparisonPassIsTheTableAfterTheInterval) {
  // The comparison pass simulates the interval on the total tension with the
  // tension-weighted rate; on air (5 ppm helium) that is the table T prints
  // after a surface interval step of the same length.
  ProfileState st = test::started();
  test::soak(st, 35, 20);
  ProfileState after = st;
  const std::vector<double> pass1 = limits(st, NdlPlan{Interval::Symmetric, 90});
  test::soak(after, 0, 90);
  after.DEPTH = 0;
  const std::vector<double> t = limits(after, NdlPlan{});
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(pass1[i], t[i], 1e-4 * t[i]) << i;
}

TEST(NdlVariants, ShuntFactorByInterval) {
  struct {
    double si, factor;
  } cases[] = {{-5, 1.08},  {0, 1.08},    {15, 1.08},    {16, 1.112},  {30, 1.112}, {45, 1.108}, {60, 1.075},
               {75, 1.048}, {90, 1.031},  {105, 1.018},  {120, 1.012}, {135, 1.0075}, {150, 1.005},
               {165, 1.0045}, {180, 1.004}, {190, 1.002}, {191, 1.0},  {200, 1.0}};
  for (auto& c : cases) EXPECT_EQ(tables::shunt_factor(c.si), c.factor) << c.si;
}

}  // namespace
}  // namespace kelp
