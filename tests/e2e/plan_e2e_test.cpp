// End to end: `kelp plan` as scripts call it. The three formats hold the same
// segments (CSV and JSON read back with python3's own json and csv modules),
// the published trimix benchmark through the options, and bad values that
// exit 2 with one line naming the option.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using test::lines_of;
using test::run_binary;
using test::TempHome;

std::vector<std::string> with_plan(std::vector<std::string> args) {
  args.insert(args.begin(), "plan");
  return args;
}

const std::vector<std::string> kBenchmark{"--level", "79:30", "--gas", "15/45", "--deco", "36@33", "--deco", "O2@6", "--gf", "100/100",
                                          "--descent", "23", "--ascent", "9", "--ascent-shallow", "3", "--last-stop", "6",
                                          "--density", "1030", "--air-pressure", "1.01325"};

TEST(PlanCommand, PublishedBenchmarkThroughTheOptions) {
  const auto r = run_binary(with_plan(kBenchmark), "");
  ASSERT_EQ(r.status, 0) << r.err;
  double runtime = -1;
  for (const std::string& l : lines_of(r.out))
    if (l.rfind(" run time", 0) == 0) runtime = std::atof(l.substr(9).c_str());
  EXPECT_NEAR(runtime, 109, 109 * 0.01 + 1.0);
}

// Reads the table (with --transitions), the CSV and the JSON of the same plan
// and compares them segment by segment; prints "same" when they agree.
const char* const kCompare = R"PY(
import csv, json, sys
table, csv_path, json_path = sys.argv[1:4]
doc = json.load(open(json_path))
segs = [(n + 1, s) for n, d in enumerate(doc["dives"]) for s in d["segments"]]
rows = list(csv.DictReader(l for l in open(csv_path) if not l.startswith("#")))
kinds = ("descent", "level", "ascent", "switch", "stop")
lines = [l.split() for l in open(table) if l.split() and l.split()[0] in kinds]
assert len(segs) == len(rows) == len(lines), (len(segs), len(rows), len(lines))
for (dive, s), row, line in zip(segs, rows, lines):
    assert int(row["dive"]) == dive
    assert row["kind"] == s["kind"] == line[0]
    assert row["gas"] == s["gas"] == line[4]
    assert float(row["surface_interval_min"]) == doc["dives"][dive - 1]["surface_interval_min"]
    for key in ("depth_m", "duration_min", "runtime_min", "po2", "end_m", "ceiling_m", "density_g_l"):
        assert float(row[key]) == float(s[key]), key
    for i, key in ((1, "depth_m"), (2, "duration_min"), (3, "runtime_min"), (5, "po2")):
        assert abs(float(line[i]) - s[key]) <= 0.051, (line, key)
for d in doc["dives"]:
    t = d["totals"]
    assert abs(sum(s["duration_min"] for s in d["segments"]) - t["runtime_min"]) < 0.01
    assert set(t) >= {"runtime_min", "tts_min", "cns_percent", "otu", "gas_litres"}
    assert all(isinstance(w["code"], str) and isinstance(w["text"], str) for w in d["warnings"])
assert doc["schema"] == 3
footer = [l for l in open(csv_path) if l.startswith("# dive ")]
assert sum(1 for l in footer if ": run time " in l) == len(doc["dives"]), footer
print("same")
)PY";

