#include "app/plan_cli.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <ostream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/build_info.hpp"
#include "base/decimal.hpp"
#include "base/printable.hpp"
#include "output/contingency_table.hpp"
#include "output/plan_export.hpp"
#include "output/plan_profile.hpp"
#include "output/plot_modules.hpp"
#include "output/read_file.hpp"
#include "output/slate.hpp"
#include "output/text_fields.hpp"
#include "replay/replay.hpp"
#include "state/water.hpp"

namespace kelp {

namespace {

// Plausible ranges of the numbers, with their units.
constexpr double kMaxDepth = kPlanMaxDepth;      // m
constexpr double kMaxRuntime = kPlanMaxRuntime;  // min
// Descent and ascent rates, m/min (a descent of 0: the first level at once).
constexpr double kMinRate = 1.0, kMaxRate = 30.0;
// Stops: whole metres between stops and for the last stop.
constexpr double kMinStopStep = 1.0, kMaxStopStep = 10.0;  // m
constexpr double kMaxLastStop = 30.0;                      // m
// The air pressures and waters of a dive, as kelp log takes them too.
using replay::kMinAirPressure, replay::kMaxAirPressure;
constexpr double kMinDensity = replay::kMinWaterDensity, kMaxDensity = replay::kMaxWaterDensity;  // kg/m**3
// The environment of a plan unless told otherwise: sea water at sea level.
constexpr double kDefaultAirPressure = 1.01325;  // bar
constexpr double kMinSac = 5.0, kMaxSac = 100.0;  // L/min
// Gradient factors below this are fractions typed for percentages, %.
constexpr double kMinGf = 10.0;
constexpr double kMinCylinder = 0.1;      // L: no cylinder a diver carries is smaller
constexpr double kMaxCylinder = 100.0;    // L
constexpr double kMaxFill = 400.0;        // bar
constexpr double kPercent = 100.0;
constexpr double kMinConservatism = 0, kMaxConservatism = 4;
// The defaults of a plan in imperial units: ft and ft/min.
constexpr double kImperialStopStep = 10.0, kImperialAscentRate = 30.0, kImperialDescentRate = 60.0;
// Critical radii the bubble model accepts, micron.
constexpr double kMinRadius = 0.2, kMaxRadius = 1.35;
// A rebreather: setpoints, bar; the metabolic oxygen, L/min; the loop, L;
// the minutes at depth before a bailout ascent.
constexpr double kMinSetpoint = 0.4, kMaxSetpoint = 1.6;
constexpr double kMinO2Rate = 0.3, kMaxO2Rate = 3.0;
constexpr double kMinLoop = 1.0, kMaxLoop = 20.0;
constexpr double kMaxProblemTime = 30.0;

// How a number typed in the user's units becomes the engine's: the engine
// units per typed unit and the typed unit's name (none in metric, whose
// refusals name no unit).
struct Scale {
  double factor = 1;
  std::string unit = {};
};

// The scales of the typed depths (and stop grid), rates and gas use.
Scale depth_scale(const PlanUnits& u) {
  return u.system == UnitSystem::Metric ? Scale{} : Scale{u.metres_per_depth, u.depth};
}
Scale rate_scale(const PlanUnits& u) {
  return u.system == UnitSystem::Metric ? Scale{} : Scale{u.metres_per_depth, u.rate};
}
Scale sac_scale(const PlanUnits& u) {
  return u.system == UnitSystem::Metric ? Scale{} : Scale{u.litres_per_gas, std::string(u.gas) + "/min"};
}

// A number that, in the engine's units, lies within [lo, hi] (lo excluded
// when open_lo): its value in the engine's units, or the reason it is not one
// (in the typed units).
std::optional<double> in_range(const std::string& t, double lo, double hi, bool open_lo, const char* what, std::string& why,
                               const Scale& scale = {}) {
  const auto v = parse_decimal(t);
  if (!v) {
    why = "'" + t + "' is not a number";
    return std::nullopt;
  }
  const double engine = *v * scale.factor;
  if ((open_lo ? !(engine > lo) : !(engine >= lo)) || engine > hi) {
    const std::string unit = scale.unit.empty() ? "" : " " + scale.unit;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s %g%s is out of range (%s%g to %g%s)", what, *v, unit.c_str(), open_lo ? "above " : "",
                  lo / scale.factor, hi / scale.factor, unit.c_str());
    why = buf;
    return std::nullopt;
  }
  return engine;
}

// MIX or MIX@DEPTH (in the typed units).
std::optional<plan::Gas> gas_with_depth(const std::string& t, plan::GasRole role, const PlanUnits& u, std::string& why) {
  const std::size_t at = t.find('@');
  const plan::MixParse m = plan::parse_mix(t.substr(0, at));
  if (!m.mix) {
    why = m.status.text;
    return std::nullopt;
  }
  plan::Gas g{*m.mix, role, {}};
  if (at != std::string::npos) {
    const auto d = in_range(t.substr(at + 1), 0, kMaxDepth, true, "switch depth", why, depth_scale(u));
    if (!d) return std::nullopt;
    g.switch_depth = *d;
  }
  return g;
}

// What the options build up, read in the order they are given: a --surface
// starts a new group of levels.
struct Reading {
  PlanCommand& c;
  plan::PlanSettings& s;
  PlanUnits u;  // what the numbers are typed in
  // What the stop step and last stop are whole numbers of: the units typed,
  // or for a plan read back from its file (in metres), the units it was typed in.
  std::optional<PlanUnits> grid;
  std::optional<plan::Gas> bottom;
  std::vector<plan::Gas> others;
  bool pending_surface = false;
  bool deco_sac_given = false;
  std::vector<std::string> vpm_options;  // the VPM-B options given (only with --model vpmb)
  std::vector<std::string> gas_options;  // "--travel" or "--deco" beside each of `others`
  // A rebreather: the diluent, the loop's settings, the bailout gases and
  // the rebreather options given (only with --diluent).
  std::optional<plan::Mix> diluent = {};
  plan::Rebreather ccr = {};
  std::vector<plan::Gas> bailouts = {};
  std::vector<std::string> ccr_options = {};
  std::vector<std::string> contingency_options = {};  // --deeper, --longer given (only with --contingency)
};

// How an option is applied to what has been read: the reason when its value
// cannot be used, else empty.
using Apply = std::string (*)(Reading&, const std::string& value);

// One option of `kelp plan`: its name (and a short alias), the syntax of its
// value (empty for a flag), one line of help, whether it may be given more
// than once or must be given, and how it is applied. The usage text, the
// option list of --help and `kelp --help`, and the parsing all come from this
// table.
struct OptionRow {
  std::string_view name;
  std::string_view alias;
  std::string_view value;
  std::string_view help;
  bool repeatable;
  bool required;
  Apply apply;
};

// A number within [lo, hi] into `into`; the reason when it is not one.
std::string set_number(double& into, const std::string& val, double lo, double hi, bool open_lo, const char* what) {
  std::string why;
  if (const auto v = in_range(val, lo, hi, open_lo, what, why)) into = *v;
  return why;
}

// Feet of a depth read back in metres that are whole: 20 ft = 6.096 m.
constexpr double kWholeFeetTolerance = 1e-9;

// A whole number of metres (or feet) within [lo, hi] m into `into` (m).
std::string set_whole_metres(double& into, const std::string& val, double lo, double hi, const char* what, const Reading& r) {
  std::string why;
  const auto v = in_range(val, lo, hi, false, what, why, depth_scale(r.u));
  if (!v) return why;
  const PlanUnits& grid = r.grid ? *r.grid : r.u;
  const double typed = *parse_decimal(val);
  const bool whole = grid.system == r.u.system
                         ? typed == std::floor(typed)
                         : std::fabs(grid.depth_of(*v) - std::round(grid.depth_of(*v))) < kWholeFeetTolerance;
  if (!whole)
    return std::string(what) + " " + val + " is not a whole number of " + (grid.system == UnitSystem::Metric ? "metres" : "feet");
  into = *v;
  return {};
}

// A rate from kMinRate to kMaxRate m/min (0 too when zero_ok: at once),
// typed in m/min or ft/min.
std::string set_rate(double& into, const std::string& val, bool zero_ok, const PlanUnits& u) {
  const auto v = parse_decimal(val);
  if (zero_ok && v && *v == 0) {
    into = 0;
    return {};
  }
  std::string why;
  if (const auto r = in_range(val, kMinRate, kMaxRate, false, "rate", why, rate_scale(u))) into = *r;
  if (!why.empty() && zero_ok && v) why += "; 0: at once";
  return why;
}

// salt, fresh, en13319 or a density in kg/m**3.
std::string set_water(double& into, const std::string& val) {
  if (val == "salt") into = replay::kSaltWater;
  else if (val == "fresh") into = kReferenceDensity;  // the program's own water
  else if (val == "en13319") into = replay::kEn13319Water;
  else if (!parse_decimal(val)) return "'" + val + "' is not salt, fresh, en13319 or a density in kg/m3";
  else return set_number(into, val, kMinDensity, kMaxDensity, false, "density");
  return {};
}

// One of the words of a choice into `into`; "'x' is not a, b or c" when none.
template <class T, std::size_t N>
std::string set_choice(T& into, const std::string& val, const std::pair<const char*, T> (&words)[N]) {
  for (const auto& [word, value] : words)
    if (val == word) {
      into = value;
      return {};
    }
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + words[i].first;
  return "'" + val + "' is not " + list;
}

std::string apply_level(Reading& r, const std::string& val) {
  std::string why;
  const std::size_t colon = val.find(':');
  if (colon == std::string::npos) return "'" + val + "' is not DEPTH:TIME";
  const auto d = in_range(val.substr(0, colon), 0, kMaxDepth, true, "depth", why, depth_scale(r.u));
  if (!d) return why;
  // DEPTH:TIME or DEPTH:TIME:MIX (the gas breathed at the level).
  const std::size_t second = val.find(':', colon + 1);
  const std::string time_text = val.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
  const auto t = in_range(time_text, 0, kMaxRuntime, true, "run time", why);
  if (!t) return why;
  std::optional<plan::Mix> gas;
  if (second != std::string::npos) {
    const plan::MixParse m = plan::parse_mix(val.substr(second + 1));
    if (!m.mix) return m.status.text;
    gas = *m.mix;
  }
  auto& levels = r.c.input.dives.back().levels;
  if (!levels.empty() && *t <= levels.back().runtime) return "run time " + time_text + " is not after the level before";
  if (levels.size() >= kPlanMaxLevels) return "at most " + std::to_string(kPlanMaxLevels) + " levels in a dive";
  levels.push_back({*d, *t, gas});
  r.pending_surface = false;
  return {};
}

std::string apply_surface(Reading& r, const std::string& val) {
  std::string why;
  const auto t = in_range(val, 0, kMaxRuntime * 7, true, "surface interval", why);
  if (!t) return why;
  if (r.c.input.dives.back().levels.empty()) return "a surface interval needs levels before it";
  if (r.c.input.dives.size() >= kPlanMaxDives) return "at most " + std::to_string(kPlanMaxDives) + " dives in a plan";
  r.c.input.dives.push_back({*t, {}});
  r.pending_surface = true;
  return {};
}

std::string apply_gf(Reading& r, const std::string& val) {
  std::string why;
  const std::size_t slash = val.find('/');
  if (slash == std::string::npos) return "'" + val + "' is not LO/HI";
  const auto lo = in_range(val.substr(0, slash), 0, kPercent, true, "GF low", why);
  if (!lo) return why;
  const auto hi = in_range(val.substr(slash + 1), 0, kPercent, true, "GF high", why);
  if (!hi) return why;
  if (*lo < kMinGf || *hi < kMinGf) {
    // 0.3/0.85 is the prompt's scale: say it in percent.
    char buf[160];
    std::snprintf(buf, sizeof buf, "GF %s is below %g %%; gradient factors are in percent: %g/%g", val.c_str(), kMinGf,
                  *lo < kMinGf ? *lo * kPercent : *lo, *hi < kMinGf ? *hi * kPercent : *hi);
    return buf;
  }
  if (*lo > *hi) return "GF low is above GF high";
  r.s.gf_lo = *lo / kPercent;
  r.s.gf_hi = *hi / kPercent;
  return {};
}

// MIX=LITRES@BAR (water volume and fill pressure) or, in imperial units,
// MIX=CUFT@PSI (the gas it holds when filled to its working pressure).
std::string apply_cylinder(Reading& r, const std::string& val) {
  std::string why;
  const bool metric = r.u.system == UnitSystem::Metric;
  const std::size_t eq = val.find('='), at = val.find('@');
  if (eq == std::string::npos || at == std::string::npos || at < eq)
    return "'" + val + "' is not " + (metric ? "MIX=LITRES@BAR" : "MIX=CUFT@PSI");
  const plan::MixParse m = plan::parse_mix(val.substr(0, eq));
  if (!m.mix) return m.status.text;
  if (r.s.cylinders.size() >= kPlanMaxCylinders) return "at most " + std::to_string(kPlanMaxCylinders) + " cylinders";
  const std::string size = val.substr(eq + 1, at - eq - 1), fill = val.substr(at + 1);
  if (metric) {
    const auto l = in_range(size, kMinCylinder, kMaxCylinder, false, "volume", why);
    if (!l) return why;
    const auto b = in_range(fill, 0, kMaxFill, true, "fill pressure", why);
    if (!b) return why;
    r.s.cylinders.push_back({*m.mix, *l, *b});
    return {};
  }
  const auto b = in_range(fill, 0, kMaxFill, true, "fill pressure", why, Scale{r.u.bar_per_pressure, r.u.pressure});
  if (!b) return why;
  const double psi = *parse_decimal(fill);
  // The largest water volume, as the gas it holds at this working pressure.
  const Scale gas{cylinder_water_litres(r.u, 1, psi), std::string(r.u.gas) + " at " + fill + " " + r.u.pressure};
  const auto l = in_range(size, kMinCylinder, kMaxCylinder, false, "volume", why, gas);
  if (!l) return why;
  r.s.cylinders.push_back({*m.mix, *l, *b});
  return {};
}

std::string apply_radii(Reading& r, const std::string& val) {
  std::string why;
  const std::size_t slash = val.find('/');
  if (slash == std::string::npos) return "'" + val + "' is not N2/HE";
  const auto n2 = in_range(val.substr(0, slash), kMinRadius, kMaxRadius, false, "N2 radius", why);
  if (!n2) return why;
  const auto he = in_range(val.substr(slash + 1), kMinRadius, kMaxRadius, false, "He radius", why);
  if (!he) return why;
  r.s.vpm_radii = vpmb::Radii{*n2, *he};
  return {};
}

// LO/HI@DEPTH (LO from the surface down to DEPTH, HI below it) or one
// setpoint for the whole dive.
std::string apply_setpoint(Reading& r, const std::string& val) {
  std::string why;
  plan::Setpoints& sp = r.ccr.setpoints;
  r.ccr_options.emplace_back("--setpoint");
  const std::size_t slash = val.find('/');
  if (slash == std::string::npos) {
    const auto v = in_range(val, kMinSetpoint, kMaxSetpoint, false, "setpoint", why);
    if (!v) return why;
    sp.low = sp.high = *v;
    sp.switch_depth = 0;
    return {};
  }
  const std::size_t at = val.find('@');
  if (at != std::string::npos && at < slash) return "'" + val + "' is not LO/HI@DEPTH or one setpoint";
  const auto lo = in_range(val.substr(0, slash), kMinSetpoint, kMaxSetpoint, false, "low setpoint", why);
  if (!lo) return why;
  const std::string high = val.substr(slash + 1, at == std::string::npos ? std::string::npos : at - slash - 1);
  const auto hi = in_range(high, kMinSetpoint, kMaxSetpoint, false, "high setpoint", why);
  if (!hi) return why;
  if (at == std::string::npos) {
    // Two setpoints without the depth of the change: the form that works,
    // with the depth the loop changes at unless told otherwise.
    const std::string depth = std::to_string(std::lround(r.u.depth_of(plan::Setpoints{}.switch_depth)));
    const std::string low = val.substr(0, slash);
    return "'" + val + "' needs the depth of the change: " + low + "/" + high + "@" + depth + " (" + low + " bar down to " +
           depth + " " + r.u.depth + ", " + high + " below)";
  }
  const auto d = in_range(val.substr(at + 1), 0, kMaxDepth, true, "setpoint switch depth", why, depth_scale(r.u));
  if (!d) return why;
  sp.low = *lo;
  sp.high = *hi;
  sp.switch_depth = *d;
  return {};
}

// SP@DEPTH: the setpoint from DEPTH on the way up.
std::string apply_deco_setpoint(Reading& r, const std::string& val) {
  std::string why;
  r.ccr_options.emplace_back("--deco-setpoint");
  const std::size_t at = val.find('@');
  if (at == std::string::npos) return "'" + val + "' is not SETPOINT@DEPTH";
  const auto v = in_range(val.substr(0, at), kMinSetpoint, kMaxSetpoint, false, "deco setpoint", why);
  if (!v) return why;
  const auto d = in_range(val.substr(at + 1), 0, kMaxDepth, true, "deco setpoint depth", why, depth_scale(r.u));
  if (!d) return why;
  r.ccr.setpoints.deco = *v;
  r.ccr.setpoints.deco_depth = *d;
  return {};
}

// A rebreather option that is a number within [lo, hi] into `into`.
std::string set_loop_number(Reading& r, const char* option, std::optional<double>& into, const std::string& val, double lo,
                            double hi, const char* what) {
  r.ccr_options.emplace_back(option);
  double v = 0;
  std::string why = set_number(v, val, lo, hi, false, what);
  if (why.empty()) into = v;
  return why;
}

std::string set_loop_number(Reading& r, const char* option, double& into, const std::string& val, double lo, double hi,
                            const char* what) {
  std::optional<double> v;
  std::string why = set_loop_number(r, option, v, val, lo, hi, what);
  if (v) into = *v;
  return why;
}

// The kind of slate file a name asks for: .pdf or .png, in either case.
std::optional<SlateFormat> slate_format(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name[dot - 1] == '/') return std::nullopt;
  std::string ext = name.substr(dot + 1);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == "pdf") return SlateFormat::Pdf;
  if (ext == "png") return SlateFormat::Png;
  return std::nullopt;
}

