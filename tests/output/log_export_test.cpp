// The analysis of recorded dives as text and JSON: what a file gave (names,
// dates) shown so that it cannot break a line or the JSON, and surface
// intervals of a logbook that spans months and years.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "output/log_export.hpp"
#include "output/text_fields.hpp"

namespace kelp {
namespace {

replay::DiveAnalysis dive_named(std::string name, std::optional<double> interval = std::nullopt) {
  replay::DiveAnalysis d;
  d.name = std::move(name);
  d.datetime = "2026-06-01 10:00:00";
  d.water_density = 1030;
  d.air_pressure = 1.01325;
  d.surface_interval = interval;
  return d;
}

// The minutes fit the I6 column up to 99,999 (69 days); beyond, the line
// gives whole days: 132,445 min / 1,440 = 91.98 -> 92 days, two years of
// 365 days = 1,051,200 min -> 730 days.
TEST(LogExport, SurfaceIntervalsOfMonthsAndYearsAreDays) {
  const std::pair<double, std::string> cases[] = {
      {90, "after a surface interval of    90 min"},
      {99999, "after a surface interval of 99999 min"},
      {132445, "after a surface interval of    92 days"},
      {1051200, "after a surface interval of   730 days"},
  };
  for (const auto& [minutes, want] : cases) {
    const auto lines = log_table_lines({dive_named("1"), dive_named("2", minutes)}, {});
    bool found = false;
    for (const std::string& l : lines) found = found || l.find(want) != std::string::npos;
    EXPECT_TRUE(found) << minutes;
  }
}

// A dive named with a line feed and a byte that is no UTF-8 (a Latin-1
// letter): the table shows the line feed escaped, the JSON stays UTF-8 that
// a JSON reader takes, the letter as U+FFFD.
TEST(LogExport, NamesFromTheFileNeitherSplitTheLineNorBreakTheJson) {
  const std::vector<replay::DiveAnalysis> dives{dive_named("a\nb caf\xe9")};
  const auto lines = log_table_lines(dives, {});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind(" dive a\\x0ab caf\xe9   2026-06-01", 0), 0u) << lines[0];
  const nlohmann::json j = nlohmann::json::parse(log_json(dives, {}));
  EXPECT_EQ(j["dives"][0]["name"], "a\nb caf\xef\xbf\xbd");
}

// A figure too wide for its column is written in full after a blank, not
// as asterisks; one that fits keeps its column; NaN stays asterisks.
TEST(TextFields, AFigureTooWideForItsColumnIsWrittenInFull) {
  const struct {
    double v;
    int w, d;
    const char* want;
  } cases[] = {
      {12.34, 6, 1, "  12.3"},
      {99999.94, 7, 1, "99999.9"},
      {123456.7, 6, 1, " 123456.7"},
      {-99999, 5, 0, " -99999."},
      {std::nan(""), 6, 1, "******"},
  };
  for (const auto& c : cases) EXPECT_EQ(F_or_wider(c.v, c.w, c.d), c.want) << c.v;
}

// An extreme recorded dive (a week deep): its oxygen clock of 123,456.7 %
// and 99,999.9 OTU do not fit F6.1 and are written in full.
TEST(LogExport, AnExtremeDivesFiguresAreWrittenInFull) {
  replay::DiveAnalysis d = dive_named("1");
  d.cns_percent = 123456.7;
  d.otu = 99999.9;
  bool found = false;
  for (const std::string& l : log_table_lines({d}, {})) found = found || l == " CNS 123456.7 %   OTU 99999.9";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kelp
