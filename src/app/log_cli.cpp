#include "app/log_cli.hpp"

#include <cmath>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "output/log_export.hpp"
#include "output/log_picture.hpp"
#include "output/log_readers.hpp"
#include "output/plot_modules.hpp"
#include "replay/replay.hpp"
#include "state/profile_state.hpp"

namespace kelp {

namespace {

// Plausible ranges, with their units.
constexpr double kMinAirPressure = 0.5, kMaxAirPressure = 1.2;  // bar
constexpr double kMinDensity = 950.0, kMaxDensity = 1100.0;     // kg/m**3
constexpr double kPercent = 100.0;

// salt, fresh, en13319 or a density in kg/m**3; empty when it is none of them.
std::optional<double> water_of(const std::string& w) {
  if (w == "salt") return replay::kSaltWater;
  if (w == "fresh") return kReferenceDensity;  // the program's own water
  if (w == "en13319") return replay::kEn13319Water;
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  if (w.empty() || end != w.c_str() + w.size() || !(v >= kMinDensity && v <= kMaxDensity)) return std::nullopt;
  return v;
}

// LO/HI in percent, 0 < LO <= HI <= 100.
bool gf_of(const std::string& t, replay::Settings& s) {
  const std::size_t slash = t.find('/');
  if (slash == std::string::npos) return false;
  char* e1 = nullptr;
  char* e2 = nullptr;
  const std::string lo_t = t.substr(0, slash), hi_t = t.substr(slash + 1);
  const double lo = std::strtod(lo_t.c_str(), &e1), hi = std::strtod(hi_t.c_str(), &e2);
  if (lo_t.empty() || hi_t.empty() || *e1 || *e2 || !(lo > 0) || !(hi >= lo) || !(hi <= kPercent)) return false;
  s.gf_lo = lo / kPercent;
  s.gf_hi = hi / kPercent;
  return true;
}

}  // namespace

int run_log_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Replays a recorded dive (UDDF, logbook XML or CSV time_s,depth_m[,o2,he]) through the tissue model.", "kelp log"};
  std::string file, gf = "100/100", water, format = "table", png;
  std::optional<int> dive;
  std::optional<double> air;
  app.add_option("FILE", file, "the recorded dive(s)")->required();
  app.add_option("--dive", dive, "only the N-th dive of the file (1 = the first)")->check(CLI::PositiveNumber);
  app.add_option("--gf", gf, "gradient factors LO/HI in percent for the ceiling (default 100/100)");
  app.add_option("--water", water, "salt (1030), fresh (998.403), en13319 (1020) or KG_M3 (default: as the file says, else salt)");
  app.add_option("--air-pressure", air, "surface pressure in bar (default: as the file says, else 1.01325)")
      ->check(CLI::Range(kMinAirPressure, kMaxAirPressure));
  app.add_option("--format", format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  app.add_option("--png", png, "the picture of the (first) dive shown: ceiling, time above it, GF99 and the heat map");
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "kelp log: " << e.what() << "\n";
    return 2;
  }
  replay::Settings s;
  if (!gf_of(gf, s)) {
    err << "kelp log: --gf: '" << gf << "' is not LO/HI with 0 < LO <= HI <= 100\n";
    return 2;
  }
  if (!water.empty()) {
    const auto rho = water_of(water);
    if (!rho) {
      err << "kelp log: --water: '" << water << "' is not salt, fresh, en13319 or a density from 950 to 1100 kg/m3\n";
      return 2;
    }
    s.water_density = *rho;
  }
  s.air_pressure = air;
  s.keep_saturation = !png.empty();

  const LogRead read = read_log_file(file);
  if (!read.error.empty()) {
    err << read.error << "\n";
    return 2;
  }
  if (dive && static_cast<std::size_t>(*dive) > read.log.dives.size()) {
    err << file << ": no dive " << *dive << " (the file holds " << read.log.dives.size() << ")\n";
    return 2;
  }
  ProfileState env;
  program_start(env);
  // The dives before the one asked for are walked too: they load its tissues.
  std::vector<replay::DiveAnalysis> all = replay::analyse_log(env, read.log, s);
  std::vector<replay::DiveAnalysis> shown;
  if (dive) shown.push_back(std::move(all[static_cast<std::size_t>(*dive - 1)]));
  else shown = std::move(all);

  if (format == "table") {
    for (const std::string& l : log_table_lines(shown, s)) out << l << "\n";
  } else if (format == "csv") {
    out << log_csv(shown);
  } else {
    out << log_json(shown, s);
  }
  if (!png.empty()) {
    // The picture of the dive shown (the first, when there are several).
    PlotModules modules;
    std::string why;
    if (!save_log_picture_png(modules, shown.front(), png, why)) {
      err << "kelp log: --png: " << png << " not written: " << why << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace kelp
