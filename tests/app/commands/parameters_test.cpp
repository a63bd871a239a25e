// Parameter prompts on strings: ranges (binary128), implied decimals, silent
// re-asking, derived values.
#include <gtest/gtest.h>

#include <cmath>

#include "support/commands.hpp"
#include "base/quad.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using PromptRun = test::StringSession;
using test::occurrences;

TEST(Prompts, RangesImpliedDecimalsAndSilentRetry) {
  struct Case {
    void (*cmd)(Session&);
    const char* input;
    double ProfileState::*field;
    double expected;
    int asks;  // how often the retry prompt appeared
    const char* retry;
  } cases[] = {
      {cmd_air_pressure, "1013\n1.013\n", &ProfileState::PAIR, 1.013, 2, " eg.: 1005 mbar = 1.005 "},
      // 0.4 as a double lies above the decimal 0.4, so "0.4 < PAIR" accepts it
      {cmd_air_pressure, "x\n0.4\n", &ProfileState::PAIR, 0.4, 2, " eg.: 1005 mbar = 1.005 "},
      {cmd_air_pressure, "0.39\n1.51\n1.5\n", &ProfileState::PAIR, 1.5, 3, " eg.: 1005 mbar = 1.005 "},
      {cmd_rq, "0.3\n0.8\n", &ProfileState::RQ, 0.8, 2, " as decimal"},  // 0.3 lies below 0.3 in binary128
      {cmd_rq, "2.0\n", &ProfileState::RQ, 2.0, 1, " as decimal"},
      {cmd_sac, "25.5\n", &ProfileState::SAC, 25.0, 1, " in Liters"},   // three columns
      {cmd_sac, "99\n0.5\n", &ProfileState::SAC, 0.5, 2, " in Liters"},
      {cmd_last_stop, "1.0\n1.5\n", &ProfileState::LS, 1.5, 2, " Range: 1.5 to 9.0 m "},
      {cmd_last_stop, "9.0\n", &ProfileState::LS, 9.0, 1, " Range: 1.5 to 9.0 m "},
      // the comma ends the field: "8" with five implied decimals is 0.00008, refused
      {cmd_ascent_rate, "8,5\n8.5\n", &ProfileState::AR, 8.5, 2, " in meters / minute"},
      {cmd_ascent_rate, "250\n", &ProfileState::AR, 0.0025, 1, " in meters / minute"},
      {cmd_ascent_rate, "0.00009\n0.0001\n", &ProfileState::AR, 0.0001, 2, " in meters / minute"},
      {cmd_ascent_rate, "250.\n10.\n", &ProfileState::AR, 10.0, 2, " in meters / minute"},
      {cmd_o2_half_time, "4.9\n5.0\n", &ProfileState::O2HT, 5.0, 2, " Range: 45."},
      {cmd_o2_half_time, "900\n", &ProfileState::O2HT, 90.0, 1, " Range: 45."},
  };
  for (const Case& c : cases) {
    PromptRun r(c.input);
    try {
      c.cmd(r.s);
    } catch (const EndOfInput&) {
      ADD_FAILURE() << "input ran out: " << c.input;
    }
    EXPECT_DOUBLE_EQ(r.s.st.*c.field, c.expected) << c.input;
    EXPECT_EQ(occurrences(r.con.output(), c.retry), static_cast<std::size_t>(c.asks)) << c.input;
  }
}

TEST(Prompts, MixWithCounterDiffusionWarning) {
  PromptRun r("0.21\n0.35\n");
  cmd_mix(r.s);
  EXPECT_EQ(r.con.output(),
            " actual mix: fO2:  0.209 fHe:  0.000 fN2:  0.790\n"
            " Input of Oxygen-Fraction, fO2: \n"
            " as decimal (eg.: 40 Vol.% O2 = 0.4) 0.21\n"
            " Input of Helium-Fraction, fHe: \n"
            " as decimal (eg.: 35 Vol.% HELIUM = 0.35) 0.35\n"
            " fO2:  0.210 fHe:  0.350 fN2:  0.440\n"
            " Delta Fraction N2=  0.350 Delta F. HE=  0.350\n"
            " ICD Warning, Level I !\n");
  EXPECT_DOUBLE_EQ(r.s.st.FN2, 0.44);
}

TEST(Prompts, MixLimitsAndWarningLevels) {
  {  // fO2 0.5 with fHe 0.5 is accepted (fN2 0); 0.501 is refused first
    PromptRun r("0.5\n0.501\n0.5\n");
    cmd_mix(r.s);
    EXPECT_EQ(r.s.st.FHE, 0.5);
    EXPECT_EQ(r.s.st.FN2, 0.0);
    EXPECT_EQ(occurrences(r.con.output(), " as decimal (eg.: 35 Vol.% HELIUM = 0.35) "), 2u);
    EXPECT_NE(r.con.output().find(" ICD Warning, Level III !!!"), std::string::npos);  // DN2 0.79
  }
  {  // only oxygen changes (helium stays 0): never a warning, however large DN2
    PromptRun r("0.21\n0\n1.0\n0\n");
    cmd_mix(r.s);
    r.con.take_output();
    cmd_mix(r.s);
    EXPECT_NE(r.con.output().find("Delta Fraction N2=  0.790 Delta F. HE=  0.000"), std::string::npos);
    EXPECT_EQ(r.con.output().find("ICD"), std::string::npos);
  }
  {  // 0 for fO2 is refused, fO2 0.18 fHe 0.2: DN2 0.17 -> no warning
    PromptRun r("0\n0.18\n0.2\n");
    cmd_mix(r.s);
    EXPECT_EQ(r.s.st.FO2, 0.18);
    EXPECT_EQ(r.con.output().find("ICD"), std::string::npos);
  }
  {  // fO2 0.10 fHe 0.6: DN2 0.49 -> level I; fO2 0.1 fHe 0.7: DN2 0.59 -> level II
    PromptRun r("0.1\n0.7\n");
    cmd_mix(r.s);
    EXPECT_NE(r.con.output().find(" ICD Warning, Level II !!\n"), std::string::npos);
  }
}

