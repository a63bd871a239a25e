#include "app/commands/plots.hpp"

#include "output/plot_window.hpp"
#include "output/plots.hpp"

namespace kelp {

void present_plot(Session& s, CairoGraphics& g, const std::string& file_name, const std::string& title) {
  const std::filesystem::path path = s.prot_dir() / file_name;
  const bool saved = g.save_png(path);
  if (!saved) s.warn("kelp: cannot write " + path.string());
  if (s.plot_window && show_in_window(s.con, g.image(), title, video_driver(s.env))) return;
  s.con.line((saved ? " plot saved as " : " plot NOT saved, cannot write ") + path.string() +
             ", continue with: ENTER");
  s.con.wait_enter();
}

namespace {

void run_plot(Session& s, void (*draw)(Graphics&, const ProfileState&), const std::string& file_name,
              const std::string& title) {
  CairoGraphics g;
  draw(g, s.st);
  present_plot(s, g, file_name, title);
  g.leave_graphics();
}

}  // namespace

void cmd_plot(Session& s) { run_plot(s, draw_compartment_plot, "PLOT.PNG", "KELP compartment plot"); }
void cmd_percent_plot(Session& s) { run_plot(s, draw_percent_plot, "PERCENT.PNG", "KELP percent plot"); }
void cmd_heat_map(Session& s) { run_plot(s, draw_heat_map, "HEATMAP.PNG", "KELP heat map"); }

}  // namespace kelp
