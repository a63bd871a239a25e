/*
 * Loads the plot and window modules with dlopen the first time one of their entry points is asked
 * for. The module, its entry point or the reason for failure is cached in a Module slot. The slot
 * `plot_` serves new_canvas, `window_` serves open_window and `slate_` serves write_slate. `plot_`
 * and `slate_` both open kelp-plot.so but resolve different symbols. write_slate and save_png hand
 * the writing to replace_file, so a target file is written whole or not at all.
 */
#include "output/plot_modules.hpp"

#include <dlfcn.h>

#include <system_error>

namespace kelp {

PlotModules::PlotModules(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}

PlotModules::~PlotModules() {
  // The modules stay mapped to the end of the process: a window or a canvas
  // handed out may still be alive, and unloading SDL2 or cairo is not worth
  // the risk.
}

std::vector<std::filesystem::path> PlotModules::default_module_dirs() {
  std::error_code ec;
  // Linux-specific. When the link cannot be read, no directory is searched and every module
  // reports "not found".
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = exe.parent_path();
  // The first entry covers a build tree, the second an installation laid out as bin/ beside
  // lib/kelp/.
  return {dir, dir.parent_path() / "lib" / "kelp"};
}

void* PlotModules::entry_of(Module& m, const char* file, const char* symbol, std::string& why) {
  // Only the first call for a slot searches. Later calls return the cached entry or error, so
  // directories set by search_in after that do not reach this slot.
  if (!m.tried) {
    m.tried = true;
    // Stays the reason when no directory holds the file.
    m.error = std::string(file) + " not found";
    for (const std::filesystem::path& d : dirs_) {
      const std::filesystem::path path = d / file;
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) continue;
      // RTLD_NOW resolves every symbol while loading, so a missing library dependency shows up
      // here as dlerror text rather than at the first call. RTLD_LOCAL keeps the module's symbols
      // out of the global namespace.
      m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (m.handle == nullptr) {
        const char* e = dlerror();
        m.error = e != nullptr ? e : path.string() + " does not load";
        // The first directory that holds the file decides: a failed load does not fall through to
        // later directories.
        break;
      }
      m.entry = dlsym(m.handle, symbol);
      if (m.entry == nullptr) m.error = path.string() + " has no " + symbol;
      break;
    }
  }
  // `why` is written only on failure; on success it is left untouched.
  if (m.entry == nullptr) why = m.error;
  return m.entry;
}

std::unique_ptr<PlotCanvas> PlotModules::new_canvas(std::string& why) {
  auto make = reinterpret_cast<NewPlotCanvasFn>(entry_of(plot_, kPlotModuleName, kNewPlotCanvasSymbol, why));
  if (make == nullptr) return nullptr;
  return std::unique_ptr<PlotCanvas>(make());
}

FileWrite PlotModules::write_slate(const SlateDocument& doc, const std::filesystem::path& path, SlateFormat format,
                                   const FileCalls& calls) {
  std::string why;
  auto write = reinterpret_cast<WriteSlateFn>(entry_of(slate_, kPlotModuleName, kWriteSlateSymbol, why));
  // No entry point: the file is not touched and the module's reason is returned.
  if (write == nullptr) return {FileWrite::Status::Failed, 0, why};
  // The lambda captures by reference; it runs only inside replace_file, while `doc` and `write`
  // are alive.
  return replace_file(
      path, [&](ByteSink& sink, std::string& reason) { return write(doc, format, sink, &reason); }, calls);
}

FileWrite save_png(PlotCanvas& canvas, const std::filesystem::path& path, const FileCalls& calls) {
  return replace_file(
      path, [&canvas](ByteSink& sink, std::string& why) { return canvas.write_png(sink, why); }, calls);
}

std::unique_ptr<PlotWindow> PlotModules::open_window(const PlotImage& img, const std::string& title,
                                                     const char* driver, std::string& why) {
  auto open =
      reinterpret_cast<OpenPlotWindowFn>(entry_of(window_, kWindowModuleName, kOpenPlotWindowSymbol, why));
  if (open == nullptr) return nullptr;
  return std::unique_ptr<PlotWindow>(open(img, title.c_str(), driver));
}

}  // namespace kelp
