// The plots as calls on the graphics mode: the text items of the compartment
// plot after a dive with their rows, columns and colours in order, the
// drawing order of a compartment's bars, the heat-map panel, the gradient-
// factor marks, and the saturation colours at their thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/command_loop.hpp"
#include "output/plots.hpp"
#include "output/recording_graphics.hpp"
#include "support/dive_state.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

using Item = RecordingGraphics::TextItem;

ProfileState started() {
  ProfileState st;
  program_start(st);
  return st;
}

// Ball-park values (BP: fN2 0.8, fO2 0.2, SAC 20, PAIR 1.0, AR 10, one metre
// of water 0.1 bar): at 30 m PAMB = 0.1 * 30 + 1.0 = 4.0 bar exactly.
ProfileState ball_park_dive() {
  test::StringSession ss("");
  cmd_ball_park(ss.s);
  ProfileState st = ss.s.st;
  test::soak(st, 30, 20);
  st.CNS = 7.4;
  st.OTU = 15.6;
  st.KCNSOT = 1234.4;
  st.KPOT = 56.7;
  st.ESOT = 3.456;
  st.PRT = 31.3;
  return st;
}

bool has_call(const RecordingGraphics& g, const std::string& c) {
  return std::find(g.calls.begin(), g.calls.end(), c) != g.calls.end();
}

TEST(CompartmentPlotCalls, TextItemsAfterADiveInOrder) {
  RecordingGraphics g;
  draw_compartment_plot(g, ball_park_dive());
  // pO2 = 0.2 * 4.0 = 0.800 bar (white, below 1.6); EAD = 0.8 * 100 * 40 / 79
  // - 10 = 30.506 m; MOD = (1.6 / 0.2 - 1) * 10 = 70 m; CNS 7.4 < 100 keeps
  // the panel white; PRT 31.3 >= 25 turns ESOT and PrT red.
  const std::vector<Item> expected = {
      {1, 1, 12, "KELP V 3_11  decompression calculator  (c) 2024 the KELP authors"},
      {2, 1, 15, " depth:  30.0 m time:    20.0 min  max. depth=  30.0 sum. dive time=    20.0 min"},
      {3, 2, 15, "oxygen partial pressure: "},
      {3, 26, 15, "  0.800"},
      {3, 35, 15, "MIX (in %) O2:  20.00   He:  0.00   N2: 80.00"},
      {4, 35, 15, "EAD (in m): 30.5"},
      {4, 55, 15, "%CNS = "},
      {4, 61, 15, "    7."},
      {4, 69, 15, "OTU =   16."},
      {5, 35, 15, "SAC (L/min.)=  20."},
      {5, 54, 15, " Rq = 1.00"},
      {5, 68, 15, " VO2 = 0.25"},
      {6, 68, 15, " AR =  10.0"},
      {8, 54, 15, " water temp.:    20.00"},
      {9, 54, 15, " water density: 1000.0000"},
      {7, 51, 15, "MOD @ 1,6 atm pO2:  70."},
      {6, 35, 15, "air pressure (Bar): 1.000"},
      {8, 35, 15, "K CNS-OT:    1234."},
      {9, 35, 15, "K   P-OT:     57."},
      {4, 2, 14, "calculated"},
      {5, 2, 14, "nitrogen pp."},
      {6, 2, 14, "in compartments (Bar)"},
      {30, 10, 14, "<-- compartment No.: (1 - 16)"},
      {30, 44, 12, "<-- max. tolerated ambient pressure!"},
      {5, 17, 9, "/ pp. Helium"},
      {7, 5, 15, "sum = p comp. N2 + p comp. He"},
      {12, 39, 10, "inspiratory inertgas pressure N2: -->"},
      {13, 39, 9, "inspiratory inertgas pressure HE: -->"},
      {11, 39, 15, "inspiratory inertgas pressure (sum)"},
      {15, 57, 10, "N2 matrix: "},
      {15, 70, 10, "ZH-L 16C  "},
      {16, 57, 9, "He matrix: "},
      {16, 70, 9, "ZH-L 16A  "},
      {17, 57, 12, "ESOT: "},
      {17, 64, 12, "   3.46"},
      {18, 57, 12, "PrT: "},
      {18, 65, 12, " 31.3"},
  };
  ASSERT_EQ(g.texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Item& got = g.texts[i];
    EXPECT_EQ(got, expected[i]) << "item " << i << ": row " << got.row << " col " << got.column << " colour "
                                << got.colour << " \"" << got.text << "\"";
  }
}

