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

#include "support/commands.hpp"
#include "base/fixed_format.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"
#include "tables/ndl.hpp"

namespace kelp {
namespace {

using tables::Interval;
using tables::kNoLimit;
using tables::NdlPlan;

using Started = test::StringSession;

std::vector<double> limits(ProfileState& st, const NdlPlan& plan) {
  std::vector<double> v;
  for (const tables::NdlEntry& e : tables::ndl_table(st, plan)) v.push_back(e.limit);
  return v;
}

// The printed table line of a plan, as the commands print it.
std::string entry_line(ProfileState st, const NdlPlan& plan) {
  std::string l;
  for (const tables::NdlEntry& e : tables::ndl_table(st, plan))
    l += " " + F(e.depth, 4, 1) + " m: " + F(e.limit, 5, 1) + " min. ";
  return l;
}

TEST(NdlCommand, ModLinesOnAir) {
  // (pO2 / 0.2095 - 1) * 10: 3.0 -> 133.198, 1.6 -> 66.372, 1.4 -> 56.826,
  // 1.0 -> 37.733.
  struct {
    std::size_t line;
    const char* text;
  } cases[] = {
      {1, "     MOD @ 3,0 atm pO2 :  133.2"},
      {4, "     MOD @ 1,6 atm pO2 :   66.4"},
      {6, "     MOD @ 1,4 atm pO2 :   56.8"},
      {10, "     MOD @ 1,0 atm pO2 :   37.7"},
  };
  Started r;
  cmd_ndl_table(r.s);
  const std::vector<std::string> out = r.out();
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out[0], "       Mix     O2 =  0.21   He =  0.00   N2 =  0.79");
  for (auto& c : cases) EXPECT_EQ(out[c.line], c.text);
  EXPECT_EQ(out[11], "     No Decompression Limits / NDL : ");
  // All 20 entries on one line; 6 m on air has no limit.
  EXPECT_EQ(out[12].rfind("  6.0 m: ***** min.   9.0 m: 801.8 min. ", 0), 0u) << out[12];
  EXPECT_EQ(out[12].size(), 20u * 20u);
}

TEST(NdlCommand, NotAtTheSurface) {
  Started r;
  r.s.st.DEPTH = 0.5;
  cmd_ndl_table(r.s);
  EXPECT_EQ(r.con.output(), " at first: complete ascent! \n");
}

TEST(NdlCommand, LeavesDepthZeroAndTensionsAlone) {
  Started r;
  test::soak(r.s.st, 30, 20);
  test::soak(r.s.st, 0, 45);
  const CompArray pn2 = r.s.st.PN2, phe = r.s.st.PHE;
  cmd_ndl_table(r.s);
  EXPECT_EQ(r.s.st.DEPTH, 0.0);
  EXPECT_EQ(r.s.st.PN2, pn2);
  EXPECT_EQ(r.s.st.PHE, phe);
}

TEST(NdlCommand, BuehlmannCorrectionShortensEveryLimit) {
  Started r;
  const std::vector<double> plain = limits(r.s.st, NdlPlan{});
  r.s.st.BSAFE = true;
  cmd_ndl_table(r.s);
  const std::vector<std::string> out = r.out();
  // 6 m counts as 7.18 m: 2789 min, longer than the 999.99 the search starts
  // from, so still no limit. 30 m counts as 31.9 m: 14.92 min (reference).
  EXPECT_EQ(out[12].rfind("  6.0 m: ***** min. ", 0), 0u) << out[12];
  EXPECT_NE(out[12].find("  30.0 m:  14.9 min. "), std::string::npos) << out[12];
  const std::vector<double> corrected = limits(r.s.st, NdlPlan{Interval::None, 0, 1, true});
  EXPECT_EQ(corrected[0], kNoLimit);
  for (std::size_t i = 1; i < plain.size(); ++i) EXPECT_LT(corrected[i], plain[i]) << i;
}

TEST(NdlCommand, CompartmentAboveItsSurfaceLimitGivesZero) {
  Started r;
  ProfileState& st = r.s.st;
  // Two days at 30 m on air: compartment 16 (635 min) holds about
  // 0.80 + (3.07 - 0.80) * (1 - 2^(-2880/635)) = 3.02 bar, far above its
  // surface limit 1.013 / 0.9653 + 0.2327 = 1.282 bar.
  test::soak(st, 30, 2880);
  st.DEPTH = 0;
  const std::vector<double> t = limits(st, NdlPlan{});
  // 6 m: inspired 1.215 bar, below every surface limit: no compartment counts.
  EXPECT_EQ(t[0], kNoLimit);
  // 9 m to 27 m: inspired 1.45 .. 2.84 bar, below the 3.02 bar held (the
  // logarithm would have no real value); 30 m to 63 m: above it (the formula
  // would give a negative time). Both show 0.
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i], 0.0) << i;
  cmd_ndl_table(r.s);
  EXPECT_NE(r.con.output().find("  9.0 m:   0.0 min.  12.0 m:   0.0 min. "), std::string::npos);
}

// --- ASY, OC, RL at the surface -------------------------------------------

// The last four lines of a two-pass command: heading, entries, heading, entries.
std::vector<std::string> two_pass(Started& r, void (*cmd)(Session&)) {
  cmd(r.s);
  std::vector<std::string> out = r.out();
  if (out.size() > 4) out.erase(out.begin(), out.end() - 4);
  return out;
}

