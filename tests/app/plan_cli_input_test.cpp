// `kelp plan --input FILE.json`: every field of a plan's settings is read
// with its type checked. Each node of the settings of real plans (open
// circuit with two dives, a level's own gas, given switch depths, cylinders
// and a slower shallow ascent; a rebreather with every loop and bailout
// setting; VPM-B with given radii) replaced by each kind of JSON value ends
// in a plan or in one line on stderr with exit status 2, never in an abort.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/plan_cli.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using nlohmann::ordered_json;

struct PlanRun {
  int status = 0;
  std::string out, err;
};

PlanRun plan_run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  PlanRun r;
  r.status = run_plan_command(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

ordered_json plan_json(std::vector<std::string> args) {
  args.insert(args.end(), {"--format", "json"});
  const PlanRun r = plan_run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return ordered_json::parse(r.out);
}

// A new file each time: a file cut to nothing and written again is flushed
// to the disk on closing, and the tests write hundreds.
void write_new(const std::string& file, const std::string& text) {
  std::filesystem::remove(file);
  std::ofstream(file) << text;
}

// Every node below `node` (inner nodes and leaves), each with its JSON pointer.
void each_node(ordered_json& node, const std::string& at, const std::function<void(const std::string&)>& visit) {
  visit(at);
  if (node.is_object())
    for (auto it = node.begin(); it != node.end(); ++it) each_node(it.value(), at + "/" + it.key(), visit);
  else if (node.is_array())
    for (std::size_t i = 0; i < node.size(); ++i) each_node(node[i], at + "/" + std::to_string(i), visit);
}

TEST(PlanInput, EveryFieldOfTheWrongTypeIsOneLineAndStatus2) {
  const std::vector<std::vector<std::string>> plans = {
      {"--level", "30:20", "--level", "20:30:32", "--surface", "60", "--level", "18:40", "--gas", "21", "--travel", "32@20",
       "--deco", "50@21", "--deco", "O2", "--cylinder", "21=12@200", "--cylinder", "50=7@200", "--gf", "30/85", "--ascent-shallow",
       "10", "--units", "imperial"},
      {"--level", "45:30", "--diluent", "18/45", "--setpoint", "0.7/1.2@21", "--deco-setpoint", "1.4@6", "--bailout", "21/35",
       "--bailout", "50@21", "--bailout-gf", "40/70", "--bailout-sac", "40", "--problem-time", "2", "--bailout-thirds",
       "--cylinder", "50=7@200"},
      {"--level", "40:20", "--model", "vpmb", "--conservatism", "2", "--vpm-radii", "0.6/0.5", "--deco", "50"},
  };
  // One value of each kind of JSON.
  const ordered_json kinds[] = {nullptr, true, 7, "x", ordered_json::array(), ordered_json::object()};
  test::TempHome home;
  const std::string file = (home.path() / "plan.json").string();
  for (const auto& args : plans) {
    const ordered_json plan = plan_json(args);
    // The plan reads back as it is.
    write_new(file, plan.dump());
    ASSERT_EQ(plan_run({"--input", file}).status, 0);
    ordered_json settings = plan["settings"];
    std::vector<std::string> pointers;
    each_node(settings, "/settings", [&](const std::string& at) { pointers.push_back(at); });
    for (const std::string& at : pointers)
      for (const ordered_json& kind : kinds) {
        ordered_json mutated = plan;
        mutated[ordered_json::json_pointer(at)] = kind;
        SCOPED_TRACE(at + " = " + kind.dump());
        write_new(file, mutated.dump());
        PlanRun r;
        try {
          r = plan_run({"--input", file});
        } catch (const std::exception& e) {
          ADD_FAILURE() << "thrown: " << e.what();
          continue;
        }
        if (r.status == 0) continue;
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("kelp plan: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      }
  }
}

TEST(PlanInput, AFieldOfTheWrongTypeIsNamedWithItsPlace) {
  test::TempHome home;
  const std::string file = (home.path() / "plan.json").string();
  const ordered_json oc = plan_json({"--level", "30:20", "--deco", "50@21"});
  const ordered_json ccr = plan_json({"--level", "30:20", "--diluent", "21", "--bailout", "50"});
  const ordered_json vpm = plan_json({"--level", "30:20", "--model", "vpmb", "--vpm-radii", "0.6/0.5"});
  struct {
    const ordered_json& plan;
    const char* pointer;
    ordered_json value;
    std::string want;
  } cases[] = {
      {oc, "/settings/gases/1/switch_depth_given", "yes", "settings: gases[1]: \"switch_depth_given\" is not true or false"},
      {ccr, "/settings/rebreather/bailout_thirds", 1, "settings: rebreather: \"bailout_thirds\" is not true or false"},
      {ccr, "/settings/rebreather/setpoint_switch_m", "10", "settings: rebreather: \"setpoint_switch_m\" is missing or not a number"},
      {vpm, "/settings/vpm_radii_micron/given", nullptr, "settings: vpm_radii_micron: \"given\" is not true or false"},
      {oc, "/settings/dives/0/levels/0/depth_m", "30", "settings: dives[0].levels[0]: \"depth_m\" is missing or not a number"},
      {oc, "/settings/gases/1/role", "stage", "settings: gases[1]: \"role\" 'stage' is not bottom, travel, deco, diluent or bailout"},
      {oc, "/settings/cylinders", 3, "settings: \"cylinders\" is not a list"},
      {oc, "/settings/gases/0", 21, "settings: gases[0] is not an object"},
      {ccr, "/settings/rebreather", "none", "settings: \"rebreather\" is not an object or null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    ordered_json mutated = c.plan;
    mutated[ordered_json::json_pointer(c.pointer)] = c.value;
    write_new(file, mutated.dump());
    const PlanRun r = plan_run({"--input", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kelp plan: --input: " + file + ": " + c.want + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(PlanInput, CountsBeyondWhatADiverCarriesAreRefused) {
  // Each limit is taken; one more is refused, naming the option.
  auto levels = [](std::size_t n) {
    std::vector<std::string> a;
    for (std::size_t i = 1; i <= n; ++i) a.insert(a.end(), {"--level", "10:" + std::to_string(i)});
    return a;
  };
  auto dives = [](std::size_t n) {
    std::vector<std::string> a = {"--level", "10:20"};
    for (std::size_t i = 1; i < n; ++i) a.insert(a.end(), {"--surface", "60", "--level", "10:20"});
    return a;
  };
  auto repeated = [](std::vector<std::string> a, const std::string& option, const std::string& value, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) a.insert(a.end(), {option, value});
    return a;
  };
  const std::vector<std::string> level = {"--level", "30:20"};
  struct {
    std::vector<std::string> at_limit, beyond;
    std::string want;
  } cases[] = {
      {repeated(level, "--cylinder", "21=12@200", kPlanMaxCylinders), repeated(level, "--cylinder", "21=12@200", kPlanMaxCylinders + 1),
       "kelp plan: --cylinder: at most 20 cylinders"},
      {repeated(level, "--deco", "50", kPlanMaxGases), repeated(level, "--deco", "50", kPlanMaxGases + 1),
       "kelp plan: --deco: at most 10 travel, deco and bailout gases"},
      {repeated({"--level", "30:20", "--diluent", "air"}, "--bailout", "50", kPlanMaxGases),
       repeated({"--level", "30:20", "--diluent", "air"}, "--bailout", "50", kPlanMaxGases + 1),
       "kelp plan: --bailout: at most 10 travel, deco and bailout gases"},
      {levels(kPlanMaxLevels), levels(kPlanMaxLevels + 1), "kelp plan: --level: at most 100 levels in a dive"},
      {dives(kPlanMaxDives), dives(kPlanMaxDives + 1), "kelp plan: --surface: at most 20 dives in a plan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(parse_plan_command(c.at_limit).error, "");
    EXPECT_EQ(parse_plan_command(c.beyond).error, c.want);
  }
  // A plan's file with 10,000 cylinders is refused as the options are.
  test::TempHome home;
  const std::string file = (home.path() / "plan.json").string();
  ordered_json plan = plan_json({"--level", "30:20", "--cylinder", "21=12@200"});
  const ordered_json cylinder = plan["settings"]["cylinders"][0];
  plan["settings"]["cylinders"] = ordered_json(std::vector<ordered_json>(10000, cylinder));
  write_new(file, plan.dump());
  const PlanRun r = plan_run({"--input", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kelp plan: --input: " + file + ": --cylinder: at most 20 cylinders\n");
}

TEST(PlanInput, ARefusalShowsTheBytesATerminalWouldActOnEscaped) {
  const PlanRun typed = plan_run({"--level", "30:\f"});
  EXPECT_EQ(typed.status, 2);
  EXPECT_EQ(typed.err, "kelp plan: --level: '\\x0c' is not a number\n");
  test::TempHome home;
  const std::string file = (home.path() / "plan.json").string();
  ordered_json plan = plan_json({"--level", "30:20"});
  plan["settings"]["tissues"] = std::string("rested\0\x1b[2J", 11);
  write_new(file, plan.dump());
  const PlanRun r = plan_run({"--input", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kelp plan: --input: " + file + ": --tissues: 'rested\\x00\\x1b[2J' is not rested or start-up\n");
}

TEST(PlanInput, SettingsNestedDeepAreOneLine) {
  // A value nested 100,000 lists deep, as settings and as the gases.
  test::TempHome home;
  const std::string file = (home.path() / "plan.json").string();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const auto& [text, want] :
       {std::pair{"{\"settings\": " + deep + "}", std::string("no \"settings\" object")},
        std::pair{"{\"settings\": {\"model\": \"buehlmann\", \"gf_low_percent\": 30, \"gf_high_percent\": 85, \"gases\": " + deep + "}}",
                  std::string("settings: gases[0] is not an object")}}) {
    write_new(file, text);
    const PlanRun r = plan_run({"--input", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kelp plan: --input: " + file + ": " + want + "\n");
  }
}

// Only a regular file of at most 16 MB is read as a plan file: a FIFO with
// no writer is refused at once instead of holding the program, a directory
// is named as such, and a 17 MB file (sparse: nothing of it is read) is
// refused by its size before a byte is parsed.
TEST(PlanInput, OnlyARegularFileOfSaneSizeIsRead) {
  test::TempHome home;
  const std::filesystem::path fifo = home.path() / "pipe.json", dir = home.path() / "plans", big = home.path() / "big.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir);
  std::ofstream(big).close();
  std::filesystem::resize_file(big, 17u << 20);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {fifo, ": is not a regular file (a device or a pipe is not read)"},
      {dir, ": is a directory, not a plan file"},
      {big, ": is larger than 16 MB"},
      {home.path() / "missing.json", ": cannot be opened"},
  };
  for (const auto& [file, want] : cases) {
    const PlanRun r = plan_run({"--input", file.string()});
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(r.err, "kelp plan: --input: " + file.string() + want + "\n");
  }
}

}  // namespace
}  // namespace kelp
