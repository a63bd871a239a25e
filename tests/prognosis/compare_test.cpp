// The side-by-side figures of CMP: the standard and gradient-factor lines
// against the whole schedules computed independently
// (reference/schedules.py), the figures of a schedule by hand, and every
// variant in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "base/quad.hpp"
#include "prognosis/compare.hpp"
#include "support/dive_state.hpp"
#include "support/started.hpp"

namespace kelp::prognosis {
namespace {

// The figures of one case of reference/expected_schedules.txt: its first
// stop, stop count, deepest stop, longest stop (the deepest of equals) and TTS.
ScheduleSummary reference_summary(const std::string& name) {
  std::ifstream in(std::string(KELP_SOURCE_DIR) + "/tests/prognosis/reference/expected_schedules.txt");
  ScheduleSummary s;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string key;
    ls >> key;
    if (key == "case") {
      std::string n;
      ls >> n;
      inside = n == name;
    } else if (inside && key == "stop") {
      int label = 0;
      double time = 0;
      ls >> label >> time;
      if (s.stops++ == 0) s.first_stop = label;
      s.deepest = std::max(s.deepest, label);
      if (time > s.longest) {
        s.longest = time;
        s.longest_depth = label;
      }
    } else if (inside && key == "tts") {
      ls >> s.tts;
    }
  }
  return s;
}

// The line of that name (an empty one, and a failure, when there is none).
ScheduleSummary line_named(const std::vector<ScheduleSummary>& lines, const std::string& name) {
  const auto it = std::find_if(lines.begin(), lines.end(), [&](const ScheduleSummary& l) { return l.name == name; });
  EXPECT_NE(it, lines.end()) << name;
  return it == lines.end() ? ScheduleSummary{} : *it;
}

TEST(Compare, StandardAndGradientFactorLinesMatchTheIndependentSchedules) {
  struct Case {
    const char* reference;
    double fo2, fhe, depth, minutes;
    const char* line;
  } cases[] = {
      {"standard_air_30m_40min", 0.2095, 0.000005, 30, 40, "standard"},
      {"gf30_85_air_30m_40min", 0.2095, 0.000005, 30, 40, "GF 30/85"},
      {"standard_trimix_18_45_60m_20min", 0.18, 0.45, 60, 20, "standard"},
      {"gf30_85_trimix_18_45_60m_20min", 0.18, 0.45, 60, 20, "GF 30/85"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    ProfileState st = test::started();
    st.FO2 = c.fo2;
    st.FHE = c.fhe;
    st.FN2 = dbl((1 - q(c.fo2)) - q(c.fhe));
    test::soak(st, c.depth, c.minutes);
    st.GFLO = 0.30;
    st.GFHI = 0.85;
    const ScheduleSummary want = reference_summary(c.reference);
    ASSERT_GT(want.stops, 0);
    const ScheduleSummary got = line_named(compare_variants(st), c.line);  // a copy: the list is a temporary
    EXPECT_EQ(got.first_stop, want.first_stop);
    EXPECT_EQ(got.stops, want.stops);
    EXPECT_EQ(got.deepest, want.deepest);
    EXPECT_EQ(got.longest, want.longest);
    EXPECT_EQ(got.longest_depth, want.longest_depth);
    EXPECT_EQ(got.tts, want.tts);
  }
}

TEST(Compare, FiguresOfAScheduleByHand) {
  Schedule sc;
  // Stops 12, 9, 6, 3 m with 2, 5, 5 and 4 minutes: the longest is 5 minutes,
  // at 9 m (the deeper of the two).
  const int labels[] = {12, 9, 6, 3};
  const double times[] = {2, 5, 5, 4};
  for (int i = 0; i < 4; ++i) {
    Stop s;
    s.depth = s.label = labels[i];
    s.time = times[i];
    sc.stops.push_back(s);
  }
  const ScheduleSummary s = summarise("x", sc, 19);
  EXPECT_EQ(s.first_stop, 12);
  EXPECT_EQ(s.stops, 4);
  EXPECT_EQ(s.deepest, 12);
  EXPECT_EQ(s.longest, 5);
  EXPECT_EQ(s.longest_depth, 9);
  EXPECT_EQ(s.tts, 19);
  // No stops: only the TTS.
  const ScheduleSummary none = summarise("y", Schedule{}, 3);
  EXPECT_EQ(none.stops, 0);
  EXPECT_EQ(none.tts, 3);
}

TEST(Compare, EveryVariantOnceInOrder) {
  ProfileState st = test::started();
  test::soak(st, 40, 30);
  const std::vector<ScheduleSummary> lines = compare_variants(st);
  const char* names[] = {"standard", "S 0%",     "S 5%",   "S 10%",  "S 15%",     "S 20%", "GF 100/100",
                         "PMRC",     "ASY",      "OC",     "OC corr.", "AD",       "AD corr.", "TBM",
                         "TBM corr.", "AD GF",   "TBM GF", "VGM",    "numerical"};
  ASSERT_EQ(lines.size(), std::size(names));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].name, names[i]);
    EXPECT_GT(lines[i].stops, 0) << names[i];
    EXPECT_GT(lines[i].tts, 0) << names[i];
  }
  // With every gradient factor at 1 the VGM and GF lines are one schedule.
  EXPECT_EQ(line_named(lines, "VGM").tts, line_named(lines, "GF 100/100").tts);
}

}  // namespace
}  // namespace kelp::prognosis
