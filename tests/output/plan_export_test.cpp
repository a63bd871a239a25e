// The plan as text: the runtime table in fixed columns, CSV quoting and JSON
// escaping of what a caller may put in a gas name or a warning, the JSON
// fields in their order with the digits of the CSV.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "output/plan_export.hpp"
#include "support/plan_inputs.hpp"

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
  level.density = 5.26;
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
  EXPECT_EQ(lines[0], " segment      m    min    run  gas        pO2   END  ceil   g/L");
  EXPECT_EQ(lines[1], " level     30.0   20.0   20.0  EAN32     1.28  30.0   1.5   5.3");
  // A stop's minutes run from the end of the line before it (the fixture's
  // run time jumps from 20 to 123.4), so that the lines add up to the run time.
  EXPECT_EQ(lines[2], " stop       3.0  103.4  123.4  EAN32     1.28  30.0   1.5   5.3");
  EXPECT_EQ(lines[0].size(), lines[1].size());
  EXPECT_EQ(lines.back(), " warning: a \"quoted\" back\\slash\tand tab");
}

// Plans made by hand, each (kind, minutes, run time) of the table read off
// their times by hand. A climb of at most a minute is part of the stop it
// leads to, a longer one is a line of its own; the minutes add up to the run
// time.
//
// First: a level at 21 m, the ascent of 1:20 to a first stop at 9 m reached
// at 21:20 and left at 22:00, 20 s up to 6 m and the switch to oxygen, the
// stop to 25:00, a slow 42 s up to 3 m in two legs and a stop of 18 s to
// 26:00, and the ascent to the surface: the first stop 22:00 - 21:20 = 0.7
// min, at 6 m 25:00 - 22:00 = 3, at 3 m 26:00 - 25:00 = 1; 20 + 1.3 + 0.7 +
// 3 + 1 + 1 = 27.
//
// Second: a level at 30 m to 30:00, 9 m up in a minute to the switch to
// EAN50 at 21 m, its stop to 32:00, then 12 m up to 9 m in 1:20 without a
// stop, the stop to 35:00, 20 s up to 6 m, the stop to 38:00 and 40 s up to
// the surface: the stop at 21 m 32:00 - 30:00 = 2 (the climb from the level
// in it), the climb 1.3 its own line, at 9 m 35:00 - 33:20 = 1.7, at 6 m
// 38:00 - 35:00 = 3; 30 + 2 + 1.3 + 1.7 + 3 + 0.7 = 38.7.
TEST(PlanExport, TableFoldsTheShortClimbsIntoTheStopsAndShowsTheLongOnes) {
  using K = plan::SegmentKind;
  const plan::Mix air = plan::Mix::of(0.21, 0), ean50 = plan::Mix::of(0.5, 0), o2 = plan::Mix::of(1.0, 0);
  struct Row {
    const char* kind;
    double minutes, run;
  };
  struct Case {
    bool transitions;
    std::vector<Row> rows;
  };
  struct Fixture {
    plan::DivePlan dive;
    std::vector<Case> cases;
  };
  auto seg = [](plan::DivePlan& d, K k, double depth, double duration, double runtime, plan::Mix gas) {
    d.segments.push_back(plan::Segment::of(k, depth, duration, runtime, gas));
  };
  Fixture first;
  seg(first.dive, K::Level, 21, 20, 20, air);
  seg(first.dive, K::Ascent, 9, 4.0 / 3, 64.0 / 3, air);
  seg(first.dive, K::Stop, 9, 2.0 / 3, 22, air);
  seg(first.dive, K::Ascent, 6, 1.0 / 3, 67.0 / 3, air);
  seg(first.dive, K::Switch, 6, 0, 67.0 / 3, o2);
  seg(first.dive, K::Stop, 6, 8.0 / 3, 25, o2);
  seg(first.dive, K::Ascent, 4.5, 0.35, 25.35, o2);
  seg(first.dive, K::Ascent, 3, 0.35, 25.7, o2);
  seg(first.dive, K::Stop, 3, 0.3, 26, o2);
  seg(first.dive, K::Ascent, 0, 1, 27, o2);
  first.cases = {
      {false,
       {{"level", 20, 20}, {"ascent", 1.3, 21.3}, {"stop", 0.7, 22}, {"switch", 0, 22.3}, {"stop", 3, 25},
        {"stop", 1, 26}, {"ascent", 1, 27}}},
      {true,
       {{"level", 20, 20}, {"ascent", 1.3, 21.3}, {"stop", 0.7, 22}, {"ascent", 0.3, 22.3}, {"switch", 0, 22.3},
        {"stop", 2.7, 25}, {"ascent", 0.3, 25.4}, {"ascent", 0.3, 25.7}, {"stop", 0.3, 26}, {"ascent", 1, 27}}},
  };
  Fixture second;
  seg(second.dive, K::Level, 30, 30, 30, air);
  seg(second.dive, K::Ascent, 21, 1, 31, air);
  seg(second.dive, K::Switch, 21, 0, 31, ean50);
  seg(second.dive, K::Stop, 21, 1, 32, ean50);
  seg(second.dive, K::Ascent, 9, 4.0 / 3, 100.0 / 3, ean50);
  seg(second.dive, K::Stop, 9, 5.0 / 3, 35, ean50);
  seg(second.dive, K::Ascent, 6, 1.0 / 3, 106.0 / 3, ean50);
  seg(second.dive, K::Stop, 6, 8.0 / 3, 38, ean50);
  seg(second.dive, K::Ascent, 0, 2.0 / 3, 116.0 / 3, ean50);
  second.cases = {{false,
                   {{"level", 30, 30}, {"switch", 0, 31}, {"stop", 2, 32}, {"ascent", 1.3, 33.3}, {"stop", 1.7, 35},
                    {"stop", 3, 38}, {"ascent", 0.7, 38.7}}}};
  for (const Fixture* f : {&first, &second}) {
    for (const Case& c : f->cases) {
      SCOPED_TRACE(std::string(f == &first ? "first" : "second") + (c.transitions ? ", transitions" : ""));
      const auto lines = plan_table_lines(f->dive, c.transitions);
      ASSERT_GE(lines.size(), c.rows.size() + 1);
      for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const std::string& l = lines[i + 1];
        EXPECT_EQ(l.substr(1, 8), (std::string(c.rows[i].kind) + "        ").substr(0, 8)) << l;
        EXPECT_DOUBLE_EQ(std::stod(l.substr(15, 7)), c.rows[i].minutes) << l;
        EXPECT_DOUBLE_EQ(std::stod(l.substr(22, 7)), c.rows[i].run) << l;
      }
      EXPECT_EQ(lines[c.rows.size() + 1].rfind(" run time", 0), 0u) << lines[c.rows.size() + 1];
    }
  }
}