TEST(CompartmentPlotCalls, GraphicsModeWindowAndInspiredLines) {
  RecordingGraphics g;
  draw_compartment_plot(g, ball_park_dive());
  ASSERT_GE(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[0], "enter_graphics");
  EXPECT_EQ(g.calls[1], "clear");
  EXPECT_EQ(g.calls[2], "select_font");
  EXPECT_TRUE(has_call(g, "window -0.4 -0.5 18 8"));
  // Inspired lines at PAMB 4.0: N2 (4.0 - 0.063) * 0.8 = 3.1496, He
  // 0.000005 * 4.0 = 2e-05, sum (0.000005 + 0.8) * 4.0 = 3.20002.
  EXPECT_TRUE(has_call(g, "line_to 17 3.1496"));
  EXPECT_TRUE(has_call(g, "line_to 17 2e-05"));
  EXPECT_TRUE(has_call(g, "line_to 17 3.20002"));
}

TEST(CompartmentPlotCalls, BarsOfACompartmentInDrawingOrder) {
  ProfileState st = started();
  st.PN2[1] = 2.5;
  st.PHE[1] = 0.5;
  st.PSUM[1] = 3.0;
  st.PTOL[1] = 1.5;
  RecordingGraphics g;
  draw_compartment_plot(g, st);
  // Compartment 2: yellow N2 bar, blue He bar, white sum bar over both, six
  // red strokes from x = 1.85 to 2.4 at PTOL + 0 ... + 0.03, then its number.
  const std::vector<std::string> expected = {
      "colour 14",          "fill_rect 1.75 2.5 2.01 0", "colour 9",           "fill_rect 2.075 0.5 2.4 0",
      "colour 15",          "fill_rect 2.05 3 2.2 0",    "colour 12",          "move_to 1.85 1.5",
      "line_to 2.4 1.5",    "move_to 1.85 1.51",         "line_to 2.4 1.51",   "move_to 1.85 1.5125",
      "line_to 2.4 1.512",  "move_to 1.85 1.515",        "line_to 2.4 1.515",  "move_to 1.85 1.52",
      "line_to 2.4 1.52",   "move_to 1.85 1.53",         "line_to 2.4 1.53",   "colour 14",
      "move_to 2 0",        "graphics_text 2",
  };
  auto at = std::search(g.calls.begin(), g.calls.end(), expected.begin(), expected.end());
  EXPECT_NE(at, g.calls.end());
  // Two-digit numbers start 0.2 to the left; 16 is the last thing drawn.
  EXPECT_TRUE(has_call(g, "move_to 9.8 0"));
  EXPECT_EQ(g.calls.back(), "graphics_text 16");
}

TEST(HeatMapCalls, PanelTextsInOrder) {
  ProfileState st = started();
  st.FO2 = 0.18;
  st.FHE = 0.45;
  st.FN2 = 0.37;
  test::soak(st, 60, 15);
  RecordingGraphics g;
  draw_heat_map(g, st);
  const std::vector<Item> expected = {
      {1, 2, 12, "KELP V 3_11  decompression calculator  (c) 2024 the KELP authors"},
      {2, 15, 14, "HEAT MAP for TMX / Trimix"},
      {3, 2, 15, " saturation in % of P, tissue, tolerated"},
      {4, 2, 15, " relative to actual P ambient"},
      {5, 2, 15, " TMX:"},
      {8, 61, 10, "N2 matrix: "},
      {8, 72, 10, "ZH-L 16C  "},
      {9, 61, 10, "HE matrix: "},
      {9, 72, 10, "ZH-L 16A  "},
      {5, 15, 14, "(in %) O2: 18.00   He: 45.00   N2: 37.00"},
      {29, 20, 15, "   <-- compartment No.: (1 - 16) -->"},
      {28, 10, 15, "    fast              medium         slow compartments"},
      {4, 60, 15, " depth:  60.0 m "},
      {5, 60, 15, " time:     15.0 min"},
  };
  EXPECT_EQ(g.texts, expected);
  EXPECT_TRUE(has_call(g, "window -2 -20 20 130"));
}