TEST(PlanCommand, TableCsvAndJsonHoldTheSameSegments) {
  if (std::system("python3 -c 'import json, csv' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::vector<std::vector<std::string>> plans{
      kBenchmark,
      {"--level", "40:20", "--level", "25:35", "--gas", "21/35", "--deco", "50", "--deco", "O2", "--gf", "30/80", "--surface", "120",
       "--level", "30:30", "--cylinder", "21/35=24@232", "--cylinder", "50=7@200", "--sac", "20", "--deco-sac", "15"},
      {"--level", "60:20", "--gas", "10/70", "--travel", "air@30", "--deco", "50", "--stop-step", "2", "--last-stop", "4"}};
  for (const auto& args : plans) {
    TempHome dir;
    const auto table = dir.path() / "plan.txt", csv = dir.path() / "plan.csv", json = dir.path() / "plan.json";
    for (const auto& [format, file] : std::vector<std::pair<std::string, std::filesystem::path>>{{"table", table}, {"csv", csv}, {"json", json}}) {
      auto a = args;
      a.insert(a.end(), {"--format", format});
      // The table shows every segment with its own time only with --transitions.
      if (format == "table") a.push_back("--transitions");
      const auto r = run_binary(with_plan(a), "");
      ASSERT_EQ(r.status, 0) << format << ": " << r.err;
      EXPECT_EQ(r.err, "");
      std::ofstream(file) << r.out;
    }
    const auto script = dir.path() / "compare.py";
    std::ofstream(script) << kCompare;
    const auto result = dir.path() / "result";
    const std::string cmd = "python3 " + script.string() + " " + table.string() + " " + csv.string() + " " + json.string() + " >" +
                            result.string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << test::read_file(result);
    EXPECT_EQ(test::read_file(result), "same\n");
  }
}

// The table a diver copies: a climb of at most a minute between stops is in
// the next stop's minutes (such a stop is whole minutes, at least one, ending
// on a whole minute), a longer one is an ascent line (45 m on 21/35 with
// EAN50: no stop is needed between 21 m and 9 m, 12 m at 9 m/min = 1.33
// min); every line's minutes are its run time less that of the line before,
// so that they add up to the run time. The CSV keeps every move.
TEST(PlanCommand, TableLinesAddUpToTheRunTimeWithShortClimbsFolded) {
  const std::vector<std::vector<std::string>> plans{
      {"--level", "45:25", "--deco", "50", "--deco", "O2", "--gf", "30/85"},
      {"--level", "45:30", "--gas", "21/35", "--deco", "50"},
  };
  bool long_climb = false;
  for (const auto& args : plans) {
    SCOPED_TRACE(args[1] + " " + args[3]);
    const auto table = run_binary(with_plan(args), "");
    auto csv_args = args;
    csv_args.insert(csv_args.end(), {"--format", "csv"});
    const auto csv = run_binary(with_plan(csv_args), "");
    ASSERT_EQ(table.status, 0) << table.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    int stops = 0, lines = 0;
    std::string before;  // kind of the line before, switches left aside
    double run_before = 0, sum = 0, total = -1;
    std::vector<std::pair<std::string, double>> kinds;  // kind and minutes
    for (const std::string& l : lines_of(table.out)) {
      if (l.rfind(" run time", 0) == 0) total = std::atof(l.substr(9).c_str());
      std::istringstream in(l);
      std::string kind;
      double depth = 0, minutes = 0, run = 0;
      if (!(in >> kind >> depth >> minutes >> run)) continue;
      if (kind == "switch") {
        EXPECT_EQ(minutes, 0) << l;
        continue;
      }
      ++lines;
      kinds.emplace_back(kind, minutes);
      // Each figure is rounded to 0.1 min as printed.
      EXPECT_NEAR(minutes, run - run_before, 0.1 + 1e-9) << l;
      sum += minutes;
      if (kind == "stop") {
        ++stops;
        if (before == "stop") {
          EXPECT_GE(minutes, 1.0) << l;
          EXPECT_EQ(minutes, std::round(minutes)) << l;
          EXPECT_EQ(run, std::round(run)) << l;
        }
      }
      if (kind == "ascent" && before == "stop") long_climb = true;
      before = kind;
      run_before = run;
    }
    EXPECT_GT(stops, 2);
    EXPECT_NEAR(sum, total, 0.05 * lines + 1e-9) << table.out;
    for (std::size_t i = 1; i + 1 < kinds.size(); ++i) {
      if (kinds[i - 1].first == "stop" && kinds[i].first == "ascent" && kinds[i + 1].first == "stop") {
        EXPECT_GT(kinds[i].second, 1.0) << table.out;
      }
    }
    std::size_t moves_between = 0;
    const std::vector<std::string> rows = lines_of(csv.out);
    for (std::size_t i = 2; i < rows.size(); ++i)
      if (rows[i].find(",ascent,") != std::string::npos && rows[i - 1].find(",stop,") != std::string::npos) ++moves_between;
    EXPECT_GT(moves_between, 0u) << csv.out;
  }
  EXPECT_TRUE(long_climb);
}

TEST(PlanCommand, BadValuesExitTwoWithOneLineNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* option;
  } cases[] = {
      {{"--level", "30"}, "--level"},
      {{"--level", "30:abc"}, "--level"},
      {{"--level", "-5:20"}, "--level"},
      {{"--level", "30:20", "--level", "20:15"}, "--level"},
      {{}, "--level"},
      {{"--level", "30:20", "--gas", "18/95"}, "--gas"},
      {{"--level", "30:20", "--gas", "nitrox"}, "--gas"},
      {{"--level", "30:20", "--deco", "50@-3"}, "--deco"},
      {{"--level", "30:20", "--travel", "air@x"}, "--travel"},
      {{"--level", "30:20", "--gf", "80/30"}, "--gf"},
      {{"--level", "30:20", "--gf", "0/80"}, "--gf"},
      {{"--level", "30:20", "--gf", "85"}, "--gf"},
      {{"--level", "30:20", "--descent", "-1"}, "--descent"},
      {{"--level", "30:20", "--tissues", "tired"}, "--tissues"},
      {{"--level", "30:20", "--ascent", "fast"}, "--ascent"},
      {{"--level", "30:20", "--ascent-shallow", "-1"}, "--ascent-shallow"},
      {{"--level", "30:20", "--last-stop", "-3"}, "--last-stop"},
      {{"--level", "30:20", "--stop-step", "0"}, "--stop-step"},
      {{"--level", "30:20", "--air-pressure", "3"}, "--air-pressure"},
      {{"--level", "30:20", "--density", "10"}, "--density"},
      {{"--level", "30:20", "--sac", "0"}, "--sac"},
      {{"--level", "30:20", "--deco-sac", ""}, "--deco-sac"},
      {{"--level", "30:20", "--cylinder", "air=12"}, "--cylinder"},
      {{"--level", "30:20", "--cylinder", "air=12@0"}, "--cylinder"},
      {{"--level", "30:20", "--cylinder", "air=0.000001@200"}, "--cylinder"},  // below 0.1 L no cylinder
      {{"--level", "30:20", "--format", "xml"}, "--format"},
      {{"--level", "30:20", "--surface", "60"}, "--surface"},
      {{"--surface", "60", "--level", "30:20"}, "--surface"},
      {{"--level", "30:20", "--sac"}, "--sac"},
      {{"--level", "30:20", "--frobnicate", "1"}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    const auto r = run_binary(with_plan(c.args), "");
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    const auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << shown << r.err;
    EXPECT_EQ(lines[0].rfind(std::string("kelp plan: ") + c.option + ": ", 0), 0u) << shown << r.err;
  }
}

// The JSON file's settings make the same plan again, byte for byte, in every
// format: levels with their own gases, and a plan typed in feet shown in feet
// again (its file in metres).
TEST(PlanCommand, InputReadsTheSettingsBackToTheSamePlan) {
  const std::vector<std::vector<std::string>> plans{
      kBenchmark,
      {"--level", "40:20", "--level", "25:35", "--gas", "21/35", "--deco", "50", "--deco", "O2", "--gf", "30/80", "--surface", "120",
       "--level", "30:30", "--cylinder", "21/35=24@232", "--cylinder", "50=7@200", "--sac", "20", "--deco-sac", "15"},
      {"--level", "60:20", "--gas", "10/70", "--travel", "air@30", "--deco", "50@21.5", "--stop-step", "2", "--last-stop", "4",
       "--water", "en13319", "--air-pressure", "0.95", "--tissues", "start-up"},
      {"--level", "50:25", "--gas", "18/45", "--deco", "50", "--model", "vpmb", "--conservatism", "2", "--vpm-radii", "0.6/0.5",
       "--descent", "0", "--ascent", "10", "--ascent-shallow", "3", "--water", "1012.5", "--sac", "17.3"},
      // Levels with gases of their own.
      {"--level", "45:20:21/35", "--level", "21:40:EAN50", "--level", "12:55:32", "--gas", "18/45", "--deco", "O2"},
      // Typed in feet, cubic feet and psi; the file keeps metres and says "imperial". (Oxygen
      // at 20 ft, 6.096 m, would be deeper than its MOD of 6 m at 1.6 bar: EAN80 there.)
      {"--units", "imperial", "--level", "110:25", "--level", "60:40:EAN36", "--gas", "25/25", "--deco", "50", "--deco", "80@20",
       "--last-stop", "20", "--sac", "0.7", "--deco-sac", "0.55", "--cylinder", "25/25=100@3442", "--cylinder", "50=40@3000"},
  };
  for (const auto& args : plans) {
    TempHome dir;
    const auto saved = dir.path() / "a.json";
    for (const char* format : {"json", "table", "csv"}) {
      auto a = args;
      a.insert(a.end(), {"--format", format});
      const auto first = run_binary(with_plan(a), "");
      ASSERT_EQ(first.status, 0) << first.err;
      if (std::string(format) == "json") std::ofstream(saved) << first.out;
      const auto again = run_binary({"plan", "--input", saved.string(), "--format", format}, "");
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(again.out, first.out) << args[1] << " " << format;
    }
  }
}

// A file whose deco gas was moved below its MOD (EAN50: (1.6 / 0.5 - 1) x 10
// = 22 m) is refused as the option would be, naming the file and the option.
TEST(PlanCommand, InputRefusesAGasBeyondItsModAtItsSwitchDepth) {
  TempHome dir;
  const auto saved = dir.path() / "a.json";
  const auto first = run_binary(with_plan({"--level", "45:30", "--gas", "21/35", "--deco", "50@21", "--format", "json"}), "");
  ASSERT_EQ(first.status, 0) << first.err;
  std::string text = first.out;
  const std::string given = "\"switch_depth_m\": 21,";
  const std::size_t at = text.find(given);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, given.size(), "\"switch_depth_m\": 30,");
  std::ofstream(saved) << text;
  const auto r = run_binary({"plan", "--input", saved.string()}, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kelp plan: --input: " + saved.string() +
                       ": --deco: EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar\n");
}

