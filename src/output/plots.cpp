/*
 * Draws three plots of one ProfileState onto a Graphics: compartment pressures in bar, nitrogen
 * saturation in percent, and a trimix heat map. Each plot starts with begin(). It then writes text
 * items at row and column cells, sets a world window with g.window and draws strokes and filled
 * rectangles in those coordinates, one compartment per unit of x. The percent plot and the heat
 * map share draw_saturation_plot. They differ only in their header texts, their caption and which
 * pressures and a/b coefficients feed the percentages. Red and dark-red colours mark values at or
 * past the limits defined at the top.
 */
#include "output/plots.hpp"

#include <string>
#include <vector>

#include "base/fixed_format.hpp"
#include "tissue/kernel.hpp"
#include "tissue/kernel_q.hpp"

namespace kelp {

namespace {

// Oxygen partial pressure from which the pO2 lines turn red, bar (inclusive).
constexpr double kPo2Limit = 1.6;
// NOAA CNS clock from which the CNS lines turn red, percent (inclusive).
constexpr double kCnsLimit = 100.0;
// Pressure-time index from which the ESOT and PrT lines turn red (inclusive).
constexpr double kPrtLimit = 25.0;
// Equivalent air depth by the rule of thumb of 10 m of water per bar and 79 %
// nitrogen in air: EAD = fN2 * 100 * (depth + 10) / 79 - 10 (m).
constexpr double kMetresPerBarRule = 10.0;
// Example: FN2 0.64 at 30 m gives 0.64 x 100 x 40 / 79 - 10 = 22.4 m.
constexpr double kAirN2Percent = 79.0;
// Saturation thresholds of the bar colours, percent.
constexpr double kYellowFrom = 50.0;
// Example by saturation_colour: 49.9 is green, 50 yellow, 69.9 yellow, 70 dark red.
constexpr double kDarkRedFrom = 70.0;

constexpr const char* kBanner = "KELP V 3_11  decompression calculator  (c) 2024 the KELP authors";

struct PanelText {
  int row, column, colour;
  std::string text;
};

// Items are drawn in vector order. Each item sets its own text colour and cell, so no colour
// carries over between items.
void write_texts(Graphics& g, const std::vector<PanelText>& items) {
  for (const PanelText& t : items) {
    g.text_colour(t.colour);
    g.text_position(t.row, t.column);
    g.text(t.text);
  }
}

// Each call is a separate segment starting at its own point.
void stroke(Graphics& g, double x1, double y1, double x2, double y2) {
  g.move_to(x1, y1);
  g.line_to(x2, y2);
}

void graphics_text_at(Graphics& g, double x, double y, const std::string& s) {
  g.move_to(x, y);
  g.graphics_text(s);
}

// Every plot starts here, so it never draws over the previous picture.
void begin(Graphics& g) {
  g.enter_graphics();
  g.clear();
  g.select_font();
}

// --- compartment plot ---

void compartment_panel(Graphics& g, const ProfileState& st) {
  const double pamb = st.pamb(st.DEPTH);
  const double po2 = st.FO2 * pamb;
  // Uses the rule-of-thumb 10 m per bar, not `pamb`, so the EAD ignores the water density and air
  // pressure that `pamb` accounts for.
  const double ead = st.FN2 * 100 * (st.DEPTH + kMetresPerBarRule) / kAirN2Percent - kMetresPerBarRule;
  // Depth at which FO2 reaches 1.6 bar by the same rule; FO2 0.32 gives (5 - 1) x 10 = 40 m.
  const double mod = (kPo2Limit / st.FO2 - 1) * kMetresPerBarRule;
  // Inclusive: exactly 1.6 bar already turns the oxygen items red.
  const int oxygen = po2 >= kPo2Limit ? kRed : kWhite;
  // From the CNS line on, every panel item takes the CNS colour.
  const int cns = st.CNS >= kCnsLimit ? kRed : kWhite;
  write_texts(g, {
      {1, 1, kRed, kBanner},
      {2, 1, kWhite,
       " depth: " + F(st.DEPTH, 5, 1) + " m " + "time:" + F(st.SEGTIME, 8, 1) + " min " + " max. depth= " +
           F(st.MAXDEPTH, 5, 1) + " sum. dive time=" + F(st.DIVETIME, 8, 1) + " min"},
      {3, 2, oxygen, "oxygen partial pressure: "},
      {3, 26, oxygen, " " + F(po2, 6, 3)},
      {3, 35, oxygen,
       "MIX (in %) O2: " + F(st.FO2 * 100, 6, 2) + "   He: " + F(st.FHE * 100, 5, 2) + "   N2: " +
           F(st.FN2 * 100, 5, 2)},
      {4, 35, oxygen, "EAD (in m): " + F(ead, 4, 1)},
      {4, 55, cns, "%CNS = "},
      {4, 61, cns, " " + F(st.CNS, 5, 0)},
      {4, 69, cns, "OTU = " + F(st.OTU, 5, 0)},
      {5, 35, cns, "SAC (L/min.)= " + F(st.SAC, 4, 0)},
      {5, 54, cns, " Rq = " + F(st.RQ, 4, 2)},
      {5, 68, cns, " VO2 = " + F(st.VO2, 4, 2)},
      {6, 68, cns, " AR = " + F(st.AR, 5, 1)},
      {8, 54, cns, " water temp.: " + std::string("   ") + F(st.TEMPW, 5, 2)},
      {9, 54, cns, " water density: " + F(st.RHO, 9, 4)},
      {7, 51, cns, "MOD @ 1,6 atm pO2:  " + F(mod, 3, 0)},
      {6, 35, cns, "air pressure (Bar): " + F(st.PAIR, 5, 3)},
      {8, 35, cns, "K CNS-OT: " + F(st.KCNSOT, 8, 0)},
      {9, 35, cns, "K   P-OT: " + F(st.KPOT, 7, 0)},
  });
}

// One inspired-pressure line across the compartments with its caption.
void inspired_line(Graphics& g, int colour, double level, int row, const char* caption) {
  g.colour(colour);
  // Spans x 0 to 17, the full width of the compartment axis, at the pressure `level` in bar.
  stroke(g, 0, level, 17, level);
  write_texts(g, {{row, 39, colour, caption}});
}

void compartment_bars(Graphics& g, const ProfileState& st) {
  // Heights of the strokes that together form the red tolerated-pressure bar,
  // above PTOL, bar; the third one ends a little lower than it starts.
  struct Mark {
    double from, to;
  };
  // Six strokes slightly above PTOL stacked into one thick red mark; the first lies on PTOL
  // itself.
  constexpr Mark kMarks[] = {{0, 0}, {0.01, 0.01}, {0.0125, 0.012}, {0.015, 0.015}, {0.02, 0.02}, {0.03, 0.03}};
  for (int n = 1; n <= kCompartments; ++n) {
    // Compartments are numbered from 1 on the x axis but stored from index 0.
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const double x = n;
    g.colour(kYellow);
    // The nitrogen bar sits left of x, the helium bar right of it; the white sum bar drawn next
    // overlaps both and is painted over them.
    g.fill_rect(x - 0.25, st.PN2[i], x + 0.01, 0);
    g.colour(kBlue);
    g.fill_rect(x + 0.075, st.PHE[i], x + 0.4, 0);
    g.colour(kWhite);
    g.fill_rect(x + 0.05, st.PSUM[i], x + 0.2, 0);
    g.colour(kRed);
    for (const Mark& m : kMarks) stroke(g, x - 0.15, st.PTOL[i] + m.from, x + 0.4, st.PTOL[i] + m.to);
    g.colour(kYellow);
    // Two-digit numbers start 0.2 further left so they stay centred under their bars.
    graphics_text_at(g, n <= 9 ? x : x - 0.2, 0, std::to_string(n));
  }
}

// --- percent plot and heat map ---

struct SaturationPlot {
  std::vector<PanelText> header;
  const char* speed_caption;  // row 28, under the compartment numbers
  // Filled by the caller before draw_saturation_plot; one value per compartment.
  CompArray percent;
};

void draw_saturation_plot(Graphics& g, const ProfileState& st, const SaturationPlot& p) {
  begin(g);
  write_texts(g, p.header);
  // y runs in percent; the room below 0 holds the compartment numbers and captions.
  g.window(-2, -20, 20, 130);
  g.colour(kYellow);
  stroke(g, 0, 0, 17, 0);
  stroke(g, 0, 0, 0, 100);
  write_texts(g, {{29, 20, kWhite, "   <-- compartment No.: (1 - 16) -->"}, {28, 10, kWhite, p.speed_caption}});
  g.colour(kYellow);
  stroke(g, 0, 0, -0.2, 0);
  graphics_text_at(g, -1, 2, "0");
  // Labelled ticks every 10 % from 10 to 100; the loop at the next step adds shorter ticks every 5
  // %.
  for (int k = 1; k <= 10; ++k) {
    stroke(g, 0, 10 * k, -0.2, 10 * k);
    graphics_text_at(g, -1, 10 * k + 2, std::to_string(10 * k));
  }
  for (int y = 0; y <= 100; y += 5) stroke(g, 0, y, -0.15, y);
  for (int n = 1; n <= kCompartments; ++n) {
    const double x = n;
    const double s = p.percent[static_cast<std::size_t>(n - 1)];
    g.colour(saturation_colour(s));
    g.fill_rect(x - 0.25, s, x + 0.01, 0);
    g.colour(kYellow);
    graphics_text_at(g, n <= 9 ? x - 0.25 : x - 0.4, -0.75, std::to_string(n));
  }
  write_texts(g, {
      {4, 60, kWhite, " depth: " + F(st.DEPTH, 5, 1) + " m "},
      {5, 60, kWhite, " time:  " + F(st.DIVETIME, 7, 1) + " min"},
  });
  g.colour(kYellow);
  // The GF lines are drawn at the gradient factors as percents, so a bar at the line is at that
  // fraction of its tolerated tension.
  stroke(g, 0, st.GFHI * 100, 16.5, st.GFHI * 100);
  // Written right after the stroke, so the caption follows the point where the line ends.
  g.graphics_text(" GF Hi");
  // GF Lo is drawn only when it differs from GF Hi and is below 1, i.e. below the 100 % line.
  if (st.GFLO != st.GFHI && st.GFLO < 1) {
    stroke(g, 0, st.GFLO * 100, 16.5, st.GFLO * 100);
    g.graphics_text(" GF Lo");
  }
}

const char* const kSaturationTitle = " saturation in % of P, tissue, tolerated";
const char* const kRelativeTitle = " relative to actual P ambient";

}  // namespace

double saturation_percent(double p, double pamb, double a, double b) {
  // 100 means the compartment pressure equals the tension tolerated at `pamb` for these
  // coefficients.
  return p / tissue::tolerated_tension(pamb, a, b) * 100;
}

int saturation_colour(double percent) {
  // Written as a negated comparison so a NaN percent falls to green rather than to a warning
  // colour.
  if (!(percent >= kYellowFrom)) return kGreen;
  return percent < kDarkRedFrom ? kYellow : kDarkRed;
}

void draw_compartment_plot(Graphics& g, const ProfileState& st) {
  begin(g);
  compartment_panel(g, st);
  // The world window for the bars below: one x unit per compartment, y in bar up to about 8.
  g.window(-0.4, -0.5, 18, 8);
  g.colour(kYellow);
  stroke(g, 0, 0, 17, 0);
  stroke(g, 0, 0, 0, 6.25);
  write_texts(g, {
      {4, 2, kYellow, "calculated"},
      {5, 2, kYellow, "nitrogen pp."},
      {6, 2, kYellow, "in compartments (Bar)"},
      {30, 10, kYellow, "<-- compartment No.: (1 - 16)"},
  });
  g.colour(kYellow);
  // Legend swatches below the axis: yellow for nitrogen, and at 596 red for the tolerated-pressure
  // mark.
  g.fill_rect(0.5, -0.25, 1.5, -0.5);
  write_texts(g, {{30, 44, kRed, "<-- max. tolerated ambient pressure!"}});
  g.colour(kRed);
  g.fill_rect(8.75, -0.3, 9.25, -0.4);
  write_texts(g, {{5, 17, kBlue, "/ pp. Helium"}, {7, 5, kWhite, "sum = p comp. N2 + p comp. He"}});

  g.colour(kYellow);
  // Labelled ticks every whole bar from 0 to 6, then shorter ticks every half bar.
  for (int k = 0; k <= 6; ++k) {
    stroke(g, 0, k, -0.14, k);
    graphics_text_at(g, -0.4, k + 0.15, std::to_string(k));
  }
  for (int k = 1; k <= 12; ++k) stroke(g, 0, k / 2.0, -0.11, k / 2.0);

  const double pamb = st.pamb(st.DEPTH);
  // The nitrogen line subtracts water vapour pressure from ambient before applying FN2; the helium
  // and sum lines use plain ambient pressure.
  inspired_line(g, kGreen, (pamb - dbl(tissue::kPH2O)) * st.FN2, 12, "inspiratory inertgas pressure N2: -->");
  // Legend tick in the colour inspired_line just set, green here and blue at 610, beside the
  // caption rows.
  stroke(g, 17.25, 4.75, 17.75, 4.75);
  inspired_line(g, kBlue, st.FHE * pamb, 13, "inspiratory inertgas pressure HE: -->");
  stroke(g, 17.25, 4.45, 17.75, 4.45);
  inspired_line(g, kWhite, (st.FHE + st.FN2) * pamb, 11, "inspiratory inertgas pressure (sum)");

  // Inclusive: a PrT of exactly 25 already turns both ESOT and PrT red.
  const int prt = st.PRT >= kPrtLimit ? kRed : kWhite;
  write_texts(g, {
      {15, 57, kGreen, "N2 matrix: "},
      {15, 70, kGreen, pad(st.N2LABEL, 10)},
      {16, 57, kBlue, "He matrix: "},
      {16, 70, kBlue, pad(st.HELABEL, 10)},
      {17, 57, prt, "ESOT: "},
      {17, 64, prt, F(st.ESOT, 7, 2)},
      {18, 57, prt, "PrT: "},
      {18, 65, prt, F(st.PRT, 5, 1)},
  });

  g.colour(kWhite);
  stroke(g, 17.25, 5, 17.75, 5);
  g.colour(kDarkCyan);
  // Dark cyan frame around the legend ticks and captions, from x 8 to 17.95 and y 4.2 to 5.3.
  stroke(g, 8, 5.3, 17.95, 5.3);
  stroke(g, 17.9, 5.3, 17.95, 4.2);
  stroke(g, 17.95, 4.2, 8, 4.2);
  stroke(g, 8, 4.2, 8, 5.3);

  // Drawn last, so the bars lie over the inspired-pressure lines and the frame.
  compartment_bars(g, st);
}

void draw_percent_plot(Graphics& g, const ProfileState& st) {
  SaturationPlot p{{
                       {1, 2, kRed, kBanner},
                       {3, 2, kWhite, kSaturationTitle},
                       {4, 2, kWhite, kRelativeTitle},
                       {5, 2, kWhite, " (for AIR/EAN/Nitrox)"},
                       {8, 61, kGreen, "N2 matrix: "},
                       {8, 72, kGreen, pad(st.N2LABEL, 10)},
                   },
                   "    fast             medium         slow compartments",
                   {}};
  const double pamb = st.pamb(st.DEPTH);
  // Nitrogen only: N2 pressure against the N2 coefficients, matching the nitrox header.
  for (std::size_t i = 0; i < p.percent.size(); ++i)
    p.percent[i] = saturation_percent(st.PN2[i], pamb, st.AN2[i], st.BN2[i]);
  draw_saturation_plot(g, st, p);
}

void draw_heat_map(Graphics& g, const ProfileState& st) {
  SaturationPlot p{{
                       {1, 2, kRed, kBanner},
                       {2, 15, kYellow, "HEAT MAP for TMX / Trimix"},
                       {3, 2, kWhite, kSaturationTitle},
                       {4, 2, kWhite, kRelativeTitle},
                       {5, 2, kWhite, " TMX:"},
                       {8, 61, kGreen, "N2 matrix: "},
                       {8, 72, kGreen, pad(st.N2LABEL, 10)},
                       {9, 61, kGreen, "HE matrix: "},
                       {9, 72, kGreen, pad(st.HELABEL, 10)},
                       {5, 15, kYellow,
                        "(in %) O2: " + F(st.FO2 * 100, 5, 2) + "   He: " + F(st.FHE * 100, 5, 2) + "   N2: " +
                            F(st.FN2 * 100, 5, 2)},
                   },
                   "    fast              medium         slow compartments",
                   {}};
  const double pamb = st.pamb(st.DEPTH);
  for (std::size_t i = 0; i < p.percent.size(); ++i)
    p.percent[i] = saturation_percent(st.PSUM[i], pamb, st.AMIX[i], st.BMIX[i]);
  draw_saturation_plot(g, st, p);
}

}  // namespace kelp