constexpr std::pair<const char*, PlanFormat> kFormats[] = {
    {"table", PlanFormat::Table}, {"csv", PlanFormat::Csv}, {"json", PlanFormat::Json}};
constexpr std::pair<const char*, plan::Model> kModelNames[] = {{"buehlmann", plan::Model::Buehlmann},
                                                               {"vpmb", plan::Model::Vpmb}};
// rested: saturated with alveolar air at the surface; start-up: as the
// program starts them, the tissues PLAN N at the prompt plans from.
constexpr std::pair<const char*, bool> kTissues[] = {{"rested", false}, {"start-up", true}};

const OptionRow kOptions[] = {
    {"--level", "", "DEPTH:TIME[:MIX]", "m, run time at its end (the first with the descent); MIX: its gas", true,
     true, apply_level},
    {"--surface", "", "MINUTES", "surface interval before the levels after it, min", true, false, apply_surface},
    {"--gas", "", "MIX", "bottom gas: O2/HE in percent, a nitrox percentage, air or O2 (air)", false,
     false,
     [](Reading& r, const std::string& v) -> std::string {
       const plan::MixParse m = plan::parse_mix(v);
       if (!m.mix) return m.status.text;
       r.bottom = plan::Gas{*m.mix, plan::GasRole::Bottom, {}};
       return {};
     }},
    {"--travel", "", "MIX[@DEPTH]", "travel gas; DEPTH: the change to the bottom gas (MOD at 1.4 bar)", true,
     false,
     [](Reading& r, const std::string& v) -> std::string {
       std::string why;
       const auto g = gas_with_depth(v, plan::GasRole::Travel, r.u, why);
       if (g) {
         r.others.push_back(*g);
         r.gas_options.emplace_back("--travel");
       }
       return why;
     }},
    {"--deco", "", "MIX[@DEPTH]", "deco gas; DEPTH: its switch depth (MOD at 1.6 bar, on the grid)", true, false,
     [](Reading& r, const std::string& v) -> std::string {
       std::string why;
       const auto g = gas_with_depth(v, plan::GasRole::Deco, r.u, why);
       if (g) {
         r.others.push_back(*g);
         r.gas_options.emplace_back("--deco");
       }
       return why;
     }},
    {"--gf", "", "LO/HI", "gradient factors in percent (100/100)", false, false, apply_gf},
    {"--descent", "", "M_MIN", "descent rate, 1 to 30 m/min (20; 0: at once)", false, false,
     [](Reading& r, const std::string& v) { return set_rate(r.s.descent_rate, v, true, r.u); }},
    {"--ascent", "", "M_MIN", "ascent rate, 1 to 30 m/min (9)", false, false,
     [](Reading& r, const std::string& v) { return set_rate(r.s.ascent_rate, v, false, r.u); }},
    {"--ascent-shallow", "", "M_MIN", "ascent rate over the last 6 m, m/min (the ascent rate)", false, false,
     [](Reading& r, const std::string& v) {
       double rate = 0;
       std::string why = set_rate(rate, v, false, r.u);
       if (why.empty()) r.s.ascent_rate_shallow = rate;
       return why;
     }},
    {"--last-stop", "", "M", "last stop, whole metres 0 to 30 (3)", false, false,
     [](Reading& r, const std::string& v) { return set_whole_metres(r.s.last_stop, v, 0, kMaxLastStop, "last stop", r); }},
    {"--stop-step", "", "M", "metres between stops, 1 to 10 (3)", false, false,
     [](Reading& r, const std::string& v) {
       return set_whole_metres(r.s.stop_step, v, kMinStopStep, kMaxStopStep, "stop step", r);
     }},
    {"--air-pressure", "", "BAR", "air pressure at the surface, bar (1.01325)", false, false,
     [](Reading& r, const std::string& v) {
       return set_number(r.c.env.PAIR, v, kMinAirPressure, kMaxAirPressure, false, "air pressure");
     }},
    {"--water", "", "WATER", "salt 1030, fresh 998.403, en13319 1020 or kg/m3 (salt)", false, false,
     [](Reading& r, const std::string& v) { return set_water(r.c.env.RHO, v); }},
    {"--density", "", "KG_M3", "the same as --water", false, false,
     [](Reading& r, const std::string& v) { return set_water(r.c.env.RHO, v); }},
    {"--sac", "", "L_MIN", "gas use, L/min at the surface; alone sets both (25)", false, false,
     [](Reading& r, const std::string& v) {
       std::string why;
       if (const auto sac = in_range(v, kMinSac, kMaxSac, false, "SAC", why, sac_scale(r.u))) r.s.sac = *sac;
       if (why.empty() && !r.deco_sac_given) r.s.deco_sac = r.s.sac;
       return why;
     }},
    {"--deco-sac", "", "L_MIN", "gas use on the ascent and stops, L/min (the SAC)", false, false,
     [](Reading& r, const std::string& v) {
       r.deco_sac_given = true;
       std::string why;
       if (const auto sac = in_range(v, kMinSac, kMaxSac, false, "SAC", why, sac_scale(r.u))) r.s.deco_sac = *sac;
       return why;
     }},
    {"--cylinder", "", "MIX=LITRES@BAR", "a cylinder: mix, water volume and fill pressure; imperial CUFT@PSI",
     true, false, apply_cylinder},
    {"--units", "", "metric|imperial", "numbers in m, m/min, L, bar or ft, ft/min, cu ft, psi (metric)", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       UnitSystem units = UnitSystem::Metric;
       if (!unit_system_of(v, units)) return "'" + v + "' is not metric or imperial";
       r.c.units = units;
       r.u = PlanUnits::of(units);
       return {};
     }},
    {"--input", "", "FILE.json", "the plan of a JSON plan's settings", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       if (v.empty()) return "a file name is missing";
       r.c.input_file = v;
       return {};
     }},
    {"--format", "", "table|csv|json", "what is written to standard output (table)", false, false,
     [](Reading& r, const std::string& v) { return set_choice(r.c.format, v, kFormats); }},
    {"--png", "", "FILE", "the profile picture as a PNG file", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       if (v.empty()) return "a file name is missing";
       r.c.png = v;
       return {};
     }},
    {"--contingency", "", "", "the plans deeper, longer, both and without each travel or deco gas", false,
     false,
     [](Reading& r, const std::string&) -> std::string {
       r.c.contingency = true;
       return {};
     }},
    {"--deeper", "", "M", "what the deeper plans add to the deepest level, m (3)", false, false,
     [](Reading& r, const std::string& v) {
       r.contingency_options.emplace_back("--deeper");
       return set_number(r.c.contingency_options.deeper, v, 0, plan::kMaxDeeper, true, "depth");
     }},
    {"--longer", "", "MIN", "what the longer plans add to the last level's run time, min (3)", false, false,
     [](Reading& r, const std::string& v) {
       r.contingency_options.emplace_back("--longer");
       return set_number(r.c.contingency_options.longer, v, 0, plan::kMaxLonger, true, "time");
     }},
    {"--slate", "", "FILE", "wet notes on A6 pages: FILE.pdf or FILE.png", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       if (!slate_format(v)) return "'" + v + "' does not end in .pdf or .png";
       r.c.slate = v;
       return {};
     }},
    {"--transitions", "", "", "the table shows the moves between stops as lines of their own", false, false,
     [](Reading& r, const std::string&) -> std::string {
       r.c.transitions = true;
       return {};
     }},
    {"--tissues", "", "rested|start-up", "compartments of a new dive: rested or as at program start (rested)",
     false, false,
     [](Reading& r, const std::string& v) { return set_choice(r.c.input.program_start_tissues, v, kTissues); }},
    {"--model", "", "buehlmann|vpmb", "Buehlmann with gradient factors or VPM-B (buehlmann)",
     false, false, [](Reading& r, const std::string& v) { return set_choice(r.s.model, v, kModelNames); }},
    {"--conservatism", "", "0-4", "VPM-B conservatism +0 to +4 (0)", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       double level = 0;
       if (std::string why = set_number(level, v, kMinConservatism, kMaxConservatism, false, "conservatism"); !why.empty())
         return why;
       if (level != std::floor(level)) return "conservatism " + v + " is not a whole number";
       r.s.conservatism = static_cast<int>(level);
       r.vpm_options.emplace_back("--conservatism");
       return {};
     }},
    {"--vpm-radii", "", "N2/HE", "VPM-B critical radii, microns, 0.2 to 1.35 (not the level's)", false, false,
     [](Reading& r, const std::string& v) {
       r.vpm_options.emplace_back("--vpm-radii");
       return apply_radii(r, v);
     }},
    {"--diluent", "", "MIX", "a rebreather plan: the diluent of its loop", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       const plan::MixParse m = plan::parse_mix(v);
       if (!m.mix) return m.status.text;
       r.diluent = *m.mix;
       return {};
     }},
    {"--setpoint", "", "LO/HI@DEPTH|SP", "setpoints 0.4 to 1.6 bar, LO down to DEPTH (0.7/1.3@10)",
     false, false, apply_setpoint},
    {"--deco-setpoint", "", "SP@DEPTH", "setpoint from DEPTH on the way up (none)", false, false, apply_deco_setpoint},
    {"--o2-rate", "", "L_MIN", "oxygen used from the loop, L/min (0.8)", false, false,
     [](Reading& r, const std::string& v) {
       return set_loop_number(r, "--o2-rate", r.ccr.o2_rate, v, kMinO2Rate, kMaxO2Rate, "oxygen rate");
     }},
    {"--loop-volume", "", "L", "diluent added per bar on the way down, L (6)", false, false,
     [](Reading& r, const std::string& v) {
       return set_loop_number(r, "--loop-volume", r.ccr.loop_volume, v, kMinLoop, kMaxLoop, "loop volume");
     }},
    {"--bailout", "", "MIX[@DEPTH]", "bailout gas; DEPTH: its switch depth (MOD at 1.6 bar)", true, false,
     [](Reading& r, const std::string& v) -> std::string {
       std::string why;
       r.ccr_options.emplace_back("--bailout");
       const auto g = gas_with_depth(v, plan::GasRole::Bailout, r.u, why);
       if (g) r.bailouts.push_back(*g);
       return why;
     }},
    {"--bailout-gf", "", "LO/HI", "bailout gradient factors, percent (the plan's)", false, false,
     [](Reading& r, const std::string& v) -> std::string {
       r.ccr_options.emplace_back("--bailout-gf");
       // Read as --gf reads, without touching the plan's own factors.
       const double lo = r.s.gf_lo, hi = r.s.gf_hi;
       std::string why = apply_gf(r, v);
       if (why.empty()) {
         r.ccr.bailout_gf_lo = r.s.gf_lo;
         r.ccr.bailout_gf_hi = r.s.gf_hi;
       }
       r.s.gf_lo = lo;
       r.s.gf_hi = hi;
       return why;
     }},
    {"--bailout-sac", "", "L_MIN", "gas use on the bailout, L/min (twice --sac)", false, false,
     [](Reading& r, const std::string& v) {
       r.ccr_options.emplace_back("--bailout-sac");
       std::string why;
       if (const auto sac = in_range(v, kMinSac, kMaxSac, false, "bailout SAC", why, sac_scale(r.u))) r.ccr.bailout_sac = *sac;
       return why;
     }},
    {"--problem-time", "", "MIN", "minutes at depth before the bailout ascent (1)", false, false,
     [](Reading& r, const std::string& v) {
       r.ccr_options.emplace_back("--problem-time");
       return set_number(r.ccr.problem_time, v, 0, kMaxProblemTime, false, "problem time");
     }},
    {"--bailout-thirds", "", "", "bailout cylinders keep a third in reserve", false, false,
     [](Reading& r, const std::string&) -> std::string {
       r.ccr_options.emplace_back("--bailout-thirds");
       r.ccr.reserve = plan::BailoutReserve::Thirds;
       return {};
     }},
    {"--help", "-h", "", "this text", false, false,
     [](Reading& r, const std::string&) -> std::string {
       r.c.help = true;
       return {};
     }},
};

