// The plan as text: the runtime table in fixed columns, CSV quoting and JSON
// escaping of what a caller may put in a gas name or a warning, the JSON
// fields in their order with the digits of the CSV.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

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
  const std::string csv = plan_csv(two_segments());
  std::string rows, comments;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t nl = csv.find('\n', at);
    (csv[at] == '#' ? comments : rows) += csv.substr(at, nl + 1 - at);
    at = nl + 1;
  }
  EXPECT_EQ(rows,
            "dive,kind,depth_m,duration_min,runtime_min,gas,po2,end_m,ceiling_m,density_g_l,surface_interval_min\n"
            "1,level,30,20,20,EAN32,1.28,30,1.5,0,0\n"
            "1,stop,3,0.6667,123.4,EAN32,1.28,30,1.5,0,0\n");
  // The header before the rows, the totals and warnings after them.
  EXPECT_EQ(csv.rfind("# plan by kelp\n", 0), 0u) << csv;
  EXPECT_NE(comments.find("# dive 1: run time 123.4 min, TTS 0 min, CNS 0 %, OTU 0\n# dive 1: gas EAN32 1235 L\n"), std::string::npos)
      << comments;
}

TEST(PlanExport, JsonEscapesTextAndKeysGasByName) {
  const std::string j = plan_json(two_segments());
  EXPECT_NE(j.find(R"("a \"quoted\" back\\slash\tand tab")"), std::string::npos) << j;
  const nlohmann::json doc = nlohmann::json::parse(j);
  ASSERT_EQ(doc["dives"].size(), 1u);
  const nlohmann::json& d = doc["dives"][0];
  EXPECT_EQ(d["warnings"], nlohmann::json::parse(R"([{"code": "end_deep", "text": "a \"quoted\" back\\slash\tand tab"}])"));
  EXPECT_EQ(doc["schema"], 2);
  EXPECT_EQ(d["totals"]["gas_litres"], nlohmann::json({{"EAN32", 1234.5}}));
  const nlohmann::json& stop = d["segments"][1];
  EXPECT_EQ(stop["kind"], "stop");
  EXPECT_EQ(stop["depth_m"], 3);
  EXPECT_EQ(stop["duration_min"], 0.6667);
  EXPECT_EQ(stop["runtime_min"], 123.4);
  EXPECT_EQ(j.rfind("{", 0), 0u);
}

// The fields in the documented order, numbers as the CSV writes them: whole
// numbers without a decimal point, four decimals at most, null for a number
// that is not real.
TEST(PlanExport, JsonKeepsTheFieldOrderAndTheCsvDigits) {
  plan::PlanResult r = two_segments();
  r.dives[0].totals.cns = std::numeric_limits<double>::infinity();
  const std::string j = plan_json(r);
  std::string compact;
  bool in_string = false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (j[i] == '"' && (i == 0 || j[i - 1] != '\\')) in_string = !in_string;
    if (in_string || !std::isspace(static_cast<unsigned char>(j[i]))) compact += j[i];
  }
  EXPECT_NE(compact.find(R"({"kind":"level","depth_m":30,"duration_min":20,"runtime_min":20,"gas":"EAN32","po2":1.28,)"
                         R"("end_m":30,"ceiling_m":1.5,"density_g_l":0})"),
            std::string::npos)
      << compact;
  EXPECT_NE(compact.find(R"("totals":{"runtime_min":123.4,"tts_min":0,"cns_percent":null,"otu":0,"gas_litres":)"),
            std::string::npos)
      << compact;
  EXPECT_EQ(j.back(), '\n');
}

}  // namespace
}  // namespace kelp
