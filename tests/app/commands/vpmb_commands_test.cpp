// VPM at the prompt: its command-table row, the crushing record the D steps
// keep beside the profile state, the printed schedule, the promise that
// neither the record nor the command touches the live tensions or the files,
// and a refused schedule that names the last stop that helps.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/commands/plan.hpp"
#include "app/commands/vpmb.hpp"
#include "base/fixed_format.hpp"
#include "support/commands.hpp"
#include "vpmb/live.hpp"

namespace kelp {
namespace {

using Lines = std::vector<std::string>;

bool joined_has(const Lines& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(VpmbCommand, TableRowIsItsOwnWordAndNeedsDepth) {
  const Command* vpm = match_command("VPM ");
  ASSERT_NE(vpm, nullptr);
  EXPECT_EQ(vpm->run, cmd_vpm);
  EXPECT_EQ(match_command("vpm "), vpm);
  EXPECT_EQ(vpm->needs, deeper_than_4);
  // Words that share its first letters keep their own routines.
  EXPECT_EQ(match_command("V   ")->run, cmd_sac);
  EXPECT_EQ(match_command("VP  "), nullptr);
  EXPECT_EQ(match_command("VPMB"), nullptr);
}

TEST(VpmbCommand, DiveStepsKeepTheCrushingRecord) {
  test::StringSession ss;
  ss.run(cmd_dive, "40.\n10.\n");
  const vpmb::Walk after_40 = ss.s.vpm;
  for (int i = 0; i < kCompartments; ++i) EXPECT_GT(after_40.crush_n2[i], 0) << i + 1;
  ss.run(cmd_dive, "30.\n10.\n");  // shallower: nothing crushed
  EXPECT_EQ(ss.s.vpm.crush_n2, after_40.crush_n2);
  ss.run(cmd_dive, "80.\n10.\n");  // 50 m deeper: a larger jump than the first 40 m
  for (int i = 0; i < kCompartments; ++i) EXPECT_GT(ss.s.vpm.crush_n2[i], after_40.crush_n2[i]) << i + 1;
  ss.run(cmd_clear);
  EXPECT_EQ(ss.s.vpm.crush_n2, vpmb::Walk{}.crush_n2);
}

TEST(VpmbCommand, PrintsTheStopsAndTtsOfTheLiveSchedule) {
  test::StringSession ss;
  ss.st().FO2 = 0.18;
  ss.st().FHE = 0.45;
  ss.st().FN2 = 0.37;
  ss.run(cmd_dive, "60.\n25.\n");
  const ProfileState before = ss.st();
  const Lines out = ss.run(cmd_vpm);
  const vpmb::Schedule sc = vpmb::live_schedule(ss.st(), ss.s.vpm, vpmb::with_conservatism(0));
  ASSERT_TRUE(sc.status.ok());
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0], " VPM-B deco prognosis, conservatism +0, radii N2 0.550 He 0.450 micron:");
  EXPECT_EQ(out[1], " deco zone from " + F(sc.deco_zone, 6, 1) + " m");
  const std::regex stop_line(R"( [ 0-9]{3}m stop VPM-B deco time: [ 0-9]{4}\.[0-9]  run time: [ 0-9]{5}\.[0-9])");
  std::size_t stops = 0;
  for (std::size_t i = 2; i + 1 < out.size(); ++i) {
    EXPECT_TRUE(std::regex_match(out[i], stop_line)) << out[i];
    ++stops;
  }
  std::size_t want = 0;
  for (const dive::Segment& r : sc.rows) want += r.kind == dive::SegmentKind::Stop;
  EXPECT_EQ(stops, want);
  EXPECT_EQ(out.back(), " TTS = " + F(sc.tts, 7, 1));
  // The first stop line is the first stop, and nothing live has moved.
  EXPECT_EQ(out[2].substr(0, 5), " " + I(std::lround(sc.first_stop), 3) + "m");
  EXPECT_EQ(ss.st().PN2, before.PN2);
  EXPECT_EQ(ss.st().PHE, before.PHE);
  EXPECT_EQ(ss.st().FIRSTSTOP, before.FIRSTSTOP);
}

// A schedule the bubble model refuses at the prompt names the last stop (LS)
// that lets it be made: 60 m on trimix 10/50 to 30 minutes with LS at 9 m,
// whose 9 m stop never clears for the surface on that gas. The last stop
// named works (VPM then prints a schedule) and the whole metre below the
// refused one down to it are the first that do: one metre deeper still fails.
// VPM, CMP's VPM-B row and PLAN with V say the same.
TEST(VpmbCommand, RefusalNamesTheLastStopThatWorks) {
  test::StringSession ss;
  ss.st().FO2 = 0.10;
  ss.st().FHE = 0.50;
  ss.st().FN2 = 0.40;
  ss.st().LS = 9;
  ss.run(cmd_dive, "60.\n30.\n");
  const std::string refused = "the stop at 9 m never clears for the surface on the gas breathed there; a last stop of ";
  const Lines vpm = ss.run(cmd_vpm);
  ASSERT_FALSE(vpm.empty());
  const std::string said = vpm.back();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(said, m, std::regex(R"(.*a last stop of ([0-9]+) m works \(LS\))"))) << said;
  const int works = std::stoi(m[1]);
  EXPECT_EQ(said, " VPM-B: no schedule, " + refused + std::to_string(works) + " m works (LS)");
  ASSERT_LT(works, 9);

  auto cmp_row = [&] {
    for (const std::string& l : ss.run(cmd_compare))
      if (l.rfind(" VPM-B ", 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(cmp_row(), " VPM-B       not planned: " + refused + std::to_string(works) + " m works (LS)");
  std::string plan_line;
  for (const std::string& l : ss.run(cmd_plan, "\nV\n"))
    if (l.find("nothing planned") != std::string::npos) plan_line = l;
  EXPECT_EQ(plan_line, " PLAN: nothing planned: VPM-B: " + refused + std::to_string(works) + " m works (LS)");

  ss.st().LS = works;
  EXPECT_EQ(joined_has(ss.run(cmd_vpm), "no schedule"), false);
  ss.st().LS = works + 1;
  EXPECT_EQ(joined_has(ss.run(cmd_vpm), "no schedule"), true);
}

}  // namespace
}  // namespace kelp
