// `kelp plan` reading the bubble-model options: --model, --conservatism,
// --vpm-radii, and the one-line reasons for bad values; a schedule the model
// refuses names the option that helps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/plan_cli.hpp"

namespace kelp {
namespace {

using plan::Model;
using plan::PlanSettings;

TEST(VpmbPlanCommand, ReadsTheModelOptions) {
  const PlanCommandParse ok = parse_plan_command(
      {"--level", "80:30", "--model", "vpmb", "--conservatism", "2", "--vpm-radii", "0.6/0.5"});
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  const PlanSettings& s = ok.command.input.settings;
  EXPECT_EQ(s.model, Model::Vpmb);
  EXPECT_EQ(s.conservatism, 2);
  ASSERT_TRUE(s.vpm_radii);
  EXPECT_DOUBLE_EQ(s.vpm_radii->n2, 0.6);
  EXPECT_DOUBLE_EQ(s.vpm_radii->he, 0.5);
  EXPECT_EQ(parse_plan_command({"--level", "30:20"}).command.input.settings.model, Model::Buehlmann);

  static const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--level", "30:20", "--model", "rgbm"}, "kelp plan: --model: 'rgbm' is not buehlmann or vpmb"},
      {{"--level", "30:20", "--conservatism", "5"}, "kelp plan: --conservatism: conservatism 5 is out of range (0 to 4)"},
      {{"--level", "30:20", "--conservatism", "1.5"}, "kelp plan: --conservatism: conservatism 1.5 is not a whole number"},
      {{"--level", "30:20", "--vpm-radii", "0.6"}, "kelp plan: --vpm-radii: '0.6' is not N2/HE"},
      {{"--level", "30:20", "--vpm-radii", "0.6/2"}, "kelp plan: --vpm-radii: He radius 2 is out of range (0.2 to 1.35)"},
  };
  for (const auto& c : bad) EXPECT_EQ(parse_plan_command(c.args).error, c.error);
}

// A schedule the bubble model refuses is named by the option that helps and
// a value of it that works: the plan is made with that value, and the next
// whole value toward the refused one is still refused (it is the first from
// there). The refused depths are the input's: the 12 m last stop of a 50 m
// air dive never clears for the surface, nor the 40 ft (12.192 m, "12.2 m")
// one of a 160 ft dive; on a 10 m stop grid the first stop of 25 m to 60
// minutes lies below its decompression zone; the bailout of a 60 m dive on
// 10/50 never clears its 9 m last stop on the diluent.
TEST(VpmbPlanCommand, RefusalsNameTheOptionAndAValueThatWorks) {
  static const struct {
    std::vector<std::string> args;
    const char* option;
    const char* starts;
  } cases[] = {
      {{"--level", "50:30", "--last-stop", "12", "--model", "vpmb"}, "--last-stop",
       "kelp plan: --last-stop: VPM-B: the stop at 12 m never clears for the surface on the gas breathed there; "},
      {{"--units", "imperial", "--level", "160:30", "--last-stop", "40", "--model", "vpmb"}, "--last-stop",
       "kelp plan: --last-stop: VPM-B: the stop at 12.2 m never clears for the surface on the gas breathed there; "},
      {{"--level", "25:60", "--stop-step", "10", "--model", "vpmb"}, "--stop-step",
       "kelp plan: --stop-step: VPM-B: on a 10 m stop grid the first stop ("},
      {{"--level", "60:30", "--diluent", "10/50", "--last-stop", "9", "--model", "vpmb"}, "--last-stop",
       "kelp plan: --last-stop: bailout from 60 m: VPM-B: the stop at 9 m never clears for the surface on the gas breathed there; "},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(run_plan_command(c.args, out, err), 2) << err.str();
    const std::string line = err.str();
    EXPECT_EQ(line.rfind(c.starts, 0), 0u) << line;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(std::string(".*; ") + c.option + " ([0-9]+) works\n"))) << line;
    const int works = std::stoi(m[1]);
    auto with = [&](int value) {
      std::vector<std::string> args = c.args;
      const auto at = std::find(args.begin(), args.end(), c.option);
      *(at + 1) = std::to_string(value);
      std::ostringstream o, e;
      return run_plan_command(args, o, e);
    };
    EXPECT_EQ(with(works), 0) << line;
    const auto given = std::find(c.args.begin(), c.args.end(), c.option);
    if (works + 1 < std::stoi(*(given + 1))) {
      EXPECT_EQ(with(works + 1), 2) << line;
    }
  }
}

// With --input the line names the file's setting, in the metres it holds:
// the 12 m last stop of the plan above, read from its JSON, gives the value
// the command line gives.
TEST(VpmbPlanCommand, RefusalOfAFilesPlanNamesItsSetting) {
  std::ostringstream json, err;
  ASSERT_EQ(run_plan_command({"--level", "50:30", "--model", "vpmb", "--format", "json"}, json, err), 0) << err.str();
  nlohmann::json doc = nlohmann::json::parse(json.str());
  doc["settings"]["last_stop_m"] = 12;
  const std::string file = testing::TempDir() + "kelp_vpm_refused.json";
  std::ofstream(file) << doc.dump();
  std::ostringstream out, from_file, from_options;
  EXPECT_EQ(run_plan_command({"--input", file}, out, from_file), 2);
  std::remove(file.c_str());
  EXPECT_EQ(run_plan_command({"--level", "50:30", "--model", "vpmb", "--last-stop", "12"}, out, from_options), 2);
  std::smatch m;
  const std::string options = from_options.str();
  ASSERT_TRUE(std::regex_match(options, m, std::regex(".*; --last-stop ([0-9]+) works\n"))) << options;
  EXPECT_EQ(from_file.str(), "kelp plan: --input: " + file +
                                 ": settings: \"last_stop_m\": VPM-B: the stop at 12 m never clears for the surface on "
                                 "the gas breathed there; \"last_stop_m\": " + m[1].str() + " works\n");
}

}  // namespace
}  // namespace kelp