TEST(PercentPlotCalls, PanelTextsInOrder) {
  RecordingGraphics g;
  draw_percent_plot(g, started());
  const std::vector<Item> expected = {
      {1, 2, 12, "KELP V 3_11  decompression calculator  (c) 2024 the KELP authors"},
      {3, 2, 15, " saturation in % of P, tissue, tolerated"},
      {4, 2, 15, " relative to actual P ambient"},
      {5, 2, 15, " (for AIR/EAN/Nitrox)"},
      {8, 61, 10, "N2 matrix: "},
      {8, 72, 10, "ZH-L 16C  "},
      {29, 20, 15, "   <-- compartment No.: (1 - 16) -->"},
      {28, 10, 15, "    fast             medium         slow compartments"},
      {4, 60, 15, " depth:   0.0 m "},
      {5, 60, 15, " time:      0.0 min"},
  };
  EXPECT_EQ(g.texts, expected);
}

TEST(SaturationPlotCalls, GradientFactorMarks) {
  struct {
    double gfhi, gflo;
    bool lo_drawn;
  } cases[] = {
      {1.0, 1.0, false},  // only GF Hi at 100 %
      {0.8, 1.0, false},  // GF Lo not below 1
      {0.8, 0.8, false},  // equal to GF Hi
      {0.8, 0.3, true},
      {1.0, 0.5, true},
      {0.7, 0.9, true},   // differs and below 1, even above GF Hi
  };
  for (void (*draw)(Graphics&, const ProfileState&) : {draw_percent_plot, draw_heat_map}) {
    for (const auto& c : cases) {
      ProfileState st = started();
      st.GFHI = c.gfhi;
      st.GFLO = c.gflo;
      RecordingGraphics g;
      draw(g, st);
      const std::string hi = std::to_string(static_cast<int>(std::lround(c.gfhi * 100)));
      const std::string lo = std::to_string(static_cast<int>(std::lround(c.gflo * 100)));
      auto hi_at = std::find(g.calls.begin(), g.calls.end(), "line_to 16.5 " + hi);
      ASSERT_NE(hi_at, g.calls.end()) << c.gfhi;
      EXPECT_EQ(*(hi_at + 1), "graphics_text  GF Hi");
      const bool lo_text = has_call(g, "graphics_text  GF Lo");
      EXPECT_EQ(lo_text, c.lo_drawn) << c.gfhi << " " << c.gflo;
      EXPECT_EQ(has_call(g, "line_to 16.5 " + lo), c.lo_drawn || c.gflo == c.gfhi) << c.gflo;
      EXPECT_EQ(g.calls.back(), c.lo_drawn ? "graphics_text  GF Lo" : "graphics_text  GF Hi");
    }
  }
}

TEST(SaturationColour, Thresholds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    double s;
    int colour;
  } cases[] = {
      {0, kGreen},   {49.999, kGreen}, {50, kYellow},    {69.999, kYellow},
      {70, kDarkRed}, {150, kDarkRed}, {-3, kGreen},     {nan, kGreen},
  };
  for (const auto& c : cases) EXPECT_EQ(saturation_colour(c.s), c.colour) << c.s;
}

TEST(SaturationPercent, OfTheToleratedTension) {
  // Compartment 1 of ZH-L16C at the surface: 1.013 / 0.5050 + 1.2599 =
  // 3.26584 bar tolerated; 0.7902 * 1.013 = 0.80047 bar is 24.51 %.
  EXPECT_NEAR(saturation_percent(0.7902 * 1.013, 1.013, 1.2599, 0.5050), 24.5105, 1e-4);
  // a = 0, b = 0.5 at 1 bar: 2 bar tolerated, 1.4 bar is exactly 70 %.
  EXPECT_EQ(saturation_percent(1.4, 1.0, 0.0, 0.5), 70.0);
  EXPECT_EQ(saturation_percent(1.0, 1.0, 0.0, 0.5), 50.0);
  // Start-up heat map: AMIX = BMIX = 0, so the tolerated tension is
  // infinite and the saturation 0.
  EXPECT_EQ(saturation_percent(0.8, 1.013, 0.0, 0.0), 0.0);
}

}  // namespace
}  // namespace kelp
