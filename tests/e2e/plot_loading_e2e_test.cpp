// The drawing and display libraries load only when a plot is drawn: a
// session that never plots maps neither cairo, fontconfig, freetype, SDL2
// nor any audio or display library; after P it has cairo. A missing plot
// module costs one line and the session goes on.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.hpp"
#include "support/run_binary.hpp"

namespace kelp {
namespace {

// The libraries of the running kelp, as its shell child sees them in
// /proc/<parent>/maps (the "!" command runs one line with /bin/sh -c).
const char* const kListMaps = "!\ncat /proc/$PPID/maps | grep -o '[^/]*\\.so[.0-9]*' | sort -u\n\n";

bool maps_any(const std::string& out, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (out.find(n) != std::string::npos) return true;
  return false;
}

const std::initializer_list<const char*> kDrawingAndDisplay = {
    "libcairo", "libfontconfig", "libfreetype", "libSDL2", "libpulse", "libasound", "libX11", "libxcb",
    "libwayland", "libpng", "kelp-plot.so", "kelp-window.so"};

TEST(PlotLoading, ASessionThatNeverPlotsMapsNoDrawingLibrary) {
  test::TempHome home;
  const test::BinaryRun r =
      test::run_binary({"--home", home.path().string()}, std::string("maps\n") + kListMaps + "Q\n",
                       {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.out.find("libquadmath"), std::string::npos) << r.out;  // the listing ran
  EXPECT_FALSE(maps_any(r.out, kDrawingAndDisplay)) << r.out;
}

TEST(PlotLoading, TheFirstPlotLoadsThePlotModule) {
  test::TempHome home;
  const test::BinaryRun r =
      test::run_binary({"--home", home.path().string()}, std::string("maps\nP\n\n") + kListMaps + "Q\n",
                       {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(maps_any(r.out, {"kelp-plot.so"})) << r.out;
  EXPECT_TRUE(maps_any(r.out, {"libcairo"})) << r.out;
  EXPECT_FALSE(maps_any(r.out, {"libSDL2", "kelp-window.so"})) << r.out;  // no display: no window
}

TEST(PlotLoading, AMissingModuleCostsOneLine) {
  test::StringSession ss("\n");
  ss.s.plot_modules.search_in({ss.home.path() / "nowhere"});
  for (void (*cmd)(Session&) : {cmd_plot, cmd_percent_plot, cmd_heat_map}) {
    ss.con.take_output();
    cmd(ss.s);
    EXPECT_EQ(ss.con.take_output(), " plot not drawn: kelp-plot.so not found\n");
  }
  EXPECT_FALSE(std::filesystem::exists(ss.home.prot("PLOT.PNG")));
  // The session goes on.
  ss.con.take_output();
  ss.con.feed("c\nP\nD\n10.\n10.\nQ\n");
  EXPECT_EQ(ss.run(), 0);
  const std::string out = ss.con.output();
  EXPECT_NE(out.find(" what next?P\n plot not drawn: kelp-plot.so not found\n what next?D\n"), std::string::npos) << out;
  // 10 m: 998.403 * 9.80665 / 100000 * 10 + 1.013 = 1.992 bar.
  EXPECT_NE(out.find(" P amb:  1.992"), std::string::npos) << out;
}

}  // namespace
}  // namespace kelp
