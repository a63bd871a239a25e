// The picture of a recorded dive: depth against time with the ceiling as a
// line, the time above it in red, the GF99 of the leading compartment as a
// curve on its own scale, and under it the heat map over the dive's time
// (each compartment's saturation, coloured as the heat map colours it).
// Drawn through Graphics; saved as PNG by `kelp log --png FILE`.
#pragma once

#include <filesystem>
#include <string>

#include "output/graphics.hpp"
#include "output/plot_modules.hpp"
#include "replay/replay.hpp"

namespace kelp {

// Draws from entering graphics mode to the last stroke. The heat map needs
// the analysis made with Settings::keep_saturation (else it is left out).
void draw_log_picture(Graphics& g, const replay::DiveAnalysis& d);

// Draws on a canvas of the plot module and saves it as PNG; false with the
// reason in `why` when the module or the file failed.
bool save_log_picture_png(PlotModules& modules, const replay::DiveAnalysis& d, const std::filesystem::path& file, std::string& why);

}  // namespace kelp
