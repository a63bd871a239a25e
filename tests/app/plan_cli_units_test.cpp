// `kelp plan --units imperial`: the options are read in feet, ft/min, cubic
// feet per minute and cubic feet at psi, converted once to the engine's
// metres, litres and bar; the plan is the metric plan of the converted
// numbers, its stops lie on whole 10 ft multiples, and the table speaks feet.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/plan_cli.hpp"
#include "output/plan_export.hpp"

namespace kelp {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

struct PlanRun {
  int status;
  std::string out, err;
};

PlanRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_plan_command(args, out, err);
  return {status, out.str(), err.str()};
}

// 100 ft = 30.48 m, 50 ft = 15.24 m, 60 ft = 18.288 m, 20 ft = 6.096 m,
// 10 ft = 3.048 m, 30 ft/min = 9.144 m/min, 60 ft/min = 18.288 m/min,
// 10 ft/min = 3.048 m/min, 0.75 cu ft/min = 21.237634944 L/min,
// 0.5 cu ft/min = 14.158423296 L/min; 80 cu ft at 3000 psi:
// 2265.34772736 L of gas, 206.8427187 bar, 10.952030323318313 L of water.
TEST(PlanUnitsOption, AnImperialPlanIsTheMetricPlanOfTheConvertedNumbers) {
  const PlanCommandParse imperial = parse_plan_command(
      {"--units", "imperial", "--level", "100:25", "--level", "50:40", "--gas", "32", "--deco", "50@60", "--last-stop", "20",
       "--ascent-shallow", "10", "--sac", "0.75", "--deco-sac", "0.5", "--cylinder", "32=80@3000", "--cylinder", "50=40@3000"});
  ASSERT_TRUE(imperial.error.empty()) << imperial.error;
  PlanCommandParse metric = parse_plan_command(
      {"--level", "30.48:25", "--level", "15.24:40", "--gas", "32", "--deco", "50@18.288", "--ascent", "9.144", "--descent",
       "18.288", "--ascent-shallow", "3.048", "--sac", "21.237634944", "--deco-sac", "14.158423296", "--cylinder",
       "32=10.952030323318313@206.8427187", "--cylinder", "50=5.476015161659157@206.8427187"});
  ASSERT_TRUE(metric.error.empty()) << metric.error;
  // Stops every 3.048 m with the last at 6.096 m: no whole metres, so not
  // typed in metric, given here as the engine takes them.
  metric.command.input.settings.stop_step = 3.048;
  metric.command.input.settings.last_stop = 6.096;

  const plan::PlanSettings& a = imperial.command.input.settings;
  const plan::PlanSettings& b = metric.command.input.settings;
  EXPECT_EQ(a.stop_step, b.stop_step);
  EXPECT_EQ(a.last_stop, b.last_stop);
  EXPECT_EQ(a.ascent_rate, b.ascent_rate);
  EXPECT_EQ(a.descent_rate, b.descent_rate);
  EXPECT_EQ(a.ascent_rate_shallow, b.ascent_rate_shallow);
  EXPECT_EQ(a.sac, b.sac);
  EXPECT_EQ(a.deco_sac, b.deco_sac);
  ASSERT_EQ(a.cylinders.size(), 2u);
  EXPECT_EQ(a.cylinders[0].litres, b.cylinders[0].litres);
  EXPECT_EQ(a.cylinders[0].bar, b.cylinders[0].bar);
  EXPECT_EQ(a.cylinders[1].litres, b.cylinders[1].litres);
  ASSERT_EQ(imperial.command.input.dives.front().levels.size(), 2u);
  EXPECT_EQ(imperial.command.input.dives.front().levels[0].depth, 30.48);
  EXPECT_EQ(imperial.command.input.dives.front().levels[1].depth, 15.24);
  ASSERT_EQ(imperial.command.input.gases.size(), 2u);
  EXPECT_EQ(imperial.command.input.gases[1].switch_depth, 18.288);

  // The same plan, segment for segment: the JSON (metric in both) is the same.
  const plan::PlanResult ra =
      plan::plan_from_levels(plan::Environment::of_state(imperial.command.env), imperial.command.input);
  const plan::PlanResult rb = plan::plan_from_levels(plan::Environment::of_state(metric.command.env), metric.command.input);
  ASSERT_TRUE(ra.ok()) << ra.status.text;
  EXPECT_EQ(plan_json(ra), plan_json(rb));

  // The table in feet: the levels at 100 and 50 ft, the cylinders named as
  // typed, the gas in cubic feet.
  const std::string table = [&] {
    std::string t;
    for (const std::string& l : plan_table_lines(ra, false, UnitSystem::Imperial)) t += l + "\n";
    return t;
  }();
  EXPECT_EQ(lines_of(table).at(0), " segment     ft    min    run  gas        pO2   END  ceil   g/L");
  EXPECT_NE(table.find("\n level    100.0   "), std::string::npos) << table;
  EXPECT_NE(table.find("\n level     50.0   "), std::string::npos) << table;
  EXPECT_NE(table.find(" cylinder EAN32    80.0 cu ft at 3000 psi:"), std::string::npos) << table;
  EXPECT_NE(table.find(" cylinder EAN50    40.0 cu ft at 3000 psi:"), std::string::npos) << table;
  // Gas per mix: the litres of the metric plan in cubic feet, whole.
  for (const plan::GasUse& g : rb.dives.front().totals.gas) {
    char line[80];
    std::snprintf(line, sizeof line, " gas %-8s%7ld cu ft", g.mix.name().c_str(), std::lround(g.litres / 28.316846592));
    EXPECT_TRUE(has_line(table, line)) << line << "\n" << table;
  }
}