const OptionRow* find_option(const std::string& word) {
  for (const OptionRow& o : kOptions)
    if (word == o.name || (!o.alias.empty() && word == o.alias)) return &o;
  return nullptr;
}

// "--level DEPTH:TIME": the option as the usage shows it.
std::string with_value(const OptionRow& o) {
  return std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
}

}  // namespace

std::string plan_usage() {
  constexpr std::size_t kWidth = 100;
  const std::string head = "usage: kelp plan ";
  std::string text = head, line = head;
  for (const OptionRow& o : kOptions) {
    std::string item = with_value(o);
    if (o.repeatable) item += o.required ? " [" + with_value(o) + " ...]" : " ...";
    if (!o.required) item = "[" + item + "]";
    if (line.size() > head.size() && line.size() + 1 + item.size() > kWidth) {
      text += "\n" + std::string(head.size(), ' ');
      line = std::string(head.size(), ' ');
    }
    const std::string sep = line.size() > head.size() ? " " : "";
    text += sep + item;
    line += sep + item;
  }
  return text;
}

std::vector<std::string> plan_option_lines() {
  std::size_t width = 0;
  auto shown = [](const OptionRow& o) { return with_value(o) + (o.repeatable ? " ..." : ""); };
  for (const OptionRow& o : kOptions) width = std::max(width, shown(o).size());
  std::vector<std::string> lines;
  for (const OptionRow& o : kOptions) lines.push_back("  " + shown(o) + std::string(width + 2 - shown(o).size(), ' ') + std::string(o.help));
  return lines;
}

