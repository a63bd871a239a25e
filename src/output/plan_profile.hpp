// The picture of a dive plan: depth against run time, with the deepest
// ceiling as a line, every stop marked as a bar with its depth and minutes
// and every gas switch marked with the new gas. Drawn through Graphics (the
// canvas of the plot module, or the recording fake in tests); saved as PNG by
// the caller (PLAN into PROT/PROFILE.PNG, `kelp plan --png FILE`).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "output/graphics.hpp"
#include "output/plot_modules.hpp"
#include "plan/plan.hpp"

namespace kelp {

// What the picture shows, in run time (min) and depth (m), both from 0.
struct PlanProfile {
  struct Point {
    double runtime, depth;
  };
  struct StopMark {
    double from, to;  // run time at the start and the end of the stop
    double depth;
    double minutes;
  };
  struct SwitchMark {
    double runtime, depth;
    std::string gas;
  };
  std::string title;
  std::vector<Point> path;     // the diver's depth, from the surface at 0
  std::vector<Point> ceiling;  // deepest ceiling at the end of each segment
  std::vector<StopMark> stops;
  std::vector<SwitchMark> switches;
};

// The picture of a plan. Dives of a series follow each other on one time
// axis, each after its surface interval. Each dive starts at its start
// depth (a plan that continues the live dive starts where the diver is).
PlanProfile plan_profile(const plan::PlanResult& result);

// Draws from entering graphics mode to the last stroke; the caller shows or
// saves the picture and leaves graphics mode.
void draw_plan_profile(Graphics& g, const PlanProfile& p);

// Draws the picture on a canvas of the plot module and saves it as PNG;
// false with the reason in `why` when the module or the file failed.
bool save_plan_profile_png(PlotModules& modules, const PlanProfile& p, const std::filesystem::path& file,
                           std::string& why);

}  // namespace kelp