// Plans of the engine, open circuit and on a loop with its bailout, one
// level and several, Buehlmann and VPM-B, a slow last 6 m (3 m in exactly a
// minute): the minutes of every line are its run time less that of the line
// before (a switch takes none; each figure is rounded to 0.1 as printed),
// they add up to the run time, and no stop's minutes hold a climb of more
// than a minute.
TEST(PlanExport, TableLinesAddUpToTheRunTime) {
  using plan::Gas;
  using plan::GasRole;
  using test::mix;
  auto oc = [](std::vector<plan::Level> levels, const char* bottom, std::vector<Gas> deco) {
    plan::PlanInput in;
    in.dives = {{0, std::move(levels)}};
    in.gases = {{mix(bottom), GasRole::Bottom, {}}};
    for (const Gas& g : deco) in.gases.push_back(g);
    return in;
  };
  const Gas ean50{mix("50"), GasRole::Deco, {}}, o2{mix("O2"), GasRole::Deco, {}};
  std::vector<std::pair<const char*, plan::PlanInput>> plans;
  plans.emplace_back("45 m, 21/35, EAN50", oc({{45, 30}}, "21/35", {ean50}));
  plan::PlanInput slow = oc({{79, 30}}, "15/45", {{mix("36"), GasRole::Deco, {}}, o2});
  slow.settings.ascent_rate_shallow = 3;
  slow.settings.gf_lo = 0.3;
  slow.settings.gf_hi = 0.85;
  plans.emplace_back("79 m trimix, GF 30/85, 3 m/min over the last 6 m", slow);
  plan::PlanInput multi = oc({{40, 20}, {21, 40}}, "air", {ean50, o2});
  multi.dives.push_back({90, {{30, 25}}});
  plans.emplace_back("multi-level, two dives", multi);
  plan::PlanInput vpm = oc({{50, 25}}, "18/45", {ean50, o2});
  vpm.settings.model = plan::Model::Vpmb;
  plans.emplace_back("VPM-B", vpm);
  plans.emplace_back("rebreather", test::rebreather({{60, 30}}, "10/50", {0.7, 1.3, 20, 1.5, 6},
                                                    {{mix("18/45"), GasRole::Bailout, {}}, {mix("50"), GasRole::Bailout, {}}}));
  for (const auto& [what, in] : plans) {
    const plan::PlanResult r = plan::plan_from_levels(test::salt_water(), in);
    ASSERT_TRUE(r.ok()) << what << ": " << r.status.text;
    std::vector<plan::DivePlan> dives = r.dives;
    for (const plan::DivePlan& d : r.dives)
      if (d.bailout) dives.push_back(plan::as_dive(*d.bailout));
    for (const plan::DivePlan& d : dives) {
      SCOPED_TRACE(std::string(what) + (d.segments.empty() ? "" : ", from run time " + std::to_string(d.start_runtime)));
      double before = d.start_runtime, sum = 0;
      int lines = 0;
      for (const std::string& l : plan_table_lines(d)) {
        if (l.rfind(" run time", 0) == 0) break;
        const std::string kind = l.substr(1, 8);
        if (kind.rfind("segment", 0) == 0) continue;
        const double minutes = std::stod(l.substr(15, 7)), run = std::stod(l.substr(22, 7));
        if (kind.rfind("switch", 0) == 0) {
          EXPECT_EQ(minutes, 0) << l;
          continue;
        }
        ++lines;
        EXPECT_NEAR(minutes, run - before, 0.1 + 1e-9) << l;
        sum += minutes;
        before = run;
      }
      EXPECT_GT(lines, 2);
      EXPECT_NEAR(d.start_runtime + sum, d.totals.runtime, 0.05 * lines + 1e-9);
      const std::vector<std::optional<double>> shown = slate_minutes(d);
      for (std::size_t i = 0; i < d.segments.size(); ++i) {
        if (d.segments[i].kind == plan::SegmentKind::Stop && shown[i]) {
          EXPECT_LE(*shown[i] - d.segments[i].duration, 1 + 1e-6) << i;
        }
      }
    }
  }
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
            "1,level,30,20,20,EAN32,1.28,30,1.5,5.26,0\n"
            "1,stop,3,0.6667,123.4,EAN32,1.28,30,1.5,5.26,0\n");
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
  EXPECT_EQ(doc["schema"], 3);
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
                         R"("end_m":30,"ceiling_m":1.5,"density_g_l":5.26})"),
            std::string::npos)
      << compact;
  EXPECT_NE(compact.find(R"("totals":{"runtime_min":123.4,"tts_min":0,"cns_percent":null,"otu":0,"gas_litres":)"),
            std::string::npos)
      << compact;
  EXPECT_EQ(j.back(), '\n');
}

