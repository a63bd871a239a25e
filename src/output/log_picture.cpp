#include "output/chart.hpp"
#include "output/log_picture.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/fixed_format.hpp"
#include "output/plots.hpp"

namespace kelp {

namespace {

using chart::kMaxTicks;
using chart::label;
using chart::stroke;
using chart::tick_step;
using chart::whole;
using chart::y_of;

constexpr int kAxisColour = kYellow;
constexpr int kPathColour = kWhite;
constexpr int kCeilingColour = kGreen;
constexpr int kAboveColour = kRed;
constexpr int kGf99Colour = kCyan;
// Room around the drawing as fractions of the time span and of the depth
// axis: left for the depth labels, right for the GF99 scale, above the
// surface for the text rows, between profile and heat map, the heat map.
constexpr double kLeftMargin = 0.09, kRightMargin = 0.09;
constexpr double kTopRoom = 0.22, kGap = 0.12, kHeatHeight = 0.42, kBottomRoom = 0.04;
// At most this many columns of the heat map (one per few pixels).
constexpr std::size_t kHeatColumns = 280;
// The GF99 scale: 0 to 100 % at least, in steps of this.
constexpr double kGfStep = 50.0;
constexpr int kMaxGfLabels = 12;
// Dashes of the 100 % line.
constexpr int kDashes = 80;



}  // namespace

void draw_log_picture(Graphics& g, const replay::DiveAnalysis& d) {
  g.enter_graphics();
  g.clear();
  g.select_font();
  const auto& sm = d.samples;
  double t0 = sm.empty() ? 0 : sm.front().time_min, t_end = t0 + 1, d_max = 1, gf_max = 100;
  for (const replay::SampleResult& r : sm) {
    t_end = std::max(t_end, r.time_min);
    d_max = std::max({d_max, r.depth_m, r.ceiling_m});
    gf_max = std::max(gf_max, r.gf99_percent);
  }
  const double span = t_end - t0;
  const double t_step = tick_step(span), d_step = tick_step(d_max);
  const double d_axis = std::ceil(d_max / d_step) * d_step;
  const double gf_axis = std::min(std::ceil(gf_max / kGfStep), static_cast<double>(kMaxGfLabels)) * kGfStep;
  const bool heat = !d.saturation.empty() && d.saturation.size() == sm.size();

  g.text_colour(kWhite);
  g.text_position(1, 1);
  g.text(" dive " + d.name.substr(0, 12) + ":" + F(d.max_depth_m, 6, 1) + " m" + F(d.duration_min, 7, 1) + " min   GF99 max" +
         F(d.max_gf99_percent, 6, 1) + " %   surface GF" + F(d.surface_gf_percent, 6, 1) + " %");
  const struct {
    int column, colour;
    const char* text;
  } legend[] = {{2, kPathColour, "depth [m]"}, {13, kCeilingColour, "ceiling"}, {22, kAboveColour, "above the ceiling"},
                {41, kGf99Colour, "GF99 [%]"}, {52, kAxisColour, "time [min] -->"}};
  for (const auto& l : legend) {
    g.text_colour(l.colour);
    g.text_position(2, l.column);
    g.text(l.text);
  }
  const double heat_top = -(1 + kGap) * d_axis, heat_bottom = heat_top - kHeatHeight * d_axis;
  g.window(t0 - kLeftMargin * span, heat_bottom - kBottomRoom * d_axis, t_end + kRightMargin * span, kTopRoom * d_axis);

  // Axes and ticks.
  g.colour(kAxisColour);
  stroke(g, t0, 0, t_end, 0);
  stroke(g, t0, 0, t0, -d_axis);
  stroke(g, t_end, 0, t_end, -d_axis);
  const double tick_t = 0.01 * span, tick_d = 0.02 * d_axis;
  // Counted loops: on a clock far from 0 a step may vanish in the sum.
  for (int n = 0; n * d_step <= d_axis + 1e-9 && n <= kMaxTicks + 1; ++n) {
    const double z = n * d_step;
    stroke(g, t0, y_of(z), t0 - tick_t, y_of(z));
    label(g, t0 - kLeftMargin * span * 0.9, y_of(z) + tick_d, whole(z));
  }
  const double first_tick = std::ceil(t0 / t_step) * t_step;
  for (int n = 0; n <= kMaxTicks + 1; ++n) {
    const double t = first_tick + n * t_step;
    if (t > t_end + 1e-9) break;
    stroke(g, t, 0, t, tick_d);
    label(g, t, 3.5 * tick_d, whole(t));
  }
  // The GF99 scale on the right: 0 at the bottom of the depth axis.
  auto y_gf = [&](double gf) { return -d_axis + d_axis * gf / gf_axis; };
  g.colour(kGf99Colour);
  // The scale's labels: 0, 50, 100 ... (at most a dozen; a larger GF99 is
  // drawn at the top of the scale).
  for (int n = 0; n * kGfStep <= gf_axis + 1e-9 && n <= kMaxGfLabels; ++n) {
    const double gf = n * kGfStep;
    stroke(g, t_end, y_gf(gf), t_end + tick_t, y_gf(gf));
    label(g, t_end + 1.5 * tick_t, y_gf(gf) + tick_d, whole(gf));
  }
  if (gf_axis > 100) {
    // 100 %, the M-value, as a dashed line.
    g.colour(kGf99Colour);
    for (int n = 0; n < kDashes; ++n)
      stroke(g, t0 + span * n / kDashes, y_gf(100), t0 + span * (n + 0.5) / kDashes, y_gf(100));
  }

  // The time above the ceiling: a red band from the surface to the deepest excess.
  for (const replay::CeilingViolation& v : d.violations) {
    g.colour(kAboveColour);
    g.fill_rect(v.start_min, 0, std::max(v.end_min, v.start_min + span / kPlotWidth), tick_d);
  }
  if (!sm.empty()) {
    g.colour(kCeilingColour);
    g.move_to(sm.front().time_min, y_of(sm.front().ceiling_m));
    for (const replay::SampleResult& r : sm) g.line_to(r.time_min, y_of(r.ceiling_m));
    g.colour(kGf99Colour);
    g.move_to(sm.front().time_min, y_gf(std::min(sm.front().gf99_percent, gf_axis)));
    for (const replay::SampleResult& r : sm) g.line_to(r.time_min, y_gf(std::min(r.gf99_percent, gf_axis)));
    // The path, red where the diver is above the ceiling.
    for (std::size_t k = 1; k < sm.size(); ++k) {
      const bool above = sm[k].ceiling_m > sm[k].depth_m || sm[k - 1].ceiling_m > sm[k - 1].depth_m;
      g.colour(above ? kAboveColour : kPathColour);
      stroke(g, sm[k - 1].time_min, y_of(sm[k - 1].depth_m), sm[k].time_min, y_of(sm[k].depth_m));
    }
  }

  if (!heat) return;
  // The heat map: compartment 1 on top, each column the highest saturation
  // of its samples.
  g.colour(kAxisColour);
  label(g, t0 - kLeftMargin * span * 0.9, heat_top + tick_d, "1");
  label(g, t0 - kLeftMargin * span * 0.9, heat_bottom + 3 * tick_d, whole(kCompartments));
  label(g, t0, heat_top + 3 * tick_d, "heat map: % of the tolerated tension (compartments 1 to 16)");
  const std::size_t columns = std::min(kHeatColumns, sm.size());
  const double row_h = (heat_top - heat_bottom) / kCompartments;
  for (std::size_t c = 0; c < columns; ++c) {
    const std::size_t from = c * sm.size() / columns, to = std::max(from + 1, (c + 1) * sm.size() / columns);
    const double x0 = t0 + span * static_cast<double>(c) / static_cast<double>(columns);
    const double x1 = t0 + span * static_cast<double>(c + 1) / static_cast<double>(columns);
    for (int i = 0; i < kCompartments; ++i) {
      double v = 0;
      for (std::size_t k = from; k < to; ++k) v = std::max(v, d.saturation[k][static_cast<std::size_t>(i)]);
      g.colour(saturation_colour(v));
      g.fill_rect(x0, heat_top - i * row_h, x1, heat_top - (i + 1) * row_h);
    }
  }
}

bool save_log_picture_png(PlotModules& modules, const replay::DiveAnalysis& d, const std::filesystem::path& file, std::string& why) {
  const std::unique_ptr<PlotCanvas> g = modules.new_canvas(why);
  if (g == nullptr) return false;
  draw_log_picture(*g, d);
  const FileWrite w = save_png(*g, file);
  g->leave_graphics();
  if (!w.ok()) why = w.why;
  return w.ok();
}

}  // namespace kelp
