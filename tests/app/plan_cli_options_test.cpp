// `kelp plan`'s options come from one table: every option the parser reads is
// in the usage, in the option list of --help and in docs/plan.md, and asks for
// its value in the same words.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/plan_cli.hpp"

namespace kelp {
namespace {

std::string read_doc(const char* name) {
  std::ifstream in(std::string(KELP_SOURCE_DIR) + "/docs/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PlanOptionTable, EveryOptionIsInTheUsageTheHelpAndTheDocs) {
  const std::vector<std::string> names = plan_option_names();
  const std::vector<std::string> lines = plan_option_lines();
  const std::string usage = plan_usage();
  const std::string doc = read_doc("plan.md");
  ASSERT_FALSE(doc.empty());
  ASSERT_EQ(lines.size(), names.size());
  EXPECT_EQ(usage.rfind("usage: kelp plan --level DEPTH:TIME", 0), 0u) << usage;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    EXPECT_TRUE(usage.find(n + " ") != std::string::npos || usage.find(n + "]") != std::string::npos) << n;
    EXPECT_EQ(lines[i].rfind("  " + n, 0), 0u) << lines[i];
    EXPECT_GT(lines[i].size(), n.size() + 10) << "no help for " << n;
    EXPECT_TRUE(doc.find("`" + n + "`") != std::string::npos || doc.find("`" + n + " ") != std::string::npos)
        << n << " is not in docs/plan.md";
  }
  for (const std::string& l : lines) EXPECT_LE(l.size(), 100u) << l;
  for (const std::string& l : [&] {
         std::vector<std::string> out;
         std::istringstream in(usage);
         for (std::string x; std::getline(in, x);) out.push_back(x);
         return out;
       }())
    EXPECT_LE(l.size(), 100u) << l;
}

TEST(PlanOptionTable, AValueMissingAtTheEndIsNamedForEveryOption) {
  for (const std::string& n : plan_option_names()) {
    const PlanCommandParse p = parse_plan_command({"--level", "30:20", n});
    // The flags take no value.
    if (n == "--help" || n == "--transitions" || n == "--contingency") {
      EXPECT_TRUE(p.error.empty()) << p.error;
      EXPECT_TRUE(n == "--help" ? p.command.help : n == "--transitions" ? p.command.transitions : p.command.contingency) << n;
      continue;
    }
    // A rebreather flag: read, and refused without a diluent.
    if (n == "--bailout-thirds") {
      EXPECT_EQ(p.error, "kelp plan: --bailout-thirds: only with --diluent");
      continue;
    }
    EXPECT_EQ(p.error, "kelp plan: " + n + ": a value is missing");
  }
  EXPECT_TRUE(parse_plan_command({"-h"}).command.help);
  EXPECT_EQ(parse_plan_command({"--level", "30:20", "--helpful"}).error, "kelp plan: --helpful: unknown option");
}

// Levels and surface intervals are read in the order given: each --surface
// starts the next dive's levels.
TEST(PlanOptionTable, SurfaceIntervalsGroupTheLevelsInTheirOrder) {
  const PlanCommandParse p = parse_plan_command(
      {"--level", "40:20", "--level=25:35", "--surface", "90", "--level", "30:25", "--gf=30/80", "--format", "json"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  const auto& dives = p.command.input.dives;
  ASSERT_EQ(dives.size(), 2u);
  EXPECT_EQ(dives[0].levels.size(), 2u);
  EXPECT_DOUBLE_EQ(dives[1].surface_before, 90);
  ASSERT_EQ(dives[1].levels.size(), 1u);
  EXPECT_DOUBLE_EQ(dives[1].levels[0].depth, 30);
  EXPECT_DOUBLE_EQ(p.command.input.settings.gf_lo, 0.3);
  EXPECT_EQ(p.command.format, PlanFormat::Json);
}

}  // namespace
}  // namespace kelp