std::vector<std::string> plan_option_names() {
  std::vector<std::string> names;
  for (const OptionRow& o : kOptions) names.emplace_back(o.name);
  return names;
}

namespace {

// The options as given, without --input; `typed_in`: for the options of a
// plan's file, the units its plan was typed in.
PlanCommandParse parse_options(const std::vector<std::string>& args, std::optional<UnitSystem> typed_in = std::nullopt) {
  PlanCommandParse r;
  PlanCommand& c = r.command;
  program_start(c.env);
  // Sea water at sea level unless told otherwise.
  c.env.RHO = replay::kSaltWater;
  c.env.PAIR = kDefaultAirPressure;
  plan::PlanSettings& s = c.input.settings;
  s = plan::plan_settings_from_state(c.env);
  s.ascent_rate_shallow.reset();
  s.last_stop = 3.0;
  s.gf_lo = s.gf_hi = 1.0;
  c.input.dives.push_back({});
  Reading reading{c, s, {}, {}, {}, {}, false, false, {}, {}};
  if (typed_in) reading.grid = PlanUnits::of(*typed_in);

  auto fail = [&](const std::string& option, const std::string& reason) {
    r.error = "kelp plan: " + option + ": " + reason;
    return r;
  };

  // The options in their order; the units first, as every number is read in
  // them wherever --units stands.
  for (const bool units_pass : {true, false}) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string opt = args[i];
      std::string val;
      bool has_val = false;
      if (const std::size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
        val = opt.substr(eq + 1);
        opt = opt.substr(0, eq);
        has_val = true;
      }
      const OptionRow* o = find_option(opt);
      if (o == nullptr) {
        if (units_pass) continue;
        return fail(opt, "unknown option");
      }
      if (!o->value.empty() && !has_val) {
        if (i + 1 >= args.size()) {
          if (units_pass) continue;
          return fail(opt, "a value is missing");
        }
        val = args[++i];
      }
      if ((o->name == "--units") != units_pass) continue;
      if (const std::string why = o->apply(reading, val); !why.empty()) return fail(opt, why);
    }
    if (units_pass && reading.u.system == UnitSystem::Imperial) {
      // The usual imperial plan: stops every 10 ft, the last at 10 ft, up at
      // 30 ft/min and down at 60 ft/min.
      s.stop_step = s.last_stop = reading.u.metres(kImperialStopStep);
      s.ascent_rate = reading.u.metres(kImperialAscentRate);
      s.descent_rate = reading.u.metres(kImperialDescentRate);
    }
  }
  if (c.help) return r;
  if (reading.pending_surface) return fail("--surface", "levels must follow a surface interval");
  if (c.input.dives.front().levels.empty()) return fail("--level", "at least one level is needed");
  if (reading.others.size() + reading.bailouts.size() > kPlanMaxGases)
    return fail(reading.others.size() > kPlanMaxGases ? reading.gas_options[kPlanMaxGases] : "--bailout",
                "at most " + std::to_string(kPlanMaxGases) + " travel, deco and bailout gases");
  if (s.model != plan::Model::Vpmb && !reading.vpm_options.empty())
    return fail(reading.vpm_options.front(), "only with --model vpmb");
  if (reading.diluent) {
    if (reading.bottom) return fail("--gas", "not with --diluent (the loop is breathed throughout; open-circuit gases are --bailout)");
    if (!reading.gas_options.empty())
      return fail(reading.gas_options.front(), "not with --diluent (the loop is breathed throughout; open-circuit gases are --bailout)");
    for (const plan::DiveLevels& d : c.input.dives)
      for (const plan::Level& l : d.levels)
        if (l.gas) return fail("--level", "a level's own gas is not with --diluent");
    s.ccr = reading.ccr;
    for (const plan::Gas& g : reading.bailouts) {
      reading.others.push_back(g);
      reading.gas_options.emplace_back("--bailout");
    }
  } else if (!reading.ccr_options.empty()) {
    return fail(reading.ccr_options.front(), "only with --diluent");
  }
  if (!c.contingency && !reading.contingency_options.empty())
    return fail(reading.contingency_options.front(), "only with --contingency");
  // A travel, deco or bailout gas must be breathable where it is first
  // breathed: the engine's rule, said here with the option that gave it.
  const plan::Environment env = plan::Environment::of_state(c.env);
  for (std::size_t i = 0; i < reading.others.size(); ++i)
    if (const std::string why =
            plan::switch_depth_refusal(reading.others[i], s.stop_step, env, {reading.u.metres_per_depth, reading.u.depth});
        !why.empty())
      return fail(reading.gas_options[i], why);
  if (reading.diluent) c.input.gases.push_back({*reading.diluent, plan::GasRole::Diluent, {}});
  else c.input.gases.push_back(reading.bottom ? *reading.bottom : plan::Gas{plan::Mix::of(0.21, 0), plan::GasRole::Bottom, {}});
  for (const plan::Gas& g : reading.others) c.input.gases.push_back(g);
  c.stop_grid = (reading.grid ? *reading.grid : reading.u).system;
  return r;
}

