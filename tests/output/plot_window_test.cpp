// The plot commands in a session: every spelling saves its PNG in PROT/, the
// text window names it and waits for Enter, the end of input ends the wait
// (and the run) instead of blocking; the display check; one whole run under
// a virtual X server that shows the window; the processor time of a plot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

#include "output/plot_window.hpp"
#include "output/plots.hpp"
#include "plot_png.hpp"
#include "support/dive_state.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

const char* no_display(const char*) { return nullptr; }

TEST(PlotCommands, EverySpellingSavesItsPngAndWaitsForEnter) {
  struct {
    const char* word;
    const char* file;
  } cases[] = {{"P", "PLOT.PNG"},       {"p", "PLOT.PNG"},       {"%P", "PERCENT.PNG"},
               {"%p", "PERCENT.PNG"},   {"HM", "HEATMAP.PNG"},   {"hm", "HEATMAP.PNG"}};
  for (const auto& c : cases) {
    // The empty line after the command is the Enter that ends the plot.
    test::StringSession ss(std::string("comment\n") + c.word + "\n\nQ\n");
    EXPECT_EQ(ss.run(), 0);
    const std::string path = ss.home.prot(c.file).string();
    const std::string out = ss.con.output();
    const std::string shown = " what next?" + std::string(c.word) + "\n plot saved as " + path +
                              ", continue with: ENTER\n\n what next?Q\n";
    EXPECT_NE(out.find(shown), std::string::npos) << c.word << "\n" << out;
    test::Png png(ss.home.prot(c.file));
    EXPECT_TRUE(png.ok()) << c.word;
  }
}

TEST(PlotCommands, EndOfInputEndsTheWaitAndTheRun) {
  {
    test::StringSession ss("");
    EXPECT_THROW(cmd_heat_map(ss.s), EndOfInput);
    EXPECT_TRUE(test::Png(ss.home.prot("HEATMAP.PNG")).ok());
  }
  // In the command loop the end of input after P ends the run as Q does.
  test::StringSession ss("comment\nP\n");
  EXPECT_EQ(ss.run(), 0);
  EXPECT_NE(ss.con.output().find("See you later alligator"), std::string::npos);
  EXPECT_TRUE(ss.s.ended);
}

TEST(PlotCommands, PlotsChangeNothing) {
  test::StringSession ss("\n\n\n");
  test::soak(ss.s.st, 45, 30);
  const ProfileState before = ss.s.st;
  cmd_plot(ss.s);
  cmd_percent_plot(ss.s);
  cmd_heat_map(ss.s);
  EXPECT_EQ(ss.s.st.PN2, before.PN2);
  EXPECT_EQ(ss.s.st.PHE, before.PHE);
  EXPECT_EQ(ss.s.st.PTOL, before.PTOL);
  EXPECT_EQ(ss.s.st.AMIX, before.AMIX);
  EXPECT_EQ(ss.s.st.DEPTH, before.DEPTH);
  EXPECT_EQ(ss.s.st.DIVETIME, before.DIVETIME);
}

TEST(PlotCommands, UnwritablePlotIsReportedAndStillWaits) {
  test::StringSession ss("\n");
  std::string warned;
  ss.s.warn = [&warned](const std::string& m) { warned += m; };
  std::filesystem::remove_all(ss.home.path() / "PROT");
  cmd_plot(ss.s);
  const std::string path = (ss.home.path() / "PROT" / "PLOT.PNG").string();
  EXPECT_EQ(ss.con.output(), " plot NOT saved, cannot write " + path + ", continue with: ENTER\n\n");
  EXPECT_NE(warned.find(path), std::string::npos);
}

TEST(PlotDisplay, PresentWhenEitherVariableIsSet) {
  struct {
    const char* display;
    const char* wayland;
    bool present;
  } cases[] = {{nullptr, nullptr, false}, {":0", nullptr, true}, {nullptr, "wayland-0", true},
               {"", "", false},           {"", "wayland-1", true}};
  for (const auto& c : cases) {
    static const char* display;
    static const char* wayland;
    display = c.display;
    wayland = c.wayland;
    auto env = [](const char* n) -> const char* {
      return std::string(n) == "DISPLAY" ? display : std::string(n) == "WAYLAND_DISPLAY" ? wayland : nullptr;
    };
    EXPECT_EQ(display_present(env), c.present) << (c.display ? c.display : "-") << " "
                                               << (c.wayland ? c.wayland : "-");
  }
  EXPECT_FALSE(display_present(no_display));
}

TEST(PlotDisplay, WithoutADisplayTheWindowFallsBackToTheLine) {
  if (display_present([](const char* n) -> const char* { return std::getenv(n); }))
    GTEST_SKIP() << "a display is present";
  test::StringSession ss("\n");
  ss.s.plot_window = true;
  cmd_percent_plot(ss.s);
  EXPECT_EQ(ss.con.output(),
            " plot saved as " + ss.home.prot("PERCENT.PNG").string() + ", continue with: ENTER\n\n");
}

TEST(PlotWindowEndToEnd, ShowsTheWindowUnderXvfbAndReturnsAfterEnter) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempHome home;
  const std::filesystem::path in = home.path() / "in.txt";
  const std::filesystem::path out = home.path() / "out.txt";
  std::ofstream(in) << "window run\nP\n\nQ\n";
  const std::string cmd = "xvfb-run -a '" + std::string(KELP_BINARY) + "' --home '" + home.path().string() +
                          "' < '" + in.string() + "' > '" + out.string() + "' 2> '" +
                          (home.path() / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << test::read_file(home.path() / "err.txt");
  const std::string text = test::read_file(out);
  // Two prompts: the one that took P, and the one after the Enter; then Q.
  std::size_t prompts = 0;
  for (std::size_t at = text.find(" what next?"); at != std::string::npos; at = text.find(" what next?", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 2u) << text;
  EXPECT_NE(text.find("See you later alligator"), std::string::npos);
#ifdef KELP_HAVE_SDL2
  // The picture went to the window; the text window names the file and
  // says how to go on.
  EXPECT_NE(text.find(" plot saved as " + home.prot("PLOT.PNG").string() +
                      ", continue with: ENTER or close the window\n"),
            std::string::npos)
      << text;
#else
  EXPECT_NE(text.find(" plot saved as " + home.prot("PLOT.PNG").string() + ", continue with: ENTER\n"),
            std::string::npos)
      << text;
#endif
  EXPECT_TRUE(test::Png(home.prot("PLOT.PNG")).ok());
}

}  // namespace
}  // namespace kelp