// What a plan is made with is on it: sea water and the standard atmosphere
// unless told otherwise, the model, the gases and the settings.
TEST(PlanCommand, HeaderSaysHowThePlanWasMade) {
  const auto r = run_binary(with_plan({"--level", "40:20", "--deco", "50", "--gf", "30/85", "--sac", "18"}), "");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {" model: Buehlmann ZH-L16, GF 30/85", " gases: air bottom, EAN50 deco from 21 m",
                           " rates: descent 20 m/min, ascent 9 m/min", " stops: every 3 m, last stop 3 m",
                           " water: salt 1030 kg/m3, air pressure 1.01325 bar, tissues rested", " SAC: bottom 18 L/min, deco 18 L/min"})
    EXPECT_TRUE(test::has_line(r.out, line)) << line << "\n" << r.out;
  EXPECT_EQ(r.out.rfind(" plan by kelp ", 0), 0u) << r.out;
  const auto fresh = run_binary(with_plan({"--level", "40:20", "--water", "fresh", "--model", "vpmb"}), "");
  EXPECT_TRUE(test::has_line(fresh.out, " water: fresh 998.403 kg/m3, air pressure 1.01325 bar, tissues rested")) << fresh.out;
  EXPECT_TRUE(test::has_line(fresh.out, " model: VPM-B, conservatism +0, critical radii N2 0.55 / He 0.45 micron")) << fresh.out;
}