// A number as an option value: plain decimals, every digit the double needs.
std::string decimal(double v) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("?");
}

using nlohmann::json;

// The fields of a plan file's `settings`, each read with its type checked.
// A field that is missing where it must be given, or of another type, leaves
// the first such reason in `why` ("settings: gases[1]: \"switch_depth_given\"
// is not true or false") and reads as a harmless value, so that the reading
// goes on and the one reason is reported. `where` is the place of the object
// read in the settings: empty for the settings themselves, "rebreather",
// "gases[1]", "dives[0].levels[2]".
class SettingsFields {
 public:
  explicit SettingsFields(std::string& why) : why_(why) {}

  // A number, as an option value.
  std::string number(const json& j, const std::string& where, const char* key) {
    const json* v = field(j, key);
    if (v != nullptr && v->is_number()) return decimal(v->get<double>());
    fail(where, key, "is missing or not a number");
    return "0";
  }
  // A number, or nothing when it is null or absent.
  std::optional<std::string> number_or_null(const json& j, const std::string& where, const char* key) {
    const json* v = field(j, key);
    if (v == nullptr || v->is_null()) return std::nullopt;
    if (v->is_number()) return decimal(v->get<double>());
    fail(where, key, "is not a number or null");
    return std::nullopt;
  }
  std::string text(const json& j, const std::string& where, const char* key) {
    const json* v = field(j, key);
    if (v != nullptr && v->is_string()) return v->get<std::string>();
    fail(where, key, "is missing or not text");
    return "";
  }
  // true or false; absent: false.
  bool flag(const json& j, const std::string& where, const char* key) {
    const json* v = field(j, key);
    if (v == nullptr) return false;
    if (v->is_boolean()) return v->get<bool>();
    fail(where, key, "is not true or false");
    return false;
  }
  // An object, or nothing when it is null or absent.
  const json* object_or_null(const json& j, const std::string& where, const char* key) {
    const json* v = field(j, key);
    if (v == nullptr || v->is_null()) return nullptr;
    if (v->is_object()) return v;
    fail(where, key, "is not an object or null");
    return nullptr;
  }
  // A list; an absent one is empty unless it must be given.
  const json& list(const json& j, const std::string& where, const char* key, bool required) {
    static const json kNone = json::array();
    const json* v = field(j, key);
    if (v != nullptr && v->is_array()) return *v;
    if (v != nullptr || required) fail(where, key, required ? "is missing or not a list" : "is not a list");
    return kNone;
  }
  // An element of a list must be an object.
  bool is_object(const json& j, const std::string& where) {
    if (j.is_object()) return true;
    if (why_.empty()) why_ = "settings: " + where + " is not an object";
    return false;
  }

