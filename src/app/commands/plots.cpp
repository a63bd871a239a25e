/*
 * Draws a picture of the tissue state, saves it as a PNG in the protocol directory, then shows it
 * until Enter. run_plot gets a canvas from the plot modules, draws on it with the session state
 * and passes it to present_plot. present_plot tries a window only when plot_window is set; without
 * one it falls back to the text-only prompt. Graphics mode is left only after the presentation
 * returns, so the window shows the finished image.
 */
#include "app/commands/plots.hpp"

#include "output/plot_window.hpp"
#include "output/plots.hpp"

namespace kelp {

namespace {

// Shows the picture in a window until Enter (or the window is closed), with
// the line `named` in the text window; false when no window could be made.
bool show_in_window(Session& s, PlotCanvas& g, const std::string& title, const std::string& named) {
  std::string why;
  const std::unique_ptr<PlotWindow> w = s.plot_modules.open_window(g.image(), title, video_driver(s.env), why);
  if (w == nullptr) return false;
  w->paint();
  s.con.line(named + ", continue with: ENTER or close the window");
  // The window's pump is the callback while waiting; Enter is still read when wait_for_input
  // returns true.
  if (s.con.wait_for_input([&w] { return w->pump(); })) s.con.wait_enter();
  return true;
}

void run_plot(Session& s, void (*draw)(Graphics&, const ProfileState&), const std::string& file_name,
              const std::string& title) {
  std::string why;
  const std::unique_ptr<PlotCanvas> g = s.plot_modules.new_canvas(why);
  if (g == nullptr) {
    s.con.line(" plot not drawn: " + why);
    return;
  }
  draw(*g, s.st);
  present_plot(s, *g, file_name, title);
  g->leave_graphics();
}

}  // namespace

void present_plot(Session& s, PlotCanvas& g, const std::string& file_name, const std::string& title) {
  const std::filesystem::path path = s.prot_dir() / file_name;
  const FileWrite w = save_png(g, path);
  const bool saved = w.ok();
  // A failed save is only warned about; the picture is still shown, and the line then reads NOT
  // saved.
  if (saved) s.wrote(path);
  else s.warn("kelp: cannot write " + path.string() + ": " + w.why);
  const std::string named = (saved ? " plot saved as " : " plot NOT saved, cannot write ") + path.string();
  if (s.plot_window && show_in_window(s, g, title, named)) return;
  s.con.line(named + ", continue with: ENTER");
  s.con.wait_enter();
}

void cmd_plot(Session& s) { run_plot(s, draw_compartment_plot, "PLOT.PNG", "KELP compartment plot"); }
void cmd_percent_plot(Session& s) { run_plot(s, draw_percent_plot, "PERCENT.PNG", "KELP percent plot"); }
void cmd_heat_map(Session& s) { run_plot(s, draw_heat_map, "HEATMAP.PNG", "KELP heat map"); }

}  // namespace kelp
