// The plots as pictures: each command is run in a temporary home and the PNG
// it leaves in PROT/ is decoded with cairo; axes, bar colours, the tolerated-
// pressure marks, the panel colours and the gradient-factor lines are checked
// at the pixels where the coordinate boxes put them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/command_loop.hpp"
#include "output/plot_window.hpp"
#include "plot_png.hpp"
#include "support/dive_state.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

using test::Box;
using test::kCompartmentBox;
using test::kPercentBox;
using test::palette;
using test::Png;

ProfileState started() {
  ProfileState st;
  program_start(st);
  return st;
}

struct PlotCommand {
  void (*run)(Session&);
  const char* file;
  Box box;
};
constexpr PlotCommand kP{cmd_plot, "PLOT.PNG", kCompartmentBox};
constexpr PlotCommand kPercent{cmd_percent_plot, "PERCENT.PNG", kPercentBox};
constexpr PlotCommand kHeatMap{cmd_heat_map, "HEATMAP.PNG", kPercentBox};

// Runs the plot command on the state (Enter typed at once) and keeps the PNG.
class Plotted {
 public:
  Plotted(const ProfileState& st, const PlotCommand& cmd) : ss_("\n") {
    ss_.s.st = st;
    cmd.run(ss_.s);
    png_ = std::make_unique<Png>(ss_.home.prot(cmd.file));
    box_ = cmd.box;
  }
  const Png& png() const { return *png_; }
  Rgb at(double x, double y) const { return png_->at(box_.px(x), box_.py(y)); }

 private:
  test::StringSession ss_;
  std::unique_ptr<Png> png_;
  Box box_{};
};

TEST(PlotPixels, SurfaceAndYellowAxes) {
  struct {
    PlotCommand cmd;
    double x_on_x_axis;  // between two bars
    double y_on_y_axis;  // between two ticks
  } cases[] = {{kP, 8.55, 3.3}, {kPercent, 8.6, 33}, {kHeatMap, 8.6, 33}};
  // On air the inspired He line of P (5e-6 * PAMB) covers the x axis; with
  // 30 % helium in the mix it lies at 0.3 bar.
  ProfileState st = started();
  st.FHE = 0.3;
  st.FN2 = 0.5;
  for (const auto& c : cases) {
    Plotted p(st, c.cmd);
    ASSERT_TRUE(p.png().ok()) << c.cmd.file;
    EXPECT_EQ(p.png().width(), 640);
    EXPECT_EQ(p.png().height(), 480);
    EXPECT_EQ(p.at(c.x_on_x_axis, 0), palette(kYellow)) << c.cmd.file;
    EXPECT_EQ(p.at(0, c.y_on_y_axis), palette(kYellow)) << c.cmd.file;
    // Background away from everything.
    EXPECT_EQ(p.at(c.x_on_x_axis, c.y_on_y_axis / 2), palette(kBlack)) << c.cmd.file;
  }
}

TEST(PlotPixels, StartUpBarColours) {
  // Heat map at start-up: AMIX = BMIX = 0, every saturation is 0 and every
  // bar a green line on the axis.
  {
    Plotted p(started(), kHeatMap);
    for (int i = 1; i <= kCompartments; ++i) EXPECT_EQ(p.at(i - 0.12, 0), palette(kGreen)) << i;
  }
  // Percent plot at start-up, 0.7902 * 1.013 = 0.80047 bar N2 at 1.013 bar:
  // S = 0.80047 / (1.013 / b + a) * 100 gives 24.5, 31.3, 35.3, 39.0, 42.9,
  // 46.9, 49.8 % for compartments 1 to 7 (green) and 52.1, 53.8, 55.3, 56.5,
  // 57.8, 59.2, 60.5, 61.4, 62.4 % for 8 to 16 (yellow): the slow ZH-L16C
  // compartments tolerate little more than surface saturation.
  Plotted p(started(), kPercent);
  for (int i = 1; i <= kCompartments; ++i)
    EXPECT_EQ(p.at(i - 0.12, 12), palette(i <= 7 ? kGreen : kYellow)) << i;
}

TEST(PlotPixels, CompartmentOneTurnsYellowThenDarkRed) {
  // 30 m on air: PAMB = 998.403 * 9.80665 / 100000 * 30 + 1.013 = 3.95030
  // bar, inspired N2 0.7902 * (3.95030 - 0.063) = 3.07174 bar. Compartment 1
  // (4 min) from 0.80047 bar: after 3 min 3.07174 - 2.27127 * 2^-0.75 =
  // 1.72124 bar, after 10 min 3.07174 - 2.27127 * 2^-2.5 = 2.67023 bar.
  // Back at the surface it tolerates 1.013 / 0.5050 + 1.2599 = 3.26584 bar:
  // 52.7 % (yellow) and 81.8 % (dark red). The helium trace moves the heat
  // map's mixed a and b by less than 1e-4.
  struct {
    double minutes;
    int colour;
  } dives[] = {{3, kYellow}, {10, kDarkRed}};
  for (const PlotCommand& cmd : {kPercent, kHeatMap}) {
    for (const auto& d : dives) {
      ProfileState st = started();
      test::soak(st, 30, d.minutes);
      test::soak(st, 0, 0);
      Plotted p(st, cmd);
      EXPECT_EQ(p.at(0.88, 20), palette(d.colour)) << cmd.file << " " << d.minutes;
    }
  }
}