 private:
  static const json* field(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  void fail(const std::string& where, const char* key, const char* what) {
    if (why_.empty()) why_ = "settings: " + (where.empty() ? std::string() : where + ": ") + "\"" + key + "\" " + what;
  }

  std::string& why_;
};

// The parts of an option value joined, read in their order (the elements of
// a braced list are evaluated from left to right, the operands of + are not):
// the first field that is wrong is the one reported.
std::string joined(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p;
  return s;
}

// The option of a gas of each role the file names.
const std::pair<const char*, const char*> kGasRoleOptions[] = {
    {"bottom", "--gas"}, {"travel", "--travel"}, {"deco", "--deco"}, {"diluent", "--diluent"}, {"bailout", "--bailout"}};

// "gases[1]", "dives[0].levels[2]": the place of a list's element.
std::string element(const std::string& where, const char* list, std::size_t i) {
  return (where.empty() ? "" : where + ".") + list + "[" + std::to_string(i) + "]";
}

// The options that make the plan of a `settings` object of a plan's JSON
// file; the reason in `why` when the object lacks something or holds a field
// of the wrong type.
std::vector<std::string> options_of_settings(const json& set, std::string& why) {
  std::vector<std::string> a;
  if (!set.is_object()) {
    why = "no \"settings\" object";
    return a;
  }
  SettingsFields f(why);
  const std::string model = f.text(set, "", "model");
  a.insert(a.end(), {"--model", model});
  if (model == "vpmb") {
    a.insert(a.end(), {"--conservatism", f.number(set, "", "conservatism")});
    if (const json* radii = f.object_or_null(set, "", "vpm_radii_micron"); radii && f.flag(*radii, "vpm_radii_micron", "given"))
      a.insert(a.end(), {"--vpm-radii", joined({f.number(*radii, "vpm_radii_micron", "n2"), "/", f.number(*radii, "vpm_radii_micron", "he")})});
  } else {
    a.insert(a.end(), {"--gf", joined({f.number(set, "", "gf_low_percent"), "/", f.number(set, "", "gf_high_percent")})});
  }
  const json& gases = f.list(set, "", "gases", true);
  for (std::size_t i = 0; i < gases.size(); ++i) {
    const json& g = gases[i];
    const std::string where = element("", "gases", i);
    if (!f.is_object(g, where)) break;
    const std::string role = f.text(g, where, "role");
    const auto option = std::find_if(std::begin(kGasRoleOptions), std::end(kGasRoleOptions), [&](const auto& r) { return role == r.first; });
    if (option == std::end(kGasRoleOptions)) {
      if (why.empty()) why = "settings: " + where + ": \"role\" '" + role + "' is not bottom, travel, deco, diluent or bailout";
      break;
    }
    std::string mix = joined({f.number(g, where, "o2_percent"), "/", f.number(g, where, "he_percent")});
    if (role != "bottom" && role != "diluent" && f.flag(g, where, "switch_depth_given")) mix += "@" + f.number(g, where, "switch_depth_m");
    a.insert(a.end(), {option->second, mix});
  }
  if (const json* r = f.object_or_null(set, "", "rebreather")) {
    const std::string w = "rebreather";
    const std::string low = f.number(*r, w, "setpoint_low"), high = f.number(*r, w, "setpoint_high");
    const std::string switch_m = f.number(*r, w, "setpoint_switch_m");
    // A switch depth of 0: one setpoint for the whole dive.
    a.insert(a.end(), {"--setpoint", parse_decimal(switch_m).value_or(0) != 0 ? low + "/" + high + "@" + switch_m : high});
    if (const auto deco = f.number_or_null(*r, w, "setpoint_deco"))
      a.insert(a.end(), {"--deco-setpoint", joined({*deco, "@", f.number(*r, w, "setpoint_deco_m")})});
    a.insert(a.end(), {"--o2-rate", f.number(*r, w, "o2_l_min"), "--loop-volume", f.number(*r, w, "loop_volume_l"), "--problem-time",
                       f.number(*r, w, "problem_time_min")});
    if (const auto gf_low = f.number_or_null(*r, w, "bailout_gf_low_percent"))
      a.insert(a.end(), {"--bailout-gf", joined({*gf_low, "/", f.number(*r, w, "bailout_gf_high_percent")})});
    if (const auto sac = f.number_or_null(*r, w, "bailout_sac_l_min")) a.insert(a.end(), {"--bailout-sac", *sac});
    if (f.flag(*r, w, "bailout_thirds")) a.emplace_back("--bailout-thirds");
  }
  a.insert(a.end(), {"--descent", f.number(set, "", "descent_m_min"), "--ascent", f.number(set, "", "ascent_m_min")});
  if (const auto shallow = f.number_or_null(set, "", "ascent_shallow_m_min")) a.insert(a.end(), {"--ascent-shallow", *shallow});
  a.insert(a.end(), {"--last-stop", f.number(set, "", "last_stop_m"), "--stop-step", f.number(set, "", "stop_step_m")});
  a.insert(a.end(), {"--water", f.number(set, "", "water_density_kg_m3"), "--air-pressure", f.number(set, "", "air_pressure_bar")});
  a.insert(a.end(), {"--tissues", f.text(set, "", "tissues")});
  a.insert(a.end(), {"--sac", f.number(set, "", "sac_l_min"), "--deco-sac", f.number(set, "", "deco_sac_l_min")});
  const json& cylinders = f.list(set, "", "cylinders", false);
  for (std::size_t i = 0; i < cylinders.size(); ++i) {
    const json& c = cylinders[i];
    const std::string where = element("", "cylinders", i);
    if (!f.is_object(c, where)) break;
    a.insert(a.end(), {"--cylinder", joined({f.number(c, where, "o2_percent"), "/", f.number(c, where, "he_percent"), "=",
                                                 f.number(c, where, "litres"), "@", f.number(c, where, "fill_bar")})});
  }
  const json& dives = f.list(set, "", "dives", true);
  if (dives.empty() && why.empty()) why = "settings: \"dives\" is empty";
  for (std::size_t n = 0; n < dives.size() && why.empty(); ++n) {
    const json& d = dives[n];
    const std::string where = element("", "dives", n);
    if (!f.is_object(d, where)) break;
    if (n > 0) a.insert(a.end(), {"--surface", f.number(d, where, "surface_interval_min")});
    const json& levels = f.list(d, where, "levels", true);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const json& l = levels[i];
      const std::string at = element(where, "levels", i);
      if (!f.is_object(l, at)) break;
      std::string level = joined({f.number(l, at, "depth_m"), ":", f.number(l, at, "runtime_min")});
      // A level's own gas.
      if (const json* gas = f.object_or_null(l, at, "gas"))
        level += joined({":", f.number(*gas, at + ".gas", "o2_percent"), "/", f.number(*gas, at + ".gas", "he_percent")});
      a.insert(a.end(), {"--level", level});
    }
  }
  return a;
}

}  // namespace

