// The picture of a dive plan: depth against run time, with the deepest
// ceiling as a line, every stop marked as a bar with its depth and minutes
// and every gas switch marked with the new gas, under a title and the lines
// that say how the plan was made. It is drawn to be printed: dark lines and
// text on white. Drawn through Graphics (the
// canvas of the plot module, or the recording fake in tests); saved as PNG by
// the caller (PLAN into PROT/PROFILE.PNG, `kelp plan --png FILE`).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "output/graphics.hpp"
#include "output/plot_modules.hpp"
#include "output/plan_units.hpp"
#include "plan/plan.hpp"

namespace kelp {

// What the picture shows, in run time (min) and depth (m or ft), both from 0.
struct PlanProfile {
  struct Point {
    double runtime, depth;
  };
  struct StopMark {
    double from, to;  // run time at the start and the end of the stop
    double depth;
    double minutes;  // as the runtime table shows them (the move from the stop before included)
  };
  struct SwitchMark {
    double runtime, depth;
    std::string gas;
  };
  std::string title;
  std::string depth_unit = "m";  // the unit of every depth below: "m" or "ft"
  // How the plan was made (program, model, factors, gases, rates, stops,
  // water, air, tissues, SAC), as rows under the title.
  std::vector<std::string> header;
  std::vector<Point> path;     // the diver's depth, from the surface at 0
  std::vector<Point> ceiling;  // deepest ceiling at the end of each segment
  std::vector<StopMark> stops;
  std::vector<SwitchMark> switches;
  // A rebreather dive: the open-circuit bailout from its worst point and
  // its ceiling, on the same axes (empty on open circuit).
  std::vector<Point> bailout;
  std::vector<Point> bailout_ceiling;
};

// What the plan result does not hold: the program that drew it
// ("kelp 3.11.0-af0fef9", empty: not named) and, for a plan that continues
// the live dive, the deepest depth of the dive so far (m), which the title
// names when it is deeper than the plan goes.
// The compartments the plan started from and the units it is shown in are
// named in the header as in the table's.
struct PlanPictureSource {
  std::string program;
  double deepest_so_far = 0;  // m
  std::string tissues = {};
  UnitSystem units = UnitSystem::Metric;
};

// The picture of a plan. Dives of a series follow each other on one time
// axis, each after its surface interval. Each dive starts at its start
// depth (a plan that continues the live dive starts where the diver is).
// The title names the deepest depth and each dive's run time and TTS.
PlanProfile plan_profile(const plan::PlanResult& result, const PlanPictureSource& source = {});

// The picture's header: the plan's header lines (plan_header_lines), those
// that fit side by side sharing a row of the picture's width.
std::vector<std::string> plan_picture_header(const plan::PlanResult& result, const PlanPictureSource& source);

// Draws from entering graphics mode to the last stroke; the caller shows or
// saves the picture and leaves graphics mode.
void draw_plan_profile(Graphics& g, const PlanProfile& p);

// Draws the picture on a canvas of the plot module and saves it as PNG;
// false with the reason in `why` when the module or the file failed.
bool save_plan_profile_png(PlotModules& modules, const PlanProfile& p, const std::filesystem::path& file,
                           std::string& why);

}  // namespace kelp