// The refusals of the issue, each one line with its reason, exit 2.
TEST(PlanCommand, RefusesValuesNoDiveNeeds) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--gf", "0.3/0.85"}, "kelp plan: --gf: GF 0.3/0.85 is below 10 %; gradient factors are in percent: 30/85"},
      {{"--conservatism", "2"}, "kelp plan: --conservatism: only with --model vpmb"},
      {{"--vpm-radii", "0.6/0.5", "--model", "buehlmann"}, "kelp plan: --vpm-radii: only with --model vpmb"},
      {{"--deco", "10/70@3"}, "kelp plan: --deco: 10/70 cannot be breathed at its switch depth 3 m (pO2 0.13 bar, below 0.16 bar)"},
      {{"--travel", "5/60@5"}, "kelp plan: --travel: 5/60 cannot be breathed at its switch depth 5 m (pO2 0.08 bar, below 0.16 bar)"},
      // Beyond the MOD of its role at its own switch depth (MOD = (pO2 / fO2 - 1) x 10 m):
      // EAN50 at 1.6 bar 22 m, at 1.4 bar (a travel gas) 18 m.
      {{"--deco", "50@30"}, "kelp plan: --deco: EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar"},
      {{"--deco", "50@22.4"},
       "kelp plan: --deco: EAN50 cannot be breathed at its switch depth 22.4 m: deeper than its MOD 22 m at 1.6 bar"},
      {{"--travel", "50@21"},
       "kelp plan: --travel: EAN50 cannot be breathed at its switch depth 21 m: deeper than its MOD 18 m at 1.4 bar"},
      {{"--stop-step", "0.00001"}, "kelp plan: --stop-step: stop step 1e-05 is out of range (1 to 10)"},
      {{"--stop-step", "1.5"}, "kelp plan: --stop-step: stop step 1.5 is not a whole number of metres"},
      {{"--stop-step", "0x1p3"}, "kelp plan: --stop-step: '0x1p3' is not a number"},
      {{"--last-stop", "4.5"}, "kelp plan: --last-stop: last stop 4.5 is not a whole number of metres"},
      {{"--last-stop", "40"}, "kelp plan: --last-stop: last stop 40 is out of range (0 to 30)"},
      {{"--ascent", "4.9e-324"}, "kelp plan: --ascent: '4.9e-324' is not a number"},
      {{"--ascent", "0.5"}, "kelp plan: --ascent: rate 0.5 is out of range (1 to 30)"},
      {{"--descent", "1e-300"}, "kelp plan: --descent: '1e-300' is not a number"},
      {{"--descent", "0.0001"}, "kelp plan: --descent: rate 0.0001 is out of range (1 to 30); 0: at once"},
      {{"--ascent-shallow", "inf"}, "kelp plan: --ascent-shallow: 'inf' is not a number"},
      {{"--sac", "nan"}, "kelp plan: --sac: 'nan' is not a number"},
      {{"--water", "brackish"}, "kelp plan: --water: 'brackish' is not salt, fresh, en13319 or a density in kg/m3"},
      {{"--level", "40:1E60"}, "kelp plan: --level: '1E60' is not a number"},
      {{"--input", "a.json", "--gf", "30/85"}, "kelp plan: --level: not with --input (the file holds the plan)"},
      {{"--units", "imperial", "--stop-step", "3"}, "kelp plan: --stop-step: stop step 3 ft is out of range (3.28084 to 32.8084 ft)"},
      // 100 L of water at 232.5 psi (16.03 bar) hold 1603 L = 56.6105 cu ft.
      {{"--units", "imperial", "--cylinder", "32=60@232.5"},
       "kelp plan: --cylinder: volume 60 cu ft at 232.5 psi is out of range (0.0566105 to 56.6105 cu ft at 232.5 psi)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--level", "30:20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run_binary(with_plan(args), "");
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.err) + "\n");
  }
}

TEST(PlanCommand, PngWritesTheProfilePicture) {
  TempHome dir;
  const auto png = dir.path() / "profile.png";
  auto args = kBenchmark;
  args.insert(args.end(), {"--png", png.string()});
  const auto r = run_binary(with_plan(args), "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(PlanCommand, HelpListsTheOptions) {
  const auto plan_help = run_binary({"plan", "--help"}, "");
  EXPECT_EQ(plan_help.status, 0);
  const auto help = run_binary({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--level", "--surface", "--gas", "--travel", "--deco", "--gf", "--descent", "--ascent-shallow", "--last-stop",
                             "--stop-step", "--air-pressure", "--water", "--density", "--input", "--deco-sac", "--cylinder", "--format", "--png",
                             "--tissues", "--model", "--conservatism", "--vpm-radii", "--units"}) {
    EXPECT_NE(plan_help.out.find(option), std::string::npos) << option;
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace kelp
