// VPM at the prompt: its command-table row, the crushing record the D steps
// keep beside the profile state, the printed schedule, and the promise that
// neither the record nor the command touches the live tensions or the files.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/commands/vpmb.hpp"
#include "base/fixed_format.hpp"
#include "support/commands.hpp"
#include "vpmb/live.hpp"

namespace kelp {
namespace {

using Lines = std::vector<std::string>;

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

}  // namespace
}  // namespace kelp
