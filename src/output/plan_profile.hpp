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
    double minutes;  // as the runtime table shows them (the move from the stop before included)
  };
  struct SwitchMark {
    double runtime, depth;
    std::string gas;
  };
  std::string title;
  // How the plan was made (model, factors, gases, water, air, program), one
  // line each, shown under the title.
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
struct PlanPictureSource {
  std::string program;
  double deepest_so_far = 0;
};

// The picture of a plan. Dives of a series follow each other on one time
// axis, each after its surface interval. Each dive starts at its start
// depth (a plan that continues the live dive starts where the diver is).
// The title names the deepest depth and each dive's run time and TTS.
PlanProfile plan_profile(const plan::PlanResult& result, const PlanPictureSource& source = {});

// How a plan is made, as short text for a line: "Buehlmann ZH-L16, GF 30/85"
// or "VPM-B, conservatism +2"; "ascent 9 m/min, stops every 3 m, last stop
// 3 m"; "gases: 18/45 (bottom), EAN50 from 21 m, O2 from 6 m".
std::string plan_model_text(const plan::PlanSettings& s);
std::string plan_ascent_text(const plan::PlanSettings& s);
std::string plan_gases_text(const plan::PlanSettings& s, const std::vector<plan::Gas>& gases);

// The lines of the picture's header: the model with its gradient factors or
// conservatism, the gases with their switch depths, the ascent rate and the
// last stop, the water and the air pressure, and the program.
std::vector<std::string> plan_picture_header(const plan::PlanResult& result, const std::string& program);

// Draws from entering graphics mode to the last stroke; the caller shows or
// saves the picture and leaves graphics mode.
void draw_plan_profile(Graphics& g, const PlanProfile& p);

// Draws the picture on a canvas of the plot module and saves it as PNG;
// false with the reason in `why` when the module or the file failed.
bool save_plan_profile_png(PlotModules& modules, const PlanProfile& p, const std::filesystem::path& file,
                           std::string& why);

}  // namespace kelp
