// `kelp plan --diluent`: the rebreather options as the engine receives them,
// the mistakes refused with exit 2, and the JSON of a rebreather plan (mode,
// setpoints, the bailout from its worst point) read back by --input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/plan_cli.hpp"

namespace kelp {
namespace {

// Takes the arguments by value so that each test can pass a braced list of strings straight
// through to parse_plan_command.
PlanCommandParse parse(std::vector<std::string> args) { return parse_plan_command(args); }

TEST(PlanCliCcr, OptionsBecomeTheLoopAndItsBailout) {
  // "0.7/1.2@21" gives a low setpoint of 0.7 and a high one of 1.2, changing at 21 m. "1.4@6"
  // gives a deco setpoint of 1.4 from 6 m up.
  const PlanCommandParse p = parse({"--level", "45:30", "--diluent", "18/45", "--setpoint", "0.7/1.2@21", "--deco-setpoint",
                                    "1.4@6", "--o2-rate", "1.1", "--loop-volume", "8", "--bailout", "21/35", "--bailout",
                                    "50@21", "--bailout-gf", "40/70", "--bailout-sac", "40", "--problem-time", "2",
                                    "--bailout-thirds"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  const plan::PlanInput& in = p.command.input;
  // This is an ASSERT rather than an EXPECT because the next line dereferences the optional
  // rebreather settings, and that dereference must not run when they are absent.
  ASSERT_TRUE(in.settings.ccr);
  const plan::Rebreather& r = *in.settings.ccr;
  EXPECT_DOUBLE_EQ(r.setpoints.low, 0.7);
  EXPECT_DOUBLE_EQ(r.setpoints.high, 1.2);
  EXPECT_DOUBLE_EQ(r.setpoints.switch_depth, 21);
  EXPECT_DOUBLE_EQ(r.setpoints.deco.value_or(0), 1.4);
  EXPECT_DOUBLE_EQ(r.setpoints.deco_depth, 6);
  EXPECT_DOUBLE_EQ(r.o2_rate, 1.1);
  EXPECT_DOUBLE_EQ(r.loop_volume, 8);
  // The percentages given to --bailout-gf arrive as fractions: 40/70 becomes 0.4 and 0.7.
  EXPECT_DOUBLE_EQ(r.bailout_gf_lo.value_or(0), 0.4);
  EXPECT_DOUBLE_EQ(r.bailout_gf_hi.value_or(0), 0.7);
  EXPECT_DOUBLE_EQ(in.settings.gf_lo, 1.0);  // the plan's own factors untouched
  EXPECT_DOUBLE_EQ(r.bailout_sac.value_or(0), 40);
  EXPECT_DOUBLE_EQ(r.problem_time, 2);
  EXPECT_EQ(r.reserve, plan::BailoutReserve::Thirds);
  // The diluent comes first and the two bailout gases follow in the order given, so "50@21" lands
  // at index 2 and carries its 21 m switch depth.
  ASSERT_EQ(in.gases.size(), 3u);
  EXPECT_EQ(in.gases[0].role, plan::GasRole::Diluent);
  EXPECT_EQ(in.gases[1].role, plan::GasRole::Bailout);
  EXPECT_DOUBLE_EQ(in.gases[2].switch_depth.value_or(0), 21);

  // Defaults: 0.7 bar down to 10 m, then 1.3; 0.8 L/min; a 6 L loop; one minute.
  const PlanCommandParse d = parse({"--level", "30:20", "--diluent", "air"});
  // Only --diluent air is given here, so every value checked below is the parser's default.
  ASSERT_TRUE(d.error.empty()) << d.error;
  const plan::Rebreather& dr = *d.command.input.settings.ccr;
  EXPECT_DOUBLE_EQ(dr.setpoints.low, 0.7);
  EXPECT_DOUBLE_EQ(dr.setpoints.high, 1.3);
  EXPECT_DOUBLE_EQ(dr.setpoints.switch_depth, 10);
  EXPECT_DOUBLE_EQ(dr.o2_rate, 0.8);
  EXPECT_DOUBLE_EQ(dr.loop_volume, 6);
  EXPECT_DOUBLE_EQ(dr.problem_time, 1);
  // The bailout SAC stays an empty optional when --bailout-sac is not given.
  EXPECT_FALSE(dr.bailout_sac);
}

// Each case must end with exit status 2, and its text must occur somewhere on stderr. Short
// fragments match inside longer messages, while the two setpoint cases spell out the whole line,
// trailing newline included.
TEST(PlanCliCcr, MistakesAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--level", "30:20", "--setpoint", "1.3"}, "--setpoint: only with --diluent"},
      {{"--level", "30:20", "--bailout", "50"}, "--bailout: only with --diluent"},
      {{"--level", "30:20", "--diluent", "air", "--deco", "50"}, "--deco: not with --diluent"},
      {{"--level", "30:20", "--diluent", "air", "--gas", "32"}, "--gas: not with --diluent"},
      {{"--level", "30:20", "--diluent", "air", "--setpoint", "1.8"}, "setpoint 1.8 is out of range"},
      // Two setpoints without the depth of the change: the form that works, with
      // the loop's own 10 m (33 ft: 10 / 0.3048 = 32.8).
      {{"--level", "30:20", "--diluent", "air", "--setpoint", "0.7/1.3"},
       "kelp plan: --setpoint: '0.7/1.3' needs the depth of the change: 0.7/1.3@10 (0.7 bar down to 10 m, 1.3 below)\n"},
      {{"--units", "imperial", "--level", "100:20", "--diluent", "air", "--setpoint", "0.7/1.3"},
       "kelp plan: --setpoint: '0.7/1.3' needs the depth of the change: 0.7/1.3@33 (0.7 bar down to 33 ft, 1.3 below)\n"},
      {{"--level", "30:20", "--diluent", "air", "--setpoint", "0.7@10/1.3"}, "is not LO/HI@DEPTH"},
      {{"--level", "30:20", "--diluent", "air", "--setpoint", "0.7/1.9"}, "high setpoint 1.9 is out of range"},
      {{"--level", "30:20", "--diluent", "air", "--bailout", "5/80@10"}, "cannot be breathed at its switch depth"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    // The expected text is streamed after the check so that a failure names the case it came from.
    EXPECT_EQ(run_plan_command(c.args, out, err), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

// VPM-B plans the loop too, and its bailout on open circuit.
TEST(PlanCliCcr, VpmbPlansTheLoopAndItsBailout) {
  // There is one 30-minute level, so the bailout is expected to start at minute 30 and to take
  // longer than that.
  const std::vector<std::string> args{"--level", "45:30", "--diluent", "21/35", "--model", "vpmb", "--bailout", "21/35",
                                      "--bailout", "50@21", "--format", "json"};
  std::ostringstream out, err;
  ASSERT_EQ(run_plan_command(args, out, err), 0) << err.str();
  const nlohmann::json doc = nlohmann::json::parse(out.str());
  const nlohmann::json& dive = doc["dives"][0];
  EXPECT_EQ(dive["mode"], "ccr");
  // Loop segments each carry a setpoint. The bailout segments below are open circuit and carry
  // none.
  for (const nlohmann::json& s : dive["segments"]) EXPECT_TRUE(s.contains("setpoint"));
  const nlohmann::json& b = dive["bailout"];
  EXPECT_DOUBLE_EQ(b["from_runtime_min"].get<double>(), 30);
  ASSERT_FALSE(b["segments"].empty());
  for (const nlohmann::json& s : b["segments"]) EXPECT_FALSE(s.contains("setpoint"));
  EXPECT_GT(b["totals"]["runtime_min"].get<double>(), 30);
}

TEST(PlanCliCcr, JsonNamesTheLoopTheSetpointsAndTheBailoutAndReadsBack) {
  const std::vector<std::string> args{"--level", "40:25", "--level", "21:45", "--diluent", "21/35", "--setpoint", "0.7/1.3@12",
                                      "--deco-setpoint", "1.5@6", "--gf", "30/75", "--bailout", "21/35", "--bailout", "50@21",
                                      "--bailout", "O2@6", "--format", "json"};
  std::ostringstream out, err;
  ASSERT_EQ(run_plan_command(args, out, err), 0) << err.str();
  const nlohmann::json doc = nlohmann::json::parse(out.str());
  // The output must report schema version 3.
  EXPECT_EQ(doc["schema"], 3);
  const nlohmann::json& dive = doc["dives"][0];
  EXPECT_EQ(dive["mode"], "ccr");
  bool deco_setpoint = false;
  for (const nlohmann::json& s : dive["segments"]) {
    ASSERT_TRUE(s.contains("setpoint"));
    // The JSON number is compared exactly with 1.5, the value given by --deco-setpoint 1.5@6. At
    // least one segment must carry it.
    if (s["setpoint"] == 1.5) deco_setpoint = true;
  }
  EXPECT_TRUE(deco_setpoint);
  const nlohmann::json& b = dive["bailout"];
  const double from = b["from_runtime_min"].get<double>();
  // The worst point is accepted at either 25 or 45 minutes, the times written with the two levels.
  EXPECT_TRUE(from == 25 || from == 45) << from;
  EXPECT_GT(b["totals"]["runtime_min"].get<double>(), from);
  EXPECT_FALSE(b["segments"].empty());
  EXPECT_FALSE(b["segments"][0].contains("setpoint"));

  // Round trip: the plan's JSON is saved to a file, read back with --input, and the second JSON
  // must equal the first except for settings.program, which is erased from both before comparing.
  const std::string file = testing::TempDir() + "kelp_ccr_plan.json";
  // The temporary stream is destroyed at the end of this statement, which closes and flushes the
  // file before --input reads it.
  std::ofstream(file) << out.str();
  std::ostringstream again, err2;
  ASSERT_EQ(run_plan_command({"--input", file, "--format", "json"}, again, err2), 0) << err2.str();
  // The file is removed as soon as it has been read back, before the two documents are compared.
  std::remove(file.c_str());
  nlohmann::json a = doc, b2 = nlohmann::json::parse(again.str());
  a["settings"].erase("program");
  b2["settings"].erase("program");
  EXPECT_EQ(a, b2);
}

// A deco setpoint asked above the last stop: the header says where it is
// taken, and what was asked; in feet with --units imperial.
TEST(PlanCliCcr, HeaderSaysADecoSetpointAboveTheLastStopIsTakenThere) {
  static const struct {
    std::vector<std::string> args;
    // This field holds the whole expected header line, leading space included, compared for
    // equality.
    const char* loop;
  } cases[] = {
      {{"--level", "60:30", "--diluent", "10/50", "--last-stop", "6", "--deco-setpoint", "1.6@3"},
       " loop: setpoint 0.7 to 10 m, then 1.3 bar, 1.6 from 6 m up (the last stop; asked 3 m); O2 0.8 L/min, loop 6 L"},
      {{"--level", "60:30", "--diluent", "10/50", "--deco-setpoint", "1.6@6"},
       " loop: setpoint 0.7 to 10 m, then 1.3 bar, 1.6 from 6 m up; O2 0.8 L/min, loop 6 L"},
      // 20 ft is 6.096 m, deeper than the 10 ft last stop; 10 m is 32.8 ft.
      {{"--units", "imperial", "--level", "200:30", "--diluent", "10/50", "--deco-setpoint", "1.6@20"},
       " loop: setpoint 0.7 to 32.8 ft, then 1.3 bar, 1.6 from 20 ft up; O2 0.8 L/min, loop 6 L"},
  };
  // Every case must plan successfully. Only the header line that begins with " loop:" is compared,
  // and if several such lines appear, the last one wins.
  for (const auto& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(run_plan_command(c.args, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line, loop;
    while (std::getline(lines, line))
      if (line.rfind(" loop:", 0) == 0) loop = line;
    EXPECT_EQ(loop, c.loop);
  }
}

}  // namespace
}  // namespace kelp