PlanCommandParse parse_plan_command(const std::vector<std::string>& args) {
  // --input: the plan comes from the file; only what is written, and where, from the options.
  std::optional<std::string> file;
  // --units with --input: the units the plan read from the file is shown in.
  std::optional<std::string> units_given;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string opt = a.rfind("--", 0) == 0 ? a.substr(0, a.find('=')) : a;
    const bool inline_value = opt.size() < a.size();
    if (opt == "--input") {
      if (!inline_value && i + 1 >= args.size()) return {{}, "kelp plan: --input: a value is missing"};
      file = inline_value ? a.substr(opt.size() + 1) : args[++i];
      continue;
    }
    if (opt == "--units" && (inline_value || i + 1 < args.size())) units_given = inline_value ? a.substr(opt.size() + 1) : args[i + 1];
    rest.push_back(a);
    const OptionRow* o = find_option(opt);
    if (o != nullptr && !o->value.empty() && !inline_value && i + 1 < args.size()) rest.push_back(args[++i]);
  }
  if (!file) return parse_options(args);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string opt = rest[i].substr(0, rest[i].find('='));
    if (opt == "--help" || opt == "-h") return parse_options(rest);
    // What is written, and where, may come beside the file.
    static const std::string kBeside[] = {"--format", "--png", "--units", "--contingency", "--deeper", "--longer", "--slate"};
    if (std::find(std::begin(kBeside), std::end(kBeside), opt) == std::end(kBeside))
      return {{}, "kelp plan: " + opt + ": not with --input (the file holds the plan)"};
    if (opt != "--contingency" && rest[i].find('=') == std::string::npos) ++i;
  }
  if (file->empty()) return {{}, "kelp plan: --input: a file name is missing"};
  const FileText text = read_regular_file(*file, kPlanMaxFileBytes, "a plan file");
  if (!text.ok()) return {{}, "kelp plan: --input: " + text.error};
  const nlohmann::json doc = nlohmann::json::parse(text.text, nullptr, false);
  if (doc.is_discarded()) return {{}, "kelp plan: --input: " + *file + ": not JSON"};
  std::string why;
  // Not copied: a copy recurses into every level of a nested value, and a
  // file may nest values a hundred thousand deep.
  static const nlohmann::json kNoSettings;
  const nlohmann::json& settings = doc.is_object() && doc.contains("settings") ? doc["settings"] : kNoSettings;
  std::vector<std::string> options = options_of_settings(settings, why);
  if (!why.empty()) return {{}, "kelp plan: --input: " + *file + ": " + why};
  // The file's numbers are metric whatever the plan was shown in; --units (or
  // else the file's "units") says what this one is shown in.
  UnitSystem typed_in = UnitSystem::Metric;
  if (settings.is_object() && settings.contains("units") &&
      (!settings["units"].is_string() || !unit_system_of(settings["units"].get<std::string>(), typed_in)))
    return {{}, "kelp plan: --input: " + *file + ": settings: \"units\" is not metric or imperial"};
  UnitSystem units = typed_in;
  if (units_given && !unit_system_of(*units_given, units))
    return {{}, "kelp plan: --units: '" + *units_given + "' is not metric or imperial"};
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i].rfind("--units", 0) != 0) options.push_back(rest[i]);
    else if (rest[i] == "--units") ++i;
  }
  PlanCommandParse p = parse_options(options, typed_in);
  if (!p.error.empty()) p.error = "kelp plan: --input: " + *file + ": " + p.error.substr(std::string("kelp plan: ").size());
  p.command.input_file = *file;
  p.command.units = units;
  return p;
}