// Shown in feet the CSV names its depth columns so and converts them (30 m
// = 98.4252 ft, 1.5 m = 4.9213 ft, 3 m = 9.8425 ft; 1234.5 L = 43.6 cu ft,
// whole: 44); the JSON stays metric, says "imperial" and keeps a level's own
// gas beside its depth and run time.
TEST(PlanExport, FeetInTheCsvMetresInTheJson) {
  const plan::PlanResult r = two_segments();
  const PlanSource source{"kelp", "rested", {{0, {{30, 20, plan::Mix::of(0.5, 0)}}}}, UnitSystem::Imperial};
  const std::string csv = plan_csv(r, source);
  EXPECT_NE(csv.find("dive,kind,depth_ft,duration_min,runtime_min,gas,po2,end_ft,ceiling_ft,density_g_l,surface_interval_min\n"
                     "1,level,98.4252,20,20,EAN32,1.28,98.4252,4.9213,5.26,0\n"
                     "1,stop,9.8425,0.6667,123.4,EAN32,1.28,98.4252,4.9213,5.26,0\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("# dive 1: gas EAN32 44 cu ft\n"), std::string::npos) << csv;

  const nlohmann::json doc = nlohmann::json::parse(plan_json(r, source));
  EXPECT_EQ(doc["settings"]["units"], "imperial");
  EXPECT_EQ(doc["dives"][0]["segments"][0]["depth_m"], 30);
  EXPECT_EQ(doc["settings"]["dives"][0]["levels"][0],
            nlohmann::json::parse(R"({"depth_m": 30, "runtime_min": 20, "gas": {"mix": "EAN50", "o2_percent": 50, "he_percent": 0}})"));
  // Metric by default, and a level on the bottom gas has no "gas".
  const nlohmann::json metric = nlohmann::json::parse(plan_json(r, {"kelp", "rested", {{0, {{30, 20}}}}}));
  EXPECT_EQ(metric["settings"]["units"], "metric");
  EXPECT_FALSE(metric["settings"]["dives"][0]["levels"][0].contains("gas"));
}

// A series of ten dives: each heading is " dive " and its number, the
// tenth as " dive 10" like the first as " dive 1" (never run together).
TEST(PlanExport, DiveHeadingsOfLongSeriesKeepTheirBlank) {
  plan::PlanResult r = two_segments();
  for (int n = 1; n < 10; ++n) {
    r.dives.push_back(r.dives[0]);
    r.dives.back().surface_before = 60;
  }
  std::vector<std::string> heads;
  for (const std::string& l : plan_table_lines(r))
    if (l.rfind(" dive", 0) == 0) heads.push_back(l);
  ASSERT_EQ(heads.size(), 10u);
  EXPECT_EQ(heads[0], " dive 1");
  EXPECT_EQ(heads[1], " dive 2   after a surface interval of   60. min");
  EXPECT_EQ(heads[9], " dive 10   after a surface interval of   60. min");
}

// A cylinder that runs empty: 10 L at 200 bar and 2,500 L used leave
// 200 - 2500 / 10 = -50 bar, that is 500 L missing; the line says so
// instead of a negative pressure.
TEST(PlanExport, AnEmptyCylinderLineSaysHowMuchIsMissing) {
  plan::PlanResult r = two_segments();
  plan::CylinderState c;
  c.cylinder = {plan::Mix::of(0.32, 0), 10, 200};
  c.used_litres = 2500;
  c.pressure_left = -50;
  c.reserve = 200.0 / 3;
  c.below_reserve = true;
  r.dives[0].totals.cylinders = {c};
  bool found = false;
  for (const std::string& l : plan_table_lines(r.dives[0]))
    if (l.rfind(" cylinder", 0) == 0) {
      found = true;
      EXPECT_EQ(l, " cylinder EAN32    10.0 L at 200 bar: empty,    500 L short");
    }
  EXPECT_TRUE(found);
  EXPECT_NE(plan_csv(r).find("# dive 1: cylinder EAN32 10 L at 200 bar: empty, 500 L short\n"), std::string::npos) << plan_csv(r);
}

}  // namespace
}  // namespace kelp