TEST(Prompts, GradientFactorsSetTheProgramMode) {
  struct {
    const char* input;
    double hi, lo;
    ProgMode mode;
  } cases[] = {
      {"0.85\n0.3\n", 0.85, 0.3, ProgMode::GradientFactors},
      {"1.0\n0\n", 1.0, 1.0, ProgMode::None},     // GF Lo 0 is stored as 1.0
      {"0\n1.0\n1.0\n", 1.0, 1.0, ProgMode::None},  // GF Hi 0 refused
      {"85\n1.\n", 0.0085, 1.0, ProgMode::GradientFactors},  // implied decimals: 85 is 0.0085
  };
  for (auto& c : cases) {
    PromptRun r(c.input);
    r.s.st.PROGMODE = ProgMode::Vgm;
    cmd_gradient_factors(r.s);
    EXPECT_DOUBLE_EQ(r.s.st.GFHI, c.hi) << c.input;
    EXPECT_DOUBLE_EQ(r.s.st.GFLO, c.lo) << c.input;
    EXPECT_EQ(r.s.st.PROGMODE, c.mode) << c.input;
  }
}

TEST(Prompts, WorkloadScalesTheMiddleCompartmentsFromTheSavedHalfTimes) {
  PromptRun r("1.25\n1.0\n");
  cmd_workload(r.s);
  const ProfileState& st = r.s.st;
  for (int i = 0; i < kCompartments; ++i) {
    const bool n2 = i >= 3 && i <= 13, he = i >= 4 && i <= 12;
    EXPECT_DOUBLE_EQ(st.TAUN2[i], st.TAUN2SAVE[i] / (n2 ? 2 : 1)) << i;
    EXPECT_DOUBLE_EQ(st.TAUHE[i], st.TAUHESAVE[i] / (he ? 2 : 1)) << i;
    EXPECT_EQ(st.KN2[i], ln2_over(st.TAUN2[i]));
  }
  // VO2 0.25 restores the unscaled values: W does not accumulate
  r.con.feed("0.25\n2.0\n");
  cmd_workload(r.s);
  EXPECT_EQ(r.s.st.TAUN2, r.s.st.TAUN2SAVE);
  EXPECT_EQ(r.s.st.KHE, r.s.st.KHESAVE);
  // WF above 4.5 and VO2 above 4.0 are refused
  r.con.feed("4.5\n1.0\n4.6\n0.5\n");
  cmd_workload(r.s);
  EXPECT_EQ(r.s.st.VO2, 1.0);
  EXPECT_DOUBLE_EQ(r.s.st.TAUN2[3], 18.5 / (1 + 0.5 * 0.75));
}

TEST(Prompts, DensityAndTemperature) {
  {
    PromptRun r("1025.2\n");
    cmd_density(r.s);
    EXPECT_EQ(r.s.st.RHO, 1025.2);
    // 100000 * 3.28083 / (1025.2 * 9.80665) = 328083 / 10053.7776 = 32.632809
    EXPECT_NE(r.con.output().find(" Conversion factor now:    1 Bar=   32.63281 fsw (feet of seawater)"),
              std::string::npos);
  }
  {  // 20 C leaves the density as it is and prints nothing more
    PromptRun r("20.\n");
    cmd_temperature(r.s);
    EXPECT_EQ(r.s.st.TEMPW, 20.0);
    EXPECT_EQ(r.s.st.RHO, 998.403);
    EXPECT_EQ(r.con.output().find("Control Output"), std::string::npos);
  }
  {  // 20.5 C: the table of 16 rows, density about 998.1
    PromptRun r("20.5\n");
    cmd_temperature(r.s);
    EXPECT_NEAR(r.s.st.RHO, 998.1, 0.05);
    EXPECT_EQ(occurrences(r.con.output(), " Water Temperature [Celsius]: "), 16u);
    EXPECT_NE(r.con.output().find(" " + std::string(49, '*') + "\n"), std::string::npos);
  }
}

TEST(Prompts, KellDensityOfFreshWater) {
  // At 0 C only the constant term and the linear correction remain.
  EXPECT_NEAR(water_density(0, 0), 999.83952 - 0.004612, 1e-9);
  // At 25 C, evaluated by hand: numerator 1417.97595, denominator 1.42218,
  // 997.04394, corrected by -0.004612 + 0.00265 = 997.04198.
  EXPECT_NEAR(water_density(25, 0), 997.04198, 1e-5);
  // the salinity offset passes through the Kell numerator, divided by (1 + 0.0168872 T)
  EXPECT_NEAR(water_density(10, 26.0) - water_density(10, 0), 26.0 / (1 + 0.168872), 1e-9);
}

}  // namespace
}  // namespace kelp