namespace {

// Why a plan was refused, in one line. When the bubble model refused a
// schedule, the line leads with the option that helps (for --input, the
// file's setting) and ends with the first value of it that lets the plan be
// made: whole units of the stop grid, from the step in force (or the stop
// that never clears) down.
std::string refusal_text(const PlanCommand& c, const plan::PlanResult& r) {
  const plan::Remedy remedy = r.vpm_refusal ? plan::remedy_of(*r.vpm_refusal) : plan::Remedy::None;
  if (remedy == plan::Remedy::None) return r.status.text;
  const bool step = remedy == plan::Remedy::StopStep;
  const PlanUnits grid = PlanUnits::of(c.stop_grid);
  const double from = step ? c.input.settings.stop_step : r.vpm_refusal->stop;
  const double lowest = step ? kMinStopStep : grid.metres(1);
  std::optional<double> works;  // in whole units of the grid
  for (double v = std::ceil(grid.depth_of(from) - kWholeFeetTolerance) - 1; grid.metres(v) >= lowest - kWholeFeetTolerance; --v) {
    plan::PlanInput in = c.input;
    (step ? in.settings.stop_step : in.settings.last_stop) = grid.metres(v);
    if (plan::plan_from_levels(plan::Environment::of_state(c.env), in).ok()) {
      works = v;
      break;
    }
  }
  const std::string none = step ? "no smaller stop step works either" : "no shallower last stop works either";
  if (c.input_file.empty()) {
    const std::string option = step ? "--stop-step" : "--last-stop";
    return option + ": " + r.status.text + "; " + (works ? option + " " + short_number(*works) + " works" : none);
  }
  // The file holds metres.
  const std::string field = step ? "\"stop_step_m\"" : "\"last_stop_m\"";
  return "--input: " + c.input_file + ": settings: " + field + ": " + r.status.text + "; " +
         (works ? field + ": " + short_number(grid.metres(*works)) + " works" : none);
}

}  // namespace

int run_plan_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const PlanCommandParse p = parse_plan_command(args);
  if (!p.error.empty()) {
    err << printable(p.error) << "\n";
    return 2;
  }
  if (p.command.help) {
    out << plan_usage() << "\n" << "options (defaults in parentheses; ... may be given more than once):\n";
    for (const std::string& l : plan_option_lines()) out << l << "\n";
    return 0;
  }
  const PlanCommand& c = p.command;
  const plan::PlanResult r = plan::plan_from_levels(plan::Environment::of_state(c.env), c.input);
  if (!r.ok()) {
    err << "kelp plan: " << refusal_text(c, r) << "\n";
    return 2;
  }
  const PlanSource source{std::string("kelp ") + build_tag(), c.input.program_start_tissues ? "start-up" : "rested", c.input.dives,
                          c.units};
  std::vector<plan::Variant> variants;
  if (c.contingency)
    variants = plan::contingency_plans(plan::Environment::of_state(c.env), c.input, c.contingency_options);
  switch (c.format) {
    case PlanFormat::Table:
      for (const std::string& l : plan_header_lines(r, source)) out << l << "\n";
      for (const std::string& l : plan_table_lines(r, c.transitions, c.units)) out << l << "\n";
      if (c.contingency)
        for (const std::string& l : contingency_table_lines(r, variants, c.contingency_options)) out << l << "\n";
      break;
    case PlanFormat::Csv:
      out << (c.contingency ? contingency_csv(r, variants, c.contingency_options, source) : plan_csv(r, source));
      break;
    case PlanFormat::Json:
      out << (c.contingency ? contingency_json(r, variants, source) : plan_json(r, source));
      break;
  }
  // Each file is tried, and each that failed is one line with its reason.
  PlotModules modules;
  int status = 0;
  if (c.png) {
    std::string why;
    if (!save_plan_profile_png(modules, plan_profile(r, {source.program, 0, source.tissues, c.units}), *c.png, why)) {
      err << "kelp plan: --png: " << c.png->string() << " not written: " << why << "\n";
      status = 1;
    }
  }
  if (c.slate) {
    const FileWrite w = modules.write_slate(slate_document(r, variants, c.contingency_options, source), *c.slate,
                                            *slate_format(c.slate->string()));
    if (!w.ok()) {
      err << "kelp plan: --slate: " << c.slate->string() << " not written: " << w.why << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace kelp
