#include "app/plan_cli.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "output/plan_export.hpp"
#include "output/plan_profile.hpp"
#include "output/plot_modules.hpp"

namespace kelp {

const char* const kPlanUsage =
    "usage: kelp plan --level DEPTH:TIME [--level DEPTH:TIME ...] [--surface MINUTES --level ...]\n"
    "                 [--gas MIX] [--travel MIX[@DEPTH]] [--deco MIX[@DEPTH] ...] [--gf LO/HI]\n"
    "                 [--descent M_MIN] [--ascent M_MIN] [--ascent-shallow M_MIN] [--last-stop M] [--stop-step M]\n"
    "                 [--air-pressure BAR] [--density KG_M3] [--sac L_MIN] [--deco-sac L_MIN]\n"
    "                 [--cylinder MIX=LITRES@BAR ...] [--format table|csv|json] [--png FILE]\n"
    "                 [--tissues rested|start-up] [--model buehlmann|vpmb] [--conservatism 0-4] [--vpm-radii N2/HE]";

namespace {

// Plausible ranges of the numbers, with their units.
constexpr double kMaxDepth = 300.0;       // m
constexpr double kMaxRuntime = 24 * 60.0;  // min
constexpr double kMaxRate = 100.0;        // m/min
constexpr double kMinAirPressure = 0.5, kMaxAirPressure = 1.2;  // bar
constexpr double kMinDensity = 950.0, kMaxDensity = 1100.0;     // kg/m**3
constexpr double kMaxSac = 100.0;         // L/min
constexpr double kMaxCylinder = 100.0;    // L
constexpr double kMaxFill = 400.0;        // bar
constexpr double kPercent = 100.0;
constexpr double kMinConservatism = 0, kMaxConservatism = 4;
// Critical radii the bubble model accepts, micron.
constexpr double kMinRadius = 0.2, kMaxRadius = 1.35;

// A parse failure: which option and why.
struct Bad {
  std::string option, reason;
};

std::optional<double> number(const std::string& t) {
  if (t.empty() || std::isspace(static_cast<unsigned char>(t[0]))) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A number within [lo, hi] (lo excluded when open_lo), or the reason it is not.
std::optional<double> in_range(const std::string& t, double lo, double hi, bool open_lo, const char* what, std::string& why) {
  const auto v = number(t);
  if (!v) {
    why = "'" + t + "' is not a number";
    return std::nullopt;
  }
  if ((open_lo ? !(*v > lo) : !(*v >= lo)) || *v > hi) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %g is out of range (%s%g to %g)", what, *v, open_lo ? "above " : "", lo, hi);
    why = buf;
    return std::nullopt;
  }
  return v;
}

// MIX or MIX@DEPTH.
std::optional<plan::Gas> gas_with_depth(const std::string& t, plan::GasRole role, std::string& why) {
  const std::size_t at = t.find('@');
  const plan::MixParse m = plan::parse_mix(t.substr(0, at));
  if (!m.mix) {
    why = m.status.text;
    return std::nullopt;
  }
  plan::Gas g{*m.mix, role, {}};
  if (at != std::string::npos) {
    const auto d = in_range(t.substr(at + 1), 0, kMaxDepth, true, "switch depth", why);
    if (!d) return std::nullopt;
    g.switch_depth = *d;
  }
  return g;
}

}  // namespace

PlanCommandParse parse_plan_command(const std::vector<std::string>& args) {
  PlanCommandParse r;
  PlanCommand& c = r.command;
  program_start(c.env);
  plan::PlanSettings& s = c.input.settings;
  s = plan::plan_settings_from_state(c.env);
  s.ascent_rate_shallow.reset();
  s.last_stop = 3.0;
  s.gf_lo = s.gf_hi = 1.0;
  std::optional<plan::Gas> bottom;
  std::vector<plan::Gas> others;
  c.input.dives.push_back({});
  bool pending_surface = false;

  auto fail = [&](const std::string& option, const std::string& reason) {
    r.error = "kelp plan: " + option + ": " + reason;
    return r;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    std::string val;
    bool has_val = false;
    if (const std::size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      val = opt.substr(eq + 1);
      opt = opt.substr(0, eq);
      has_val = true;
    }
    if (opt == "--help" || opt == "-h") {
      c.help = true;
      continue;
    }
    static const char* const kWithValue[] = {"--level", "--surface", "--gas", "--travel", "--deco", "--gf", "--descent", "--ascent",
                                             "--ascent-shallow", "--last-stop", "--stop-step", "--air-pressure", "--density", "--sac",
                                             "--deco-sac", "--cylinder", "--format", "--png", "--tissues", "--model", "--conservatism",
                                             "--vpm-radii"};
    bool known = false;
    for (const char* k : kWithValue) known = known || opt == k;
    if (!known) return fail(opt, "unknown option");
    if (!has_val) {
      if (i + 1 >= args.size()) return fail(opt, "a value is missing");
      val = args[++i];
    }
    std::string why;
    if (opt == "--level") {
      const std::size_t colon = val.find(':');
      if (colon == std::string::npos) return fail(opt, "'" + val + "' is not DEPTH:TIME");
      const auto d = in_range(val.substr(0, colon), 0, kMaxDepth, true, "depth", why);
      if (!d) return fail(opt, why);
      const auto t = in_range(val.substr(colon + 1), 0, kMaxRuntime, true, "run time", why);
      if (!t) return fail(opt, why);
      auto& levels = c.input.dives.back().levels;
      if (!levels.empty() && *t <= levels.back().runtime) return fail(opt, "run time " + val.substr(colon + 1) + " is not after the level before");
      levels.push_back({*d, *t});
      pending_surface = false;
    } else if (opt == "--surface") {
      const auto t = in_range(val, 0, kMaxRuntime * 7, true, "surface interval", why);
      if (!t) return fail(opt, why);
      if (c.input.dives.back().levels.empty()) return fail(opt, "a surface interval needs levels before it");
      c.input.dives.push_back({*t, {}});
      pending_surface = true;
    } else if (opt == "--gas") {
      const plan::MixParse m = plan::parse_mix(val);
      if (!m.mix) return fail(opt, m.status.text);
      bottom = plan::Gas{*m.mix, plan::GasRole::Bottom, {}};
    } else if (opt == "--travel" || opt == "--deco") {
      const auto g = gas_with_depth(val, opt == "--travel" ? plan::GasRole::Travel : plan::GasRole::Deco, why);
      if (!g) return fail(opt, why);
      others.push_back(*g);
    } else if (opt == "--gf") {
      const std::size_t slash = val.find('/');
      if (slash == std::string::npos) return fail(opt, "'" + val + "' is not LO/HI");
      const auto lo = in_range(val.substr(0, slash), 0, kPercent, true, "GF low", why);
      if (!lo) return fail(opt, why);
      const auto hi = in_range(val.substr(slash + 1), 0, kPercent, true, "GF high", why);
      if (!hi) return fail(opt, why);
      if (*lo > *hi) return fail(opt, "GF low is above GF high");
      s.gf_lo = *lo / kPercent;
      s.gf_hi = *hi / kPercent;
    } else if (opt == "--descent" || opt == "--ascent" || opt == "--ascent-shallow") {
      // A descent rate of 0 reaches the first level at once, as D does.
      const auto v = in_range(val, 0, kMaxRate, opt != "--descent", "rate", why);
      if (!v) return fail(opt, why);
      (opt == "--descent" ? s.descent_rate : opt == "--ascent" ? s.ascent_rate : s.ascent_rate_shallow.emplace()) = *v;
    } else if (opt == "--last-stop") {
      const auto v = in_range(val, 0, kMaxDepth, false, "depth", why);
      if (!v) return fail(opt, why);
      s.last_stop = *v;
    } else if (opt == "--stop-step") {
      const auto v = in_range(val, 0, kMaxDepth, true, "step", why);
      if (!v) return fail(opt, why);
      s.stop_step = *v;
    } else if (opt == "--air-pressure") {
      const auto v = in_range(val, kMinAirPressure, kMaxAirPressure, false, "air pressure", why);
      if (!v) return fail(opt, why);
      c.env.PAIR = *v;
    } else if (opt == "--density") {
      const auto v = in_range(val, kMinDensity, kMaxDensity, false, "density", why);
      if (!v) return fail(opt, why);
      c.env.RHO = *v;
    } else if (opt == "--sac" || opt == "--deco-sac") {
      const auto v = in_range(val, 0, kMaxSac, true, "SAC", why);
      if (!v) return fail(opt, why);
      (opt == "--sac" ? s.sac : s.deco_sac) = *v;
    } else if (opt == "--cylinder") {
      const std::size_t eq = val.find('='), at = val.find('@');
      if (eq == std::string::npos || at == std::string::npos || at < eq) return fail(opt, "'" + val + "' is not MIX=LITRES@BAR");
      const plan::MixParse m = plan::parse_mix(val.substr(0, eq));
      if (!m.mix) return fail(opt, m.status.text);
      const auto l = in_range(val.substr(eq + 1, at - eq - 1), 0, kMaxCylinder, true, "volume", why);
      if (!l) return fail(opt, why);
      const auto b = in_range(val.substr(at + 1), 0, kMaxFill, true, "fill pressure", why);
      if (!b) return fail(opt, why);
      s.cylinders.push_back({*m.mix, *l, *b});
    } else if (opt == "--format") {
      if (val == "table") c.format = PlanFormat::Table;
      else if (val == "csv") c.format = PlanFormat::Csv;
      else if (val == "json") c.format = PlanFormat::Json;
      else return fail(opt, "'" + val + "' is not table, csv or json");
    } else if (opt == "--model") {
      if (val == "buehlmann") s.model = plan::Model::Buehlmann;
      else if (val == "vpmb") s.model = plan::Model::Vpmb;
      else return fail(opt, "'" + val + "' is not buehlmann or vpmb");
    } else if (opt == "--conservatism") {
      const auto v = in_range(val, kMinConservatism, kMaxConservatism, false, "conservatism", why);
      if (!v) return fail(opt, why);
      if (*v != std::floor(*v)) return fail(opt, "conservatism " + val + " is not a whole number");
      s.conservatism = static_cast<int>(*v);
    } else if (opt == "--vpm-radii") {
      const std::size_t slash = val.find('/');
      if (slash == std::string::npos) return fail(opt, "'" + val + "' is not N2/HE");
      const auto n2 = in_range(val.substr(0, slash), kMinRadius, kMaxRadius, false, "N2 radius", why);
      if (!n2) return fail(opt, why);
      const auto he = in_range(val.substr(slash + 1), kMinRadius, kMaxRadius, false, "He radius", why);
      if (!he) return fail(opt, why);
      s.vpm_radii = vpmb::Radii{*n2, *he};
    } else if (opt == "--png") {
      if (val.empty()) return fail(opt, "a file name is missing");
      c.png = val;
    } else if (opt == "--tissues") {
      // rested: saturated with alveolar air at the surface; start-up: as the
      // program starts them, the tissues PLAN N at the prompt plans from.
      if (val == "rested") c.input.program_start_tissues = false;
      else if (val == "start-up") c.input.program_start_tissues = true;
      else return fail(opt, "'" + val + "' is not rested or start-up");
    }
  }
  if (c.help) return r;
  if (pending_surface) return fail("--surface", "levels must follow a surface interval");
  if (c.input.dives.front().levels.empty()) return fail("--level", "at least one level is needed");
  c.input.gases.push_back(bottom ? *bottom : plan::Gas{plan::Mix::of(0.21, 0), plan::GasRole::Bottom, {}});
  for (const plan::Gas& g : others) c.input.gases.push_back(g);
  return r;
}

int run_plan_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const PlanCommandParse p = parse_plan_command(args);
  if (!p.error.empty()) {
    err << p.error << "\n";
    return 2;
  }
  if (p.command.help) {
    out << kPlanUsage << "\n";
    return 0;
  }
  const PlanCommand& c = p.command;
  const plan::PlanResult r = plan::plan_from_levels(plan::Environment::of_state(c.env), c.input);
  if (!r.ok()) {
    err << "kelp plan: " << r.status.text << "\n";
    return 2;
  }
  switch (c.format) {
    case PlanFormat::Table:
      for (const std::string& l : plan_table_lines(r)) out << l << "\n";
      break;
    case PlanFormat::Csv:
      out << plan_csv(r);
      break;
    case PlanFormat::Json:
      out << plan_json(r);
      break;
  }
  if (c.png) {
    PlotModules modules;
    std::string why;
    if (!save_plan_profile_png(modules, plan_profile(r), *c.png, why)) {
      err << "kelp plan: --png: " << c.png->string() << " not written: " << why << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace kelp
