// `kelp plan` reading the bubble-model options: --model, --conservatism,
// --vpm-radii, and the one-line reasons for bad values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace kelp
