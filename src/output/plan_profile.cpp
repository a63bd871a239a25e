#include "output/chart.hpp"
#include "output/plan_profile.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/fixed_format.hpp"
#include "output/plan_export.hpp"
#include "output/plan_settings.hpp"
#include "output/text_fields.hpp"

namespace kelp {

namespace {

using chart::kMaxTicks;
using chart::label;
using chart::stroke;
using chart::tick_step;
using chart::whole;
using chart::y_of;

// Colours of the picture, for print: dark lines and text on white.
constexpr int kPaperColour = kWhite;
constexpr int kTextColour = kBlack;
constexpr int kAxisColour = kBlack;
constexpr int kPathColour = kDarkBlue;
constexpr int kCeilingColour = kDarkRed;
constexpr int kStopColour = kDarkGreen;
constexpr int kSwitchColour = kDarkMagenta;
// A rebreather's bailout: its own colours among the dark ones that print.
constexpr int kBailoutColour = kDarkMagenta;
constexpr int kBailoutCeilingColour = kBlack;
// Text rows: the title, the header lines under it, then the legend.
constexpr int kTitleRow = 1;
constexpr int kLegendRowAfterHeader = 1;
// Character cells in a row of window text.
constexpr std::size_t kTextColumns = kPlotWidth / kCellWidth;
// Room around the drawing, as fractions of the run time and of the depth
// axis: left for the depth labels, right for the last labels, above the
// surface for the text rows, below the deepest point.
constexpr double kLeftMargin = 0.10, kRightMargin = 0.12;
constexpr double kTopRoom = 0.55, kBottomRoom = 0.08;
// Rows of header text under the title (lines that fit side by side share a
// row): with the title and the legend they end above the time labels.
constexpr std::size_t kMaxHeaderRows = 6;
// Half the height of a stop bar and of a switch mark, as a fraction of the
// depth axis.
constexpr double kStopHalfHeight = 0.006;
constexpr double kSwitchHalfHeight = 0.03;


// Minutes as a label: whole minutes without decimals, else one decimal.
std::string minutes(double v) {
  if (std::fabs(v - std::round(v)) < 0.05) return whole(v);
  const std::string f = F(v, 8, 1);
  return f.substr(f.find_first_not_of(' '));
}

// A line of window text cut to the width of the picture.
std::string fitted(std::string line) {
  if (line.size() > kTextColumns) line.resize(kTextColumns);
  return line;
}


// A polyline through the points.
void polyline(Graphics& g, const std::vector<PlanProfile::Point>& pts) {
  if (pts.empty()) return;
  g.move_to(pts.front().runtime, y_of(pts.front().depth));
  for (std::size_t i = 1; i < pts.size(); ++i) g.line_to(pts[i].runtime, y_of(pts[i].depth));
}

}  // namespace

std::vector<std::string> plan_picture_header(const plan::PlanResult& result, const PlanPictureSource& source) {
  return plan_header_rows(result, {source.program, source.tissues, {}, source.units}, kTextColumns, kMaxHeaderRows);
}

PlanProfile plan_profile(const plan::PlanResult& result, const PlanPictureSource& source) {
  PlanProfile p;
  // Depths as the plan is shown: metres or feet.
  const PlanUnits u = PlanUnits::of(source.units);
  p.depth_unit = u.depth;
  double offset = 0;
  double deepest = u.depth_of(source.deepest_so_far);
  for (std::size_t d = 0; d < result.dives.size(); ++d) {
    const plan::DivePlan& dive = result.dives[d];
    offset += dive.surface_before;
    double start = 0;
    if (!dive.segments.empty()) {
      const plan::Segment& first = dive.segments.front();
      start = first.runtime - first.duration;
    }
    p.path.push_back({offset + start, u.depth_of(dive.start_depth)});
    deepest = std::max(deepest, p.path.back().depth);
    const std::vector<std::optional<double>> slate = slate_minutes(dive);
    for (std::size_t i = 0; i < dive.segments.size(); ++i) {
      const plan::Segment& s = dive.segments[i];
      const double t = offset + s.runtime;
      const double depth = u.depth_of(s.depth);
      p.path.push_back({t, depth});
      p.ceiling.push_back({t, std::max(0.0, u.depth_of(s.ceiling))});
      deepest = std::max(deepest, depth);
      if (s.kind == plan::SegmentKind::Stop) p.stops.push_back({t - s.duration, t, depth, slate[i].value_or(s.duration)});
      // On the loop a switch is a new setpoint: "SP 1.3".
      if (s.kind == plan::SegmentKind::Switch)
        p.switches.push_back({t, depth, s.setpoint ? "SP " + short_number(*s.setpoint, 2) : s.gas.name()});
    }
    if (dive.bailout) {
      p.bailout.push_back({offset + dive.bailout->from_runtime, u.depth_of(dive.bailout->from_depth)});
      for (const plan::Segment& s : dive.bailout->segments) {
        p.bailout.push_back({offset + s.runtime, u.depth_of(s.depth)});
        p.bailout_ceiling.push_back({offset + s.runtime, std::max(0.0, u.depth_of(s.ceiling))});
      }
    }
    offset += dive.totals.runtime;
  }
  p.title = " KELP dive plan:  max. depth " + F(deepest, 5, 1) + " " + u.depth + "   ";
  // Each dive's own run time and TTS; the surface intervals are on the axis.
  if (result.dives.size() == 1) {
    const plan::Totals& t = result.dives.front().totals;
    p.title += "run time " + minutes(t.runtime) + " min   TTS " + minutes(t.tts) + " min";
  } else {
    p.title += "run time / TTS [min]:";
    for (std::size_t d = 0; d < result.dives.size(); ++d) {
      const plan::Totals& t = result.dives[d].totals;
      p.title += std::string(d == 0 ? " " : ",  ") + minutes(t.runtime) + " / " + minutes(t.tts);
    }
  }
  p.title = fitted(p.title);
  p.header = plan_picture_header(result, source);
  return p;
}

void draw_plan_profile(Graphics& g, const PlanProfile& p) {
  g.enter_graphics();
  g.clear();
  g.select_font();

  // The time axis runs from the start of the path (0 for a new dive, the
  // diver's run time for a plan that continues the live dive) to its end.
  double t0 = p.path.empty() ? 0 : p.path.front().runtime, t_end = t0 + 1, d_max = 1;
  for (const PlanProfile::Point& pt : p.path) {
    t0 = std::min(t0, pt.runtime);
    t_end = std::max(t_end, pt.runtime);
    d_max = std::max(d_max, pt.depth);
  }
  for (const PlanProfile::Point& pt : p.bailout) t_end = std::max(t_end, pt.runtime);
  for (const std::vector<PlanProfile::Point>* line : {&p.ceiling, &p.bailout_ceiling})
    for (const PlanProfile::Point& pt : *line) d_max = std::max(d_max, pt.depth);
  const double span = t_end - t0;
  const double t_step = tick_step(span), d_step = tick_step(d_max);
  const double d_axis = std::ceil(d_max / d_step) * d_step;

  // White paper under everything.
  const double x_left = t0 - kLeftMargin * span, x_right = t_end + kRightMargin * span;
  const double y_bottom = -(1 + kBottomRoom) * d_axis, y_top = kTopRoom * d_axis;
  g.window(x_left, y_bottom, x_right, y_top);
  g.colour(kPaperColour);
  g.fill_rect(x_left, y_bottom, x_right, y_top);

  g.text_colour(kTextColour);
  g.text_position(kTitleRow, 1);
  g.text(p.title);
  int row = kTitleRow;
  for (const std::string& l : p.header) {
    g.text_position(++row, 1);
    g.text(l);
  }
  const int legend_row = row + kLegendRowAfterHeader;
  const struct {
    int column, colour;
    const char* text;
  } legend[] = {{2, kPathColour, p.depth_unit == "m" ? "depth [m]" : "depth [ft]"},
                {14, kCeilingColour, "ceiling"},
                {24, kStopColour, "stops: depth/min"},
                {43, kSwitchColour, "gas switches"},
                {58, kAxisColour, "run time [min] -->"}};
  for (const auto& l : legend) {
    g.text_colour(l.colour);
    g.text_position(legend_row, l.column);
    g.text(l.text);
  }
  if (!p.bailout.empty()) {
    g.text_colour(kBailoutColour);
    g.text_position(legend_row + 1, 2);
    g.text("bailout (open circuit)");
    g.text_colour(kBailoutCeilingColour);
    g.text_position(legend_row + 1, 26);
    g.text("bailout ceiling");
  }

  // Axes: the surface as the time axis, depth downwards from it.
  g.colour(kAxisColour);
  stroke(g, t0, 0, t_end, 0);
  stroke(g, t0, 0, t0, -d_axis);
  const double tick_t = 0.01 * span, tick_d = 0.015 * d_axis;
  for (double d = 0; d <= d_axis + 1e-9; d += d_step) {
    stroke(g, t0, y_of(d), t0 - tick_t, y_of(d));
    label(g, t0 - kLeftMargin * span * 0.9, y_of(d) + tick_d, whole(d));
  }
  for (double t = std::ceil(t0 / t_step) * t_step; t <= t_end + 1e-9; t += t_step) {
    stroke(g, t, 0, t, tick_d);
    label(g, t, 4 * tick_d, whole(t));
  }

  g.colour(kCeilingColour);
  polyline(g, p.ceiling);
  if (!p.bailout.empty()) {
    g.colour(kBailoutCeilingColour);
    polyline(g, p.bailout_ceiling);
    g.colour(kBailoutColour);
    polyline(g, p.bailout);
  }
  g.colour(kPathColour);
  polyline(g, p.path);

  const double stop_h = kStopHalfHeight * d_axis;
  for (const PlanProfile::StopMark& s : p.stops) {
    g.colour(kStopColour);
    g.fill_rect(s.from, y_of(s.depth) + stop_h, s.to, y_of(s.depth) - stop_h);
    label(g, s.to + tick_t, y_of(s.depth) + 2 * stop_h, whole(s.depth) + "/" + minutes(s.minutes));
  }
  // A switch is marked across the path, its gas named above and to the left
  // of the mark, clear of the stop bar and label that start at the switch.
  const double switch_h = kSwitchHalfHeight * d_axis;
  const double x_per_px = (t_end + kRightMargin * span - (t0 - kLeftMargin * span)) / kPlotWidth;
  const double y_per_px = (kTopRoom + 1 + kBottomRoom) * d_axis / kPlotHeight;
  for (const PlanProfile::SwitchMark& s : p.switches) {
    g.colour(kSwitchColour);
    stroke(g, s.runtime, y_of(s.depth) + switch_h, s.runtime, y_of(s.depth) - switch_h);
    const double width = static_cast<double>(s.gas.size() * kCellWidth + 2) * x_per_px;
    label(g, s.runtime - width, y_of(s.depth) + switch_h + kCellHeight * y_per_px, s.gas);
  }
}

bool save_plan_profile_png(PlotModules& modules, const PlanProfile& p, const std::filesystem::path& file,
                           std::string& why) {
  const std::unique_ptr<PlotCanvas> g = modules.new_canvas(why);
  if (g == nullptr) return false;
  draw_plan_profile(*g, p);
  const FileWrite w = save_png(*g, file);
  g->leave_graphics();
  if (!w.ok()) why = w.why;
  return w.ok();
}

}  // namespace kelp
