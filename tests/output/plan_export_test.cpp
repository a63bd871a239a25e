// The plan as text: the runtime table in fixed columns, CSV quoting and JSON
// escaping of what a caller may put in a gas name or a warning.
#include <gtest/gtest.h>

#include "output/plan_export.hpp"

namespace kelp {
namespace {

plan::PlanResult two_segments() {
  plan::PlanResult r;
  plan::DivePlan d;
  plan::Segment level;
  level.kind = plan::SegmentKind::Level;
  level.depth = 30;
  level.duration = 20;
  level.runtime = 20;
  level.gas = plan::Mix::of(0.32, 0);
  level.po2 = 1.28;
  level.end = 30;
  level.ceiling = 1.5;
  plan::Segment stop = level;
  stop.kind = plan::SegmentKind::Stop;
  stop.depth = 3;
  stop.duration = 2.0 / 3;
  stop.runtime = 123.4;
  d.segments = {level, stop};
  d.totals.runtime = 123.4;
  d.totals.gas = {{plan::Mix::of(0.32, 0), 1234.5}};
  d.warnings = {{plan::WarningCode::EndDeep, "a \"quoted\" back\\slash\tand tab"}};
  r.dives = {d};
  return r;
}

TEST(PlanExport, TableSegmentLinesShareTheirColumns) {
  const auto lines = plan_table_lines(two_segments().dives[0]);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " level     30.0   20.0   20.0  EAN32     1.28  30.0   1.5");
  EXPECT_EQ(lines[2], " stop       3.0    0.7  123.4  EAN32     1.28  30.0   1.5");
  EXPECT_EQ(lines[0].size(), lines[1].size());
  EXPECT_EQ(lines.back(), " warning: a \"quoted\" back\\slash\tand tab");
}

TEST(PlanExport, CsvHasOneHeaderAndOneRowPerSegment) {
  EXPECT_EQ(plan_csv(two_segments()),
            "dive,kind,depth_m,duration_min,runtime_min,gas,po2,end_m,ceiling_m\n"
            "1,level,30,20,20,EAN32,1.28,30,1.5\n"
            "1,stop,3,0.6667,123.4,EAN32,1.28,30,1.5\n");
}

TEST(PlanExport, JsonEscapesTextAndKeysGasByName) {
  const std::string j = plan_json(two_segments());
  EXPECT_NE(j.find("\"warnings\": [\"a \\\"quoted\\\" back\\\\slash\\tand tab\"]"), std::string::npos) << j;
  EXPECT_NE(j.find("\"gas_litres\": {\"EAN32\": 1234.5}"), std::string::npos) << j;
  EXPECT_NE(j.find("{\"kind\": \"stop\", \"depth_m\": 3, \"duration_min\": 0.6667, \"runtime_min\": 123.4"), std::string::npos) << j;
  EXPECT_EQ(j.rfind("{\"dives\": [", 0), 0u);
}

}  // namespace
}  // namespace kelp
