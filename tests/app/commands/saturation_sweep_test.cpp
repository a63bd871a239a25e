// SAT with an excursion at every storage depth from 9.3 m to 400 m in 0.1 m
// steps: every run completes, the limits it prints lie on the right side of
// the storage depth, and where the tables end the excursion is refused.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.hpp"
#include "app/commands/procedure_session.hpp"
#include "procedures/saturation.hpp"

namespace kelp::procedures {
namespace {

// The F6.1 feet value behind a label at the start of a line, or -1.
double feet_after(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& l : lines)
    if (l.rfind(label, 0) == 0) return std::stod(l.substr(label.size(), 6));
  return -1;
}

TEST(SatSweep, EveryStorageDepthFromNinePointThreeToFourHundredMetres) {
  test::TempHome home;
  double previous_shallowest = 0;
  int upward = 0, refused = 0;
  for (int decimetres = 93; decimetres <= 4000; ++decimetres) {
    const double depth = decimetres / 10.0;
    // Enter, Enter, yes, and a target no shallower than any table entry.
    StringConsole con("\n\nY\n999\n");
    Session s(con, home.path());
    program_start(s.st);
    s.st.MAXDEPTH = depth;
    ASSERT_TRUE(saturation_depth(s.st)) << depth;
    ASSERT_NO_THROW(cmd_sat(s)) << depth;
    const auto lines = test::lines_of(con.output());
    const double feet = depth * s.st.FTPERM;
    ASSERT_EQ(test::count_prefix(lines, "  actual storage depth: "), 1) << depth;

    const double shallowest = feet_after(lines, "  shallowest excursion depth: ");
    if (shallowest >= 0) {
      ++upward;
      EXPECT_LT(shallowest, feet) << depth;
      EXPECT_GE(shallowest, previous_shallowest) << depth;
      previous_shallowest = shallowest;
      EXPECT_EQ(test::count_prefix(lines, "  Traveltime for excursion in minutes:"), 1) << depth;
      EXPECT_EQ(test::count_prefix(lines, "  USN SAT (2018) Procedure:"), 2) << depth;
      EXPECT_DOUBLE_EQ(s.st.MAXDEPTH, 999 / s.st.FTPERM) << depth;
    } else {
      ++refused;
      EXPECT_GE(feet, 1000.0) << depth;
      EXPECT_EQ(test::count_prefix(lines, "  no upward excursion allowed!"), 1) << depth;
      EXPECT_EQ(s.st.MAXDEPTH, depth) << depth;
    }
    const double deepest = feet_after(lines, "  deepest excursion depth: ");
    if (deepest >= 0) {
      EXPECT_GT(deepest, feet) << depth;
    } else {
      EXPECT_GT(feet, 850.0) << depth;
      EXPECT_EQ(test::count_prefix(lines, "  no downward excursion allowed!"), 1) << depth;
    }
  }
  // 1000 ft = 304.80 m: 9.3 ... 304.8 m have an upward excursion, 304.9 ... 400 m none.
  EXPECT_EQ(upward, 3048 - 93 + 1);
  EXPECT_EQ(refused, 4000 - 3049 + 1);
}

}  // namespace
}  // namespace kelp::procedures
