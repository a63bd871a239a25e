// Plot timings: drawing each of the three pictures of the tissue state after
// 40 m / 30 min on air on a canvas of the plot module, and saving it as a
// PNG. Processor time per plot (the module is loaded once, before).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "output/plot_modules.hpp"
#include "output/plots.hpp"
#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"

namespace {

using namespace kelp;

using Draw = void (*)(Graphics&, const ProfileState&);

ProfileState after_dive() {
  ProfileState st;
  program_start(st);
  test::soak(st, 40, 30);
  return st;
}

std::unique_ptr<PlotCanvas> canvas(PlotModules& m, benchmark::State& state) {
  std::string why;
  std::unique_ptr<PlotCanvas> g = m.new_canvas(why);
  if (g == nullptr) state.SkipWithError(why.c_str());
  return g;
}

void BM_Draw(benchmark::State& state, Draw draw) {
  const ProfileState st = after_dive();
  PlotModules m;
  for (auto _ : state) {
    const std::unique_ptr<PlotCanvas> g = canvas(m, state);
    if (g == nullptr) break;
    draw(*g, st);
    benchmark::DoNotOptimize(g->image().data);
  }
}

void BM_DrawAndSave(benchmark::State& state, Draw draw) {
  const ProfileState st = after_dive();
  test::TempHome home;
  PlotModules m;
  for (auto _ : state) {
    const std::unique_ptr<PlotCanvas> g = canvas(m, state);
    if (g == nullptr) break;
    draw(*g, st);
    benchmark::DoNotOptimize(save_png(*g, home.prot("T.PNG")).ok());
  }
}

BENCHMARK_CAPTURE(BM_Draw, compartment_plot, draw_compartment_plot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, percent_plot, draw_percent_plot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, heat_map, draw_heat_map)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawAndSave, compartment_plot, draw_compartment_plot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawAndSave, percent_plot, draw_percent_plot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawAndSave, heat_map, draw_heat_map)->Unit(benchmark::kMillisecond);

}  // namespace
