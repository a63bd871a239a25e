#include "app/log_cli.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string_view>

#include <CLI/CLI.hpp>

#include "base/decimal.hpp"
#include "base/printable.hpp"
#include "output/log_export.hpp"
#include "output/log_picture.hpp"
#include "output/log_readers.hpp"
#include "output/plot_modules.hpp"
#include "replay/replay.hpp"
#include "state/profile_state.hpp"

namespace kelp {

namespace {

constexpr double kPercent = 100.0;

// salt, fresh, en13319 or a density in kg/m**3; empty when it is none of them.
std::optional<double> water_of(const std::string& w) {
  if (w == "salt") return replay::kSaltWater;
  if (w == "fresh") return kReferenceDensity;  // the program's own water
  if (w == "en13319") return replay::kEn13319Water;
  const auto v = parse_decimal(w);
  if (!v || !(*v >= replay::kMinWaterDensity && *v <= replay::kMaxWaterDensity)) return std::nullopt;
  return v;
}

// LO/HI in percent, 0 < LO <= HI <= 100.
bool gf_of(const std::string& t, replay::Settings& s) {
  const std::size_t slash = t.find('/');
  if (slash == std::string::npos) return false;
  const auto lo = parse_decimal(std::string_view(t).substr(0, slash)), hi = parse_decimal(std::string_view(t).substr(slash + 1));
  if (!lo || !hi || !(*lo > 0) || !(*hi >= *lo) || !(*hi <= kPercent)) return false;
  s.gf_lo = *lo / kPercent;
  s.gf_hi = *hi / kPercent;
  return true;
}

// A bound as the refusals name it: "0.5", "1100".
std::string bound(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One line on the error stream, the bytes a terminal would act on escaped;
// the exit status of a refusal.
int refuse(std::ostream& err, const std::string& line) {
  err << printable(line) << "\n";
  return 2;
}

}  // namespace

int run_log_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Replays a recorded dive (UDDF, logbook XML or CSV time_s,depth_m[,o2,he]) through the tissue model.", "kelp log"};
  std::string file, gf = "100/100", water, format = "table", png;
  // Read as text: a dive number is known to be one when the file is read,
  // and both are plain decimals as kelp plan reads its numbers.
  std::optional<std::string> dive_text, air_text;
  app.add_option("FILE", file, "the recorded dive(s)")->required();
  app.add_option("--dive", dive_text, "only the N-th dive of the file (1 = the first)");
  app.add_option("--gf", gf, "gradient factors LO/HI in percent for the ceiling (default 100/100)");
  app.add_option("--water", water, "salt (1030), fresh (998.403), en13319 (1020) or KG_M3 (default: as the file says, else salt)");
  app.add_option("--air-pressure", air_text, "surface pressure in bar, " + bound(replay::kMinAirPressure) + " to " +
                                                 bound(replay::kMaxAirPressure) + " (default: as the file says, else 1.01325)");
  app.add_option("--format", format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  app.add_option("--png", png, "the picture of the (first) dive shown: ceiling, time above it, GF99 and the heat map");
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return refuse(err, std::string("kelp log: ") + e.what());
  }
  replay::Settings s;
  if (!gf_of(gf, s)) return refuse(err, "kelp log: --gf: '" + gf + "' is not LO/HI with 0 < LO <= HI <= 100");
  if (!water.empty()) {
    const auto rho = water_of(water);
    if (!rho)
      return refuse(err, "kelp log: --water: '" + water + "' is not salt, fresh, en13319 or a density from " +
                             bound(replay::kMinWaterDensity) + " to " + bound(replay::kMaxWaterDensity) + " kg/m3");
    s.water_density = *rho;
  }
  if (air_text) {
    const auto air = parse_decimal(*air_text);
    if (!air || !(*air >= replay::kMinAirPressure && *air <= replay::kMaxAirPressure))
      return refuse(err, "kelp log: --air-pressure: '" + *air_text + "' is not a pressure from " + bound(replay::kMinAirPressure) +
                             " to " + bound(replay::kMaxAirPressure) + " bar");
    s.air_pressure = *air;
  }
  s.keep_saturation = !png.empty();

  const LogRead read = read_log_file(file);
  if (!read.error.empty()) return refuse(err, read.error);
  // A whole number from 1 to the number of dives in the file.
  std::optional<std::size_t> dive;
  if (dive_text) {
    const std::size_t count = read.log.dives.size();
    const auto n = parse_decimal(*dive_text);
    if (!n || *n != std::floor(*n) || !(*n >= 1 && *n <= static_cast<double>(count)))
      return refuse(err, "kelp log: --dive: a dive number from 1 to " + std::to_string(count));
    dive = static_cast<std::size_t>(*n);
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