// The stops of a plan typed in feet: on the 10 ft grid, printed 10.0, 20.0,
// 30.0 ... ft, never 9.8 ft; EAN50 by the MOD rule (22 m = 72.2 ft) at the
// 10 ft stop below it, 70 ft; oxygen (6 m = 19.7 ft) at 10 ft. A level at a
// multiple of 10 ft (70 ft) switches to EAN50 there and stops no deeper.
TEST(PlanUnitsOption, StopsOfAPlanInFeetAreWholeTenFootMultiples) {
  for (const char* level : {"130:30", "70:70", "190:20"}) {
    const PlanRun r = run({"--units", "imperial", "--level", level, "--gas", "21/35", "--deco", "50", "--deco", "O2", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const double level_depth = std::stod(level);
    int stops = 0;
    bool ean50_at_70 = false;
    for (const std::string& row : lines_of(r.out)) {
      if (row.rfind("dive,", 0) == 0) {
        EXPECT_EQ(row.rfind("dive,kind,depth_ft,duration_min,runtime_min,gas,po2,end_ft,ceiling_ft,", 0), 0u) << row;
        continue;
      }
      if (row.rfind("1,stop,", 0) != 0 && row.rfind("1,switch,", 0) != 0) continue;
      const std::string depth = row.substr(row.find(',', 2) + 1, row.find(',', row.find(',', 2) + 1) - row.find(',', 2) - 1);
      // Written as a whole number of feet, a multiple of 10.
      EXPECT_EQ(depth.find('.'), std::string::npos) << level << ": " << row;
      EXPECT_EQ(std::stoi(depth) % 10, 0) << level << ": " << row;
      EXPECT_LE(std::stoi(depth), level_depth) << level << ": " << row;
      if (row.rfind("1,stop,", 0) == 0) ++stops;
      if (row.rfind("1,switch,70,", 0) == 0 && row.find(",EAN50,") != std::string::npos) ean50_at_70 = true;
    }
    EXPECT_GT(stops, 1) << level << "\n" << r.out;
    EXPECT_TRUE(ean50_at_70 || level_depth <= 70) << level << "\n" << r.out;
    // The header in feet.
    EXPECT_TRUE(has_line(r.out, "# gases: 21/35 bottom, EAN50 deco from 70 ft, O2 deco from 10 ft")) << r.out;
  }
  const PlanRun table = run({"--units", "imperial", "--level", "130:30", "--gas", "21/35", "--deco", "50", "--deco", "O2"});
  ASSERT_EQ(table.status, 0) << table.err;
  for (const char* line : {" rates: descent 60 ft/min, ascent 30 ft/min", " stops: every 10 ft, last stop 10 ft",
                           " SAC: bottom 0.88 cu ft/min, deco 0.88 cu ft/min"})
    EXPECT_TRUE(has_line(table.out, line)) << line << "\n" << table.out;
  int stop_rows = 0;
  for (const std::string& l : lines_of(table.out)) {
    if (l.rfind(" stop ", 0) != 0) continue;
    ++stop_rows;
    const double ft = std::stod(l.substr(9, 6));
    EXPECT_EQ(l.substr(13, 2), ".0") << l;
    EXPECT_EQ(std::fmod(ft, 10.0), 0.0) << l;
  }
  EXPECT_GT(stop_rows, 1) << table.out;
}

// Without options, an imperial plan stops every 10 ft, the last at 10 ft,
// goes up at 30 ft/min and down at 60 ft/min; --units may stand anywhere.
TEST(PlanUnitsOption, ImperialDefaultsAndTheOrderOfTheOptions) {
  const PlanCommandParse p = parse_plan_command({"--level", "100:20", "--units", "imperial", "--stop-step", "20"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  const plan::PlanSettings& s = p.command.input.settings;
  EXPECT_EQ(p.command.units, UnitSystem::Imperial);
  EXPECT_DOUBLE_EQ(p.command.input.dives.front().levels.front().depth, 30.48);
  EXPECT_DOUBLE_EQ(s.stop_step, 6.096);
  EXPECT_DOUBLE_EQ(s.last_stop, 3.048);
  EXPECT_DOUBLE_EQ(s.ascent_rate, 9.144);
  EXPECT_DOUBLE_EQ(s.descent_rate, 18.288);
  EXPECT_DOUBLE_EQ(s.sac, 25);
  const PlanCommandParse m = parse_plan_command({"--level", "30:20", "--units", "metric"});
  ASSERT_TRUE(m.error.empty()) << m.error;
  EXPECT_EQ(m.command.units, UnitSystem::Metric);
  EXPECT_DOUBLE_EQ(m.command.input.settings.stop_step, 3);
  EXPECT_DOUBLE_EQ(m.command.input.settings.ascent_rate, 9);
}

// The metric ranges, applied after the conversion and named in the units
// typed: 300 m = 984.252 ft, 1 m = 3.28084 ft, 10 m = 32.8084 ft, 30 m =
// 98.4252 ft, 5 L = 0.176573 cu ft, 100 L = 3.53147 cu ft, 400 bar =
// 5801.51 psi; 100 L of water at 3000 psi hold 730.458 cu ft.
TEST(PlanUnitsOption, RefusalsNameTheTypedUnits) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--level", "1000:20"}, "kelp plan: --level: depth 1000 ft is out of range (above 0 to 984.252 ft)"},
      {{"--stop-step", "3"}, "kelp plan: --stop-step: stop step 3 ft is out of range (3.28084 to 32.8084 ft)"},
      {{"--stop-step", "10.5"}, "kelp plan: --stop-step: stop step 10.5 is not a whole number of feet"},
      {{"--last-stop", "100"}, "kelp plan: --last-stop: last stop 100 ft is out of range (0 to 98.4252 ft)"},
      {{"--ascent", "100"}, "kelp plan: --ascent: rate 100 ft/min is out of range (3.28084 to 98.4252 ft/min)"},
      {{"--descent", "2"}, "kelp plan: --descent: rate 2 ft/min is out of range (3.28084 to 98.4252 ft/min); 0: at once"},
      {{"--sac", "5"}, "kelp plan: --sac: SAC 5 cu ft/min is out of range (0.176573 to 3.53147 cu ft/min)"},
      {{"--deco", "50@1000"}, "kelp plan: --deco: switch depth 1000 ft is out of range (above 0 to 984.252 ft)"},
      {{"--cylinder", "32=80@6000"}, "kelp plan: --cylinder: fill pressure 6000 psi is out of range (above 0 to 5801.51 psi)"},
      {{"--cylinder", "32=800@3000"},
       "kelp plan: --cylinder: volume 800 cu ft at 3000 psi is out of range (0.730458 to 730.458 cu ft at 3000 psi)"},
      {{"--cylinder", "32:80"}, "kelp plan: --cylinder: '32:80' is not MIX=CUFT@PSI"},
      {{"--deco", "10/70@10"},
       "kelp plan: --deco: 10/70 cannot be breathed at its switch depth 10 ft (pO2 0.13 bar, below 0.16 bar)"},
      {{"--units", "feet"}, "kelp plan: --units: 'feet' is not metric or imperial"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--units", "imperial", "--level", "100:20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(parse_plan_command(args).error, c.err);
  }
}

}  // namespace
}  // namespace kelp