TEST(NdlVariants, ZeroIntervalGivesIdenticalPasses) {
  struct {
    void (*cmd)(Session&);
    const char* input;
    const char* prompt;
    const char* heading1;
    const char* heading2;
  } cases[] = {
      {cmd_asy_table, "0", " planned SI (surface interval) in min? 0", "  NDL table, symmetrical as comparison: ",
       "  NDL table, asymmetrical desaturation! "},
      {cmd_oc_table, "0", " planned SI (in min)? 0", "  NDL table, symm., w/o OC, as comparison: ",
       "  NDL table with OXYGEN CORRECTION! "},
      {cmd_rl_table, "0\n1.25", " planned SI in min? 0", "  NDL table, symmetrical for comparison: ",
       "  NDL table, with RL Shunt correction! "},
  };
  for (auto& c : cases) {
    Started r(c.input);
    test::soak(r.s.st, 30, 20);
    test::soak(r.s.st, 0, 10);
    c.cmd(r.s);
    std::vector<std::string> out = r.out();
    const std::size_t n = out.size();
    ASSERT_GE(n, 5u) << c.prompt;
    // Prompt (and gain) lines end with the echoed answer; the heading follows.
    EXPECT_EQ(out[0].rfind(c.prompt, 0), 0u) << out[0];
    EXPECT_EQ(out[n - 4], c.heading1);
    EXPECT_EQ(out[n - 2], c.heading2);
    EXPECT_EQ(out[n - 3], out[n - 1]) << c.prompt;
  }
}

TEST(NdlVariants, ShuntPassUsesIntervalFactorTimesGain) {
  struct {
    const char* input;
    double si, factor;
  } cases[] = {
      {"15\n\n", 15, 1.08 * 1.2},      // empty gain: 1.2
      {"16\n0\n", 16, 1.112 * 1.2},    // 0: 1.2
      {"200\n1.1\n", 200, 1.1},        // beyond 190 min the gain alone
  };
  for (auto& c : cases) {
    Started r(c.input);
    test::soak(r.s.st, 30, 20);
    test::soak(r.s.st, 0, 5);
    const ProfileState before = r.s.st;
    const std::vector<std::string> out = two_pass(r, cmd_rl_table);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], entry_line(before, NdlPlan{Interval::NitrogenShunt, c.si, 1.0}));
    EXPECT_EQ(out[3], entry_line(before, NdlPlan{Interval::NitrogenShunt, c.si, c.factor})) << c.input;
    EXPECT_EQ(out[2], "  NDL table, with RL Shunt correction! ");
    EXPECT_NE(out[1], out[3]);
  }
}

TEST(NdlVariants, ShuntGainBand) {
  // 0.99 and 1.51 lie outside 1.0 .. 1.5; "12" reads as 0.012 (three implied
  // decimals); each asks again. 1.0 and 1.5 are accepted.
  struct {
    const char* input;
    int prompts;
    double gain;
  } cases[] = {
      {"30\n0.99\n1.51\n12\n1.0\n", 4, 1.0},
      {"30\n1.5\n", 1, 1.5},
      {"30\nx\n1.5\n", 2, 1.5},
  };
  for (auto& c : cases) {
    Started r(c.input);
    const ProfileState before = r.s.st;
    cmd_rl_table(r.s);
    const std::string out = r.con.take_output();
    EXPECT_EQ(test::occurrences(out, "GAIN Factor"), static_cast<std::size_t>(c.prompts)) << c.input;
    const std::vector<std::string> lines = test::lines_of(out);
    EXPECT_EQ(lines.back(), entry_line(before, NdlPlan{Interval::NitrogenShunt, 30, 1.112 * c.gain})) << c.input;
  }
}

TEST(NdlVariants, CommandTableRunsTheSurfaceFormsOnlyAtTheSurface) {
  Started r;
  const Command* asy = match_command("ASY ");
  const Command* oc = match_command("oc  ");
  const Command* rl = match_command("RL  ");
  ASSERT_TRUE(asy && oc && rl);
  r.s.st.DEPTH = 2.0;
  asy->run(r.s);
  oc->run(r.s);
  EXPECT_EQ(r.con.output(), "");
  EXPECT_FALSE(rl->needs(r.s.st));
  r.s.st.DEPTH = 0;
  EXPECT_TRUE(rl->needs(r.s.st));  // default 5 ppm helium
  r.s.st.FHE = 0.01;
  EXPECT_FALSE(rl->needs(r.s.st));
  r.con.feed("0\n");
  asy->run(r.s);
  EXPECT_NE(r.con.output().find("asymmetrical desaturation"), std::string::npos);
}

TEST(NdlCommand, WholeRunAtStartUp) {
  const std::string out = test::run_script("start\nt\nq\n");
  EXPECT_NE(out.find(" what next?t\n       Mix     O2 =  0.21   He =  0.00   N2 =  0.79\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 63.0 m:   4.1 min. \n what next?q\n"), std::string::npos) << out;
}

TEST(NdlVariants, IntervalIsOnlySimulated) {
  Started r("120\n");
  test::soak(r.s.st, 30, 20);
  r.s.st.DEPTH = 0;
  const CompArray pn2 = r.s.st.PN2, phe = r.s.st.PHE;
  cmd_oc_table(r.s);
  EXPECT_EQ(r.s.st.PN2, pn2);
  EXPECT_EQ(r.s.st.PHE, phe);
  EXPECT_EQ(r.s.st.DEPTH, 0.0);
}

}  // namespace
}  // namespace kelp
