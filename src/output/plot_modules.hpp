// Loading the plot modules on first use: kelp-plot.so (cairo: the canvas a
// plot is drawn on and saved from) and kelp-window.so (SDL2: the window that
// shows it). They are looked for in the directories given, by default the
// executable's own directory (a build tree) and ../lib/kelp beside it (an
// installation). A module that is missing or cannot load is reported as a
// reason; nothing else changes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/file_replace.hpp"
#include "output/plot_canvas.hpp"

namespace kelp {

class PlotModules {
 public:
  explicit PlotModules(std::vector<std::filesystem::path> dirs = default_module_dirs());
  ~PlotModules();
  PlotModules(const PlotModules&) = delete;
  PlotModules& operator=(const PlotModules&) = delete;

  // A new canvas, or nullptr with the reason in `why`.
  std::unique_ptr<PlotCanvas> new_canvas(std::string& why);
  // A window showing the picture, or nullptr (reason in `why`; empty when the
  // module loaded but no window could be made).
  std::unique_ptr<PlotWindow> open_window(const PlotImage& img, const std::string& title, const char* driver,
                                          std::string& why);

  // Paints the slate into `path` (PDF or PNG) through the plot module, whole
  // or not at all; the reason when not (the module is missing, the file
  // cannot be written).
  FileWrite write_slate(const SlateDocument& doc, const std::filesystem::path& path, SlateFormat format,
                        const FileCalls& calls = {});

  // Looks for modules not loaded yet in these directories instead.
  void search_in(std::vector<std::filesystem::path> dirs) { dirs_ = std::move(dirs); }

  // The executable's directory and ../lib/kelp beside it.
  static std::vector<std::filesystem::path> default_module_dirs();

 private:
  struct Module {
    void* handle = nullptr;
    void* entry = nullptr;
    std::string error;  // why it could not be loaded; kept for later calls
    bool tried = false;
  };
  void* entry_of(Module& m, const char* file, const char* symbol, std::string& why);

  std::vector<std::filesystem::path> dirs_;
  Module plot_, window_, slate_;
};

// Writes the canvas's picture as PNG into `path`, whole or not at all.
FileWrite save_png(PlotCanvas& canvas, const std::filesystem::path& path, const FileCalls& calls = {});

}  // namespace kelp