TEST(PlotPixels, SaturationExactlyAtTheThresholds) {
  // Compartment 1 with a = 0, b = 0.5 at PAIR 1.0 tolerates exactly 2 bar;
  // 1.0 bar is 50 % (yellow), 1.4 bar 1.4 / 2 * 100 = 70 % (dark red).
  struct {
    double tension;
    int colour;
  } cases[] = {{0.98, kGreen}, {1.0, kYellow}, {1.38, kYellow}, {1.4, kDarkRed}};
  for (const auto& c : cases) {
    ProfileState st = started();
    st.PAIR = 1.0;
    st.AN2[0] = st.AMIX[0] = 0.0;
    st.BN2[0] = st.BMIX[0] = 0.5;
    st.PN2[0] = st.PSUM[0] = c.tension;
    for (const PlotCommand& cmd : {kPercent, kHeatMap}) {
      Plotted p(st, cmd);
      EXPECT_EQ(p.at(0.88, 10), palette(c.colour)) << cmd.file << " " << c.tension;
    }
  }
}

TEST(PlotPixels, RedToleratedPressureMarks) {
  ProfileState st = started();
  test::soak(st, 40, 25);
  test::soak(st, 9, 0);
  Plotted p(st, kP);
  for (int i = 1; i <= kCompartments; ++i) {
    const double ptol = st.PTOL[static_cast<std::size_t>(i - 1)];
    ASSERT_GT(ptol, 0.5) << i;  // inside the box, above the axis labels
    // x = i + 0.3 lies inside the blue He bar and right of the white sum bar:
    // the mark is drawn over both.
    EXPECT_EQ(p.at(i + 0.3, ptol), palette(kRed)) << i;
    EXPECT_EQ(p.at(i - 0.12, ptol + 0.02), palette(kRed)) << i;
    // 0.1 bar (5.6 pixels) above the mark: no red.
    EXPECT_NE(p.at(i + 0.3, ptol + 0.1), palette(kRed)) << i;
  }
}

TEST(PlotPixels, PanelColoursAtTheirLimits) {
  // Ball park at 30 m: PAMB = 0.1 * 30 + 1.0 = 4.0 bar, and 0.4 * 4.0 is
  // exactly 1.6 bar.
  auto ball_park_at_30 = [](double fo2) {
    test::StringSession ss("");
    cmd_ball_park(ss.s);
    ProfileState st = ss.s.st;
    st.FO2 = fo2;
    st.FN2 = 1 - fo2;
    st.DEPTH = 30;
    return st;
  };
  ASSERT_EQ(0.4 * ball_park_at_30(0.4).pamb(30), 1.6);
  struct {
    const char* what;
    ProfileState st;
    int row, c0, c1;  // cells of the text
    bool red;
  } cases[] = {
      {"pO2 1.6", ball_park_at_30(0.4), 3, 2, 26, true},
      {"pO2 1.6 value", ball_park_at_30(0.4), 3, 27, 32, true},
      {"pO2 1.56", ball_park_at_30(0.39), 3, 2, 26, false},
      {"CNS 100", [] { ProfileState s = started(); s.CNS = 100; return s; }(), 5, 35, 52, true},
      {"CNS 99.9", [] { ProfileState s = started(); s.CNS = 99.9; return s; }(), 5, 35, 52, false},
      {"PRT 25", [] { ProfileState s = started(); s.PRT = 25; return s; }(), 18, 57, 61, true},
      {"PRT 24.9", [] { ProfileState s = started(); s.PRT = 24.9; return s; }(), 18, 57, 61, false},
  };
  for (const auto& c : cases) {
    Plotted p(c.st, kP);
    const int red = p.png().count_in_cells(palette(kRed), c.row, c.c0, c.c1);
    const int white = p.png().count_in_cells(palette(kWhite), c.row, c.c0, c.c1);
    EXPECT_EQ(red > 0, c.red) << c.what;
    EXPECT_EQ(white > 0, !c.red) << c.what;
  }
}

TEST(PlotPixels, GradientFactorLoLine) {
  // x = 0.4 is left of compartment 1's bar (0.75 to 1.01).
  struct {
    double gfhi, gflo;
    bool lo_drawn;
  } cases[] = {{0.8, 0.3, true}, {0.8, 1.0, false}, {0.9, 0.45, true}};
  for (const PlotCommand& cmd : {kPercent, kHeatMap}) {
    for (const auto& c : cases) {
      ProfileState st = started();
      st.GFHI = c.gfhi;
      st.GFLO = c.gflo;
      Plotted p(st, cmd);
      EXPECT_EQ(p.at(0.4, c.gfhi * 100), palette(kYellow)) << cmd.file << " " << c.gfhi;
      EXPECT_EQ(p.at(0.4, c.gflo * 100), palette(c.lo_drawn ? kYellow : kBlack)) << cmd.file << " " << c.gflo;
    }
  }
}

TEST(PlotPixels, ValuesOutsideTheBoxAreClipped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ProfileState st = started();
  st.PN2[0] = st.PSUM[0] = 12.0;  // above the 8 bar top
  st.PTOL[0] = -3.0;              // below the -0.5 bar bottom
  st.PN2[1] = nan;
  st.PSUM[1] = inf;
  st.BN2[2] = 0.0;
  st.AN2[2] = -inf;  // 0.8 / (inf - inf): not a number, stays green
  for (const PlotCommand& cmd : {kP, kPercent, kHeatMap}) {
    Plotted p(st, cmd);
    ASSERT_TRUE(p.png().ok()) << cmd.file;
  }
  Plotted p(st, kP);
  // The N2 bar of compartment 1 reaches the top row.
  EXPECT_EQ(p.png().at(kCompartmentBox.px(0.88), 0), palette(kYellow));
}

}  // namespace
}  // namespace kelp
