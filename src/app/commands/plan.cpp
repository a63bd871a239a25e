/*
 * Commands GAS, PLAN and CMP. GAS keeps a list of extra gases in the session, kept sorted by role
 * and switch depth. PLAN builds a plan::PlanInput, either from the live dive (live_plan_input) or
 * from typed levels (new_dive_input), and may move it onto the rebreather loop or let the diver
 * choose a model. It then plans, prints, writes the CSV and JSON files and a profile picture, and
 * offers contingency variants with a slate. CMP prints one summary row for each prognosis
 * schedule, plus the multi-gas plan and the VPM-B schedule built from the same live input.
 */
#include "app/commands/plan.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "app/ask.hpp"
#include "app/build_info.hpp"
#include "app/commands/plots.hpp"
#include "app/commands/vpmb.hpp"
#include "app/plan_cli.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "output/contingency_table.hpp"
#include "output/file_replace.hpp"
#include "output/plan_export.hpp"
#include "output/plan_profile.hpp"
#include "output/slate.hpp"
#include "plan/contingency.hpp"
#include "plan/summary.hpp"
#include "prognosis/compare.hpp"
#include "state/queries.hpp"

namespace kelp {

// The lines are printed one by one until the terminating null pointer, when PLAN is answered with
// '?'.
const char* const kPlanDialogueUsage[] = {
    " PLAN = dive plan with automatic gas switches",
    "   ENTER: continue the dive walked with D, A and E from where the diver is",
    "          (tissues, depth and run time as they are, the mix of M as bottom gas,",
    "          the travel and deco gases of GAS)",
    "   N    : a new dive from levels (depth and the run time at the end of each level;",
    "          the first level's time includes the descent), tissues as at program start,",
    "          on the GAS bottom gas or else the mix of M, with the GAS travel and deco gases",
    "   ?    : this text",
    " With a diluent set at GAS: C (or ENTER) = on the rebreather's loop (setpoint 0.7 bar",
    "   down to 10 m, then 1.3 bar; Buehlmann; the open-circuit bailout from the worst",
    "   point on the bailout gases), O = open circuit on the other gases.",
    " Then the model: ENTER or B = Buehlmann with the gradient factors of GF,",
    "   V = VPM-B at conservatism +0 (critical radii 0.55 / 0.45 microns), with the",
    "   crushing pressures of the dive walked so far.",
    " Settings: GF from GF (100/100 when none are set), last stop LS, ascent rate AR,",
    "   SAC from V for bottom and deco, the N2 and He matrices, water density, air pressure",
    "   and the Buehlmann table correction as set. A deco gas is switched to at its",
    "   switch depth: the one typed at GAS, else the deepest 3 m stop not deeper than its",
    "   MOD at pO2 1.6 bar (1.4 bar for a travel gas), MOD = (pO2 / fO2 - 1) x 10 m.",
    "   Stops are on the 3 m grid and end on whole minutes of run time.",
    " Prints the model, factors, rates, last stop and gases it plans with, then the runtime",
    "   table (a climb of up to a minute counted in the next stop's minutes) with totals and",
    "   warnings, writes PROT/PLAN.CSV, PROT/PLAN.JSON and the picture PROT/PROFILE.PNG",
    "   (shown in a window on a display).",
    " Then: contingencies? Y = the plan again 3 m deeper, 3 minutes longer, both, and",
    "   without each travel or deco gas, in one table with the most gas any of them needs,",
    "   and the slate PROT/SLATE.PDF for wet notes; ENTER = none.",
    " GAS  = gases for PLAN and CMP: list, A = add, R = remove",
    " CMP  = every schedule from the live state side by side (deeper than 4 m):",
    "   standard, the five scenarios of S, GF, PMRC, ASY, OC, AD and TBM (both passes),",
    "   AD and TBM with gradient factors, VGM, numerical and the multi-gas plan; first stop,",
    "   number of stops, deepest and longest stop, TTS. The values the commands ask for:",
    "   numerical step 0.01 min, TBM factors 1.1, GF as set. TTS as each command prints",
    "   it; S and VGM print none: theirs is the ascent minutes plus the stop times;",
    "   numerical: the rounded TTS.",
    nullptr,
};

// Printed by cmd_gas on '?', walked up to the null pointer in the same way as the PLAN usage.
const char* const kGasUsage[] = {
    " GAS  = gases for PLAN and CMP beside the mix of M",
    "   A    : add a gas: its role (B = bottom gas of a new PLAN dive, T = travel, D = deco),",
    "          fO2 and fHe as decimals, and for travel and deco gases the switch depth",
    "          (0 = the deepest 3 m stop within the MOD at pO2 1.6 bar, 1.4 bar for travel)",
    "          L = the diluent of a rebreather's loop, O = an open-circuit bailout gas",
    "          (its switch depth as for a deco gas); with a diluent PLAN asks for the way",
    "          of breathing",
    "   R    : remove a gas by its number",
    "   ENTER: back to the prompt;  ? : this text",
    " The gases stay until CLR. GAS lists them each time.",
    nullptr,
};

const char* const kCompareUsage[] = {
    " CMP  = every schedule from the live state side by side (deeper than 4 m):",
    "   standard, the five scenarios of S, GF, PMRC, ASY, OC, AD and TBM, VGM, numerical,",
    "   the multi-gas plan of PLAN and the VPM-B schedule of VPM, both on the gases of GAS",
    "   (named first, with the model, rates and stops); first stop, stops, deepest and",
    "   longest stop and TTS of each. Asks nothing; changes nothing.",
    nullptr,
};

namespace {

// Descent rate of a new dive when none is typed, m/min.
constexpr double kDefaultDescentRate = 20.0;
// Accepted descent rates, m/min (0: at once, as D does).
constexpr quad kDescentRateBelow = 250.0Q;
// Accepted switch depths, m (0: the MOD rule).
constexpr quad kSwitchDepthBelow = 400.0Q;
// Levels of a new dive, as `kelp plan --level` takes them: depth in m (at
// least a metre: 0 ends the levels), run time in min.
constexpr quad kLevelDepthMin = 1.0Q, kLevelDepthMax = kPlanMaxDepth;
constexpr quad kLevelRuntimeMax = kPlanMaxRuntime;

// The switch depth of the MOD rule (a typed depth left aside).
double default_depth(const plan::Gas& g, double step) {
  // A copy has its typed depth cleared, so switch_depth_of falls back to the MOD rule while the
  // caller's gas keeps its own depth.
  plan::Gas by_rule = g;
  by_rule.switch_depth.reset();
  return dive::switch_depth_of(by_rule, step);
}

// Bottom gas first, then travel gases, then deco gases from the deepest switch up.
void sort_gases(std::vector<plan::Gas>& gases, double step) {
  // Roles are ordered by their enum values, and within a role the deeper switch comes first.
  // stable_sort keeps entry order for gases with equal keys.
  std::stable_sort(gases.begin(), gases.end(), [step](const plan::Gas& a, const plan::Gas& b) {
    if (a.role != b.role) return static_cast<int>(a.role) < static_cast<int>(b.role);
    return dive::switch_depth_of(a, step) > dive::switch_depth_of(b, step);
  });
}

std::string trimmed(const std::string& line) {
  // Only spaces are stripped, not tabs. For example, "  n " gives "n", and an all-blank line gives
  // "".
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// A one-letter answer: its first non-blank character in upper case, 0 for an empty line.
char letter_of(const std::string& line) {
  const std::string t = trimmed(line);
  // The cast to unsigned char keeps toupper defined for characters with the high bit set.
  return t.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
}

void print_gases(Session& s) {
  // The stop step comes from the same settings the planner uses, so the listed switch depths match
  // the plan's.
  const double step = plan::plan_settings_from_state(s.st).stop_step;
  if (s.plan_gases.empty()) {
    s.con.line(" no gases set: PLAN and CMP breathe the mix of M alone");
    return;
  }
  s.con.line(" gases for PLAN and CMP:");
  s.con.line(X(1) + A("Nr.", 3) + "  " + pad("role", 7) + pad("mix", 8) + A("fO2", 7) + A("fHe", 7) +
             A("switch", 8) + " [m]");
  int n = 0;
  for (const plan::Gas& g : s.plan_gases) {
    std::string row = X(1) + I(++n, 3) + "  " + pad(dive::role_name(g.role), 7) + pad(g.mix.name(), 8) +
                      F(g.mix.fo2, 7, 3) + F(g.mix.fhe, 7, 3);
    // Bottom gas and diluent have no switch depth. Other gases show a typed depth plainly, or the
    // MOD-rule depth marked as such.
    if (g.role == plan::GasRole::Bottom || g.role == plan::GasRole::Diluent) row += A("-", 8);
    else row += F(dive::switch_depth_of(g, step), 8, 1) + (g.switch_depth ? "" : " (MOD rule)");
    s.con.line(row);
  }
}

void add_gas(Session& s) {
  plan::Gas g;
  // Repeats until one of the five role letters is given; any other answer, blank included, is told
  // off and asked again.
  for (;;) {
    s.con.prompt(" Input of gas role: B = bottom, T = travel, D = deco, L = diluent, O = bailout: ");
    const char c = letter_of(s.con.read_line());
    if (c == 'B') g.role = plan::GasRole::Bottom;
    else if (c == 'T') g.role = plan::GasRole::Travel;
    else if (c == 'D') g.role = plan::GasRole::Deco;
    else if (c == 'L') g.role = plan::GasRole::Diluent;
    else if (c == 'O') g.role = plan::GasRole::Bailout;
    else {
      s.con.tell("gas role: B, T, D, L or O");
      continue;
    }
    break;
  }
  s.con.line(" Input of Oxygen-Fraction, fO2: ");
  const double fo2 = ask_real(s.con, " as decimal (eg.: 40 Vol.% O2 = 0.4) ", Answer::SameLine, 6, 3,
                              [](double v) { return gt_q(v, 0.0Q) && le_q(v, 1.0Q); },
                              Field{"fO2", "", "above 0 up to 1", ".21", true, 0, "an oxygen fraction"});
  s.con.line(" Input of Helium-Fraction, fHe: ");
  const double fhe = ask_real(s.con, " as decimal (eg.: 35 Vol.% HELIUM = 0.35) ", Answer::SameLine, 6, 3,
                              [fo2](double v) { return ge_q(v, 0.0Q) && le_q(v, 1.0Q) && q(v) + q(fo2) <= 1.00001Q; },
                              Field{"fHe", "", "0 to 1, with fO2 + fHe at most 1", "0.", true, 0, "a helium fraction"});
  g.mix = plan::Mix::of(fo2, fhe);
  if (g.role != plan::GasRole::Bottom && g.role != plan::GasRole::Diluent) {
    const double step = plan::plan_settings_from_state(s.st).stop_step;
    // A depth where the gas cannot be breathed (beyond its MOD, hypoxic) is
    // refused as the plan would refuse it, and asked again.
    for (;;) {
      s.con.line(" Input of switch depth in [meter & cm] (m.cm): ");
      const double d = ask_real(s.con, " 0 = by the MOD rule (" + trimmed(F(default_depth(g, step), 6, 1)) + " m) ",
                                Answer::SameLine, 5, 1, [](double v) { return ge_q(v, 0.0Q) && lt_q(v, kSwitchDepthBelow); },
                                Field{"switch depth", "m", "0 (MOD rule) to below 400", "0.", false, 0, "a depth"});
      // Cleared on every try, so a 0 after a refused depth means the MOD rule rather than the old
      // value.
      g.switch_depth.reset();
      if (d > 0) g.switch_depth = d;
      const std::string why = plan::switch_depth_refusal(g, step, plan::Environment::of_state(s.st));
      if (why.empty()) break;
      s.con.tell("switch depth: " + why);
    }
  }
  // One bottom gas and one diluent: a new one takes the place of the old.
  if (g.role == plan::GasRole::Bottom || g.role == plan::GasRole::Diluent)
    std::erase_if(s.plan_gases, [role = g.role](const plan::Gas& x) { return x.role == role; });
  s.plan_gases.push_back(g);
  // Re-sorting after each add keeps the numbers shown by print_gases equal to the positions that
  // remove_gas erases.
  sort_gases(s.plan_gases, plan::plan_settings_from_state(s.st).stop_step);
}

void remove_gas(Session& s) {
  // The checker allows 0 up to the list size, so the 1-based number k maps to index k - 1 without
  // running past the end.
  const long long n = static_cast<long long>(s.plan_gases.size());
  const long long k = ask_int(s.con, " Number of the gas to remove (0 = none): ", Answer::SameLine, 3,
                              [n](long long v) { return v >= 0 && v <= n; },
                              Field{"gas number", "", "0 to the last number listed", "0", false, 0, "a gas number"});
  if (k > 0) s.plan_gases.erase(s.plan_gases.begin() + (k - 1));
}

// The decompression models PLAN can plan with, in the order offered. With a
// single one there is nothing to ask.
struct ModelChoice {
  plan::Model model;
  // Matched against the upper-cased first letter of the answer.
  char key;
  const char* name;
};
constexpr ModelChoice kModels[] = {
    {plan::Model::Buehlmann, 'B', "Buehlmann ZH-L16 with gradient factors"},
    {plan::Model::Vpmb, 'V', "VPM-B bubble model, conservatism +0"},
};

plan::Model choose_model(Session& s) {
  // With a single model there is no question and no list printed.
  if (std::size(kModels) == 1) return kModels[0].model;
  for (const ModelChoice& m : kModels) s.con.line(X(1) + std::string(1, m.key) + " = " + m.name);
  for (;;) {
    s.con.prompt(" decompression model (ENTER = " + std::string(1, kModels[0].key) + "): ");
    const char c = letter_of(s.con.read_line());
    // An empty line picks the first model listed.
    if (c == '\0') return kModels[0].model;
    for (const ModelChoice& m : kModels)
      if (m.key == c) return m.model;
    s.con.tell("decompression model: one of the letters listed, or ENTER");
  }
}

// Descent rate of a new dive: an empty line gives the default, 0 reaches the
// depth at once (as D does).
double ask_descent_rate(Session& s) {
  s.con.line(" new dive: Input of descent rate in meters / minute");
  for (;;) {
    s.con.prompt(" (ENTER = 20 m / min., 0 = at once as D does): ");
    const std::string line = s.con.read_line();
    // A blank line gives 20 m/min. Anything unreadable or outside 0 to below 250 is told off and
    // asked again.
    if (trimmed(line).empty()) return kDefaultDescentRate;
    const std::optional<double> v = read_real(line, 5, 0);
    if (v && ge_q(*v, 0.0Q) && lt_q(*v, kDescentRateBelow)) return *v;
    s.con.tell("descent rate: 0 to below 250 m/min, or ENTER for 20 m/min");
  }
}

// Levels until a depth of 0; each run time later than the one before.
std::vector<plan::Level> ask_levels(Session& s) {
  std::vector<plan::Level> levels;
  // n only numbers the prompts; the loop ends from inside when a depth of 0 is given.
  for (int n = 1;; ++n) {
    const std::string head = X(1) + "level" + I(n, 3) + ": ";
    const double depth = ask_real(s.con, head + "Input of DEPTH in [meter & cm] (m.cm), 0 = end: ",
                                  Answer::SameLine, 5, 1,
                                  [](double v) { return v == 0 || (ge_q(v, kLevelDepthMin) && le_q(v, kLevelDepthMax)); },
                                  Field{"level depth", "m", "0 (end) or 1 to 300", "0.", false, 0, "a depth"});
    // The list may be empty if the first depth is 0; cmd_plan checks for that.
    if (depth == 0) return levels;
    // Each run time must be later than the previous level's. For example, after a level ending at
    // 20 min the next must exceed 20; the first only has to exceed 0.
    const double after = levels.empty() ? 0 : levels.back().runtime;
    const double runtime = ask_real(s.con, head + "Input of RUN TIME at its end in minutes (min.): ",
                                    Answer::SameLine, 7, 1,
                                    [after](double v) { return gt_q(v, q(after)) && le_q(v, kLevelRuntimeMax); },
                                    Field{"run time", "min", "later than the level before, at most 1440", "", false, 0,
                                          "a run time"});
    levels.push_back({depth, runtime});
  }
}

// deepest_so_far: the deepest depth of the live dive a plan continues (m).
void show_profile(Session& s, const plan::PlanResult& result, const PlanSource& source, double deepest_so_far) {
  std::string why;
  // The canvas can be null, with the reason left in why; the plan is then kept and only the
  // picture is skipped.
  const std::unique_ptr<PlotCanvas> g = s.plot_modules.new_canvas(why);
  if (g == nullptr) {
    s.con.line(" profile not drawn: " + why);
    return;
  }
  draw_plan_profile(*g, plan_profile(result, {source.program, deepest_so_far, source.tissues}));
  present_plot(s, *g, "PROFILE.PNG", "KELP dive plan");
  // Leaves graphics after presenting, so the console prompts that follow are not drawn over.
  g->leave_graphics();
}

// `why_not`: what is said after "nothing planned" when the plan was refused.
void print_and_save(Session& s, const plan::PlanResult& result, const PlanSource& source, double deepest_so_far,
                    const std::string& why_not) {
  // A refused plan prints only its reason: no table, no files, no picture.
  if (!result.ok()) {
    s.con.line(" PLAN: nothing planned: " + why_not);
    return;
  }
  for (const std::string& l : plan_header_lines(result, source)) s.con.line(l);
  for (const std::string& l : plan_table_lines(result)) s.con.line(l);
  const std::filesystem::path csv = s.prot_dir() / "PLAN.CSV", json = s.prot_dir() / "PLAN.JSON";
  // Each file whole or not at all; "saved" names only what was saved.
  std::vector<std::filesystem::path> saved;
  // Each file is written separately, so a failure of one does not stop the other. The warning says
  // the old file stays only for the Failed status.
  for (const auto& [path, text] : {std::pair{csv, plan_csv(result, source)}, std::pair{json, plan_json(result, source)}}) {
    if (const FileWrite w = replace_file(path, text); !w.ok()) {
      s.warn("kelp: cannot write " + path.string() + ": " + w.why +
             (w.status == FileWrite::Status::Failed ? "; the old file is kept" : ""));
    } else {
      saved.push_back(path);
      s.wrote(path);
    }
  }
  // Nothing is printed here when neither file was saved; the warnings above have said why.
  if (saved.size() == 2) s.con.line(" plan saved as " + csv.string() + " and " + json.filename().string());
  else if (saved.size() == 1) s.con.line(" plan saved as " + saved.front().string());
  show_profile(s, result, source, deepest_so_far);
}

// After a plan: one question, and on Y the variants in one table and the
// slate PROT/SLATE.PDF. Nothing is asked when there is nothing to vary.
void offer_contingencies(Session& s, const plan::PlanInput& in, const plan::PlanResult& result, const PlanSource& source,
                         bool live) {
  const plan::ContingencyOptions opts;
  // Live variants start from the diver's present depth and dive time, and new dives from the
  // surface.
  const std::optional<plan::LiveStart> start =
      live ? std::optional<plan::LiveStart>(plan::LiveStart{s.st.DEPTH, s.st.DIVETIME}) : std::nullopt;
  // The question is skipped for a failed plan, or when the options produce no variant to compute.
  if (!result.ok() || plan::variant_inputs(in, opts, start).empty()) return;
  for (;;) {
    s.con.prompt(" PLAN: contingencies (deeper, longer, lost gas)? Y = yes, ENTER = no: ");
    const char c = letter_of(s.con.read_line());
    // N declines just as ENTER does; any other letter is told off and asked again.
    if (c == '\0' || c == 'N') return;
    if (c == 'Y') break;
    s.con.tell("PLAN: Y for the contingencies, ENTER for none");
  }
  // Live variants continue from the state's tissues, and new-dive variants from the environment
  // alone, matching how the main plan was made.
  const std::vector<plan::Variant> variants = live ? plan::contingency_plans_live(s.st, in, opts)
                                                   : plan::contingency_plans(plan::Environment::of_state(s.st), in, opts);
  for (const std::string& l : contingency_table_lines(result, variants, opts)) s.con.line(l);
  const std::filesystem::path slate = s.prot_dir() / "SLATE.PDF";
  if (const FileWrite w = s.plot_modules.write_slate(slate_document(result, variants, opts, source), slate, SlateFormat::Pdf);
      w.ok()) {
    s.con.line(" slate saved as " + slate.string());
    s.wrote(slate);
  } else {
    s.con.line(" slate not written: " + w.why);
  }
}

plan::PlanInput base_input(const Session& s) {
  plan::PlanInput in;
  // Gases are left empty; each caller adds its own.
  in.settings = plan::plan_settings_from_state(s.st);
  return in;
}

// Only travel and deco gases join an open-circuit plan beside the bottom gas; diluent and bailout
// gases do not.
bool open_circuit_gas(const plan::Gas& g) { return g.role == plan::GasRole::Travel || g.role == plan::GasRole::Deco; }

bool has_diluent(const Session& s) {
  return std::any_of(s.plan_gases.begin(), s.plan_gases.end(), [](const plan::Gas& g) { return g.role == plan::GasRole::Diluent; });
}

// With a diluent at GAS: on the loop (C or ENTER) or open circuit (O).
bool choose_loop(Session& s) {
  for (;;) {
    s.con.prompt(" way of breathing: C = rebreather loop on the diluent, O = open circuit (ENTER = C): ");
    const char c = letter_of(s.con.read_line());
    if (c == '\0' || c == 'C') return true;
    if (c == 'O') return false;
    s.con.tell("way of breathing: C, O or ENTER");
  }
}

// The same plan on the rebreather's loop: the diluent and the bailout gases
// of GAS, the loop's default settings.
void on_the_loop(const Session& s, plan::PlanInput& in) {
  // All earlier gases, the bottom mix of M included, are replaced by the diluent and the bailout
  // gases.
  in.gases.clear();
  for (const plan::Gas& g : s.plan_gases)
    if (g.role == plan::GasRole::Diluent || g.role == plan::GasRole::Bailout) in.gases.push_back(g);
  // The loop plan takes the default Rebreather settings and is forced to Buehlmann, which is why
  // cmd_plan does not ask for a model on the loop.
  in.settings.ccr = plan::Rebreather{};
  in.settings.model = plan::Model::Buehlmann;
}

}  // namespace

plan::PlanInput live_plan_input(const Session& s) {
  plan::PlanInput in = base_input(s);
  // A live plan always breathes the mix of M as its bottom gas; a bottom gas set at GAS is not
  // added here.
  in.gases.push_back({plan::mix_of(s.st), plan::GasRole::Bottom, std::nullopt});
  for (const plan::Gas& g : s.plan_gases)
    if (open_circuit_gas(g)) in.gases.push_back(g);
  // The crushing pressures of the dive so far, for a VPM-B plan.
  in.vpm_record = s.vpm;
  return in;
}

plan::PlanInput new_dive_input(const Session& s, std::vector<plan::Level> levels, double descent_rate) {
  plan::PlanInput in = base_input(s);
  in.settings.descent_rate = descent_rate;
  in.dives.push_back({0, std::move(levels)});
  // The tissues of a new dive start as the program starts them, so that a new
  // dive here plans what D and the ascent would walk from program start.
  in.program_start_tissues = true;
  const bool has_bottom = std::any_of(s.plan_gases.begin(), s.plan_gases.end(),
                                      [](const plan::Gas& g) { return g.role == plan::GasRole::Bottom; });
  // The mix of M is added only when GAS has no bottom gas. Otherwise the GAS bottom gas is added
  // in the loop below, with the travel and deco gases.
  if (!has_bottom) in.gases.push_back({plan::mix_of(s.st), plan::GasRole::Bottom, std::nullopt});
  for (const plan::Gas& g : s.plan_gases)
    if (g.role == plan::GasRole::Bottom || open_circuit_gas(g)) in.gases.push_back(g);
  return in;
}

void cmd_gas(Session& s) {
  for (;;) {
    // The list is printed again before each prompt, so every add or remove is shown at once.
    print_gases(s);
    s.con.prompt(" GAS: A = add, R = remove, ENTER = back: ");
    const char c = letter_of(s.con.read_line());
    if (c == '\0') return;
    if (c == '?') {
      for (const char* const* l = kGasUsage; *l != nullptr; ++l) s.con.line(*l);
      continue;
    }
    if (c == 'A') add_gas(s);
    else if (c == 'R' && !s.plan_gases.empty()) remove_gas(s);
    else if (c == 'R') s.con.tell("GAS: no gas to remove");
    else s.con.tell("GAS: A, R, ? or ENTER");
  }
}

void cmd_plan(Session& s) {
  char c;
  for (;;) {
    s.con.prompt(" PLAN: ENTER = continue this dive, N = new dive, ? = usage: ");
    c = letter_of(s.con.read_line());
    // Only ENTER, N or '?' leaves the loop, and c keeps that choice for the rest of the command.
    if (c == '\0' || c == 'N' || c == '?') break;
    s.con.tell("PLAN: ENTER, N or ?");
  }
  if (c == '?') {
    for (const char* const* l = kPlanDialogueUsage; *l != nullptr; ++l) s.con.line(*l);
    return;
  }
  // A maximum depth of 0 means no dive has been walked, so there is nothing to continue.
  if (c == '\0' && s.st.MAXDEPTH == 0) {
    s.con.line(" PLAN: no dive under way: D first, or N for a new dive");
    return;
  }
  plan::PlanInput in;
  if (c == 'N') {
    const double rate = ask_descent_rate(s);
    std::vector<plan::Level> levels = ask_levels(s);
    if (levels.empty()) {
      s.con.line(" PLAN: no level, nothing planned");
      return;
    }
    in = new_dive_input(s, std::move(levels), rate);
  } else {
    in = live_plan_input(s);
  }
  // The way of breathing is asked only when a diluent is set. Otherwise the model is chosen by the
  // diver.
  if (has_diluent(s) && choose_loop(s)) {
    // On the loop the plan goes with the bailout from the worst point of the
    // dive so far: a diver back at the surface (a finished dive loaded by
    // LOG) has none.
    if (c == '\0' && !(s.st.DEPTH > 0)) {
      s.con.line(" PLAN: the diver is at the surface: N for a new dive from levels");
      return;
    }
    on_the_loop(s, in);
  } else {
    in.settings.model = choose_model(s);
  }
  // What the plan is made with, before it.
  s.con.line(" PLAN: " + plan_model_text(in.settings) + "   " + plan_ascent_text(in.settings));
  s.con.line(X(7) + plan_gases_text(in.settings, in.gases));
  // The same maker serves the plan and the last-stop retries, so each retry uses the same planner
  // as the refused plan.
  auto make = [&](const plan::PlanInput& x) {
    return c == 'N' ? plan::plan_from_levels(plan::Environment::of_state(s.st), x) : plan::plan_from_state(s.st, x);
  };
  const plan::PlanResult result = make(in);
  // The levels are recorded only for a new dive; a continued dive has none to name.
  const PlanSource source{std::string("kelp ") + build_tag(), c == 'N' ? "start-up" : "the dive so far",
                          c == 'N' ? in.dives : std::vector<plan::DiveLevels>{}};
  // A refused VPM-B schedule: the last stop that helps, tried.
  std::string why_not = result.status.text;
  // The retries work on copies, so the input printed, saved and varied below keeps the typed last
  // stop.
  if (result.vpm_refusal)
    why_not += last_stop_advice(*result.vpm_refusal, [&](double last_stop) {
      plan::PlanInput again = in;
      again.settings.last_stop = last_stop;
      return make(again).ok();
    });
  // A plan that continues the dive names the deepest depth of the dive so far.
  print_and_save(s, result, source, c == 'N' ? 0 : s.st.MAXDEPTH, why_not);
  // Contingencies are computed live unless this is a new dive from levels.
  offer_contingencies(s, in, result, source, c != 'N');
}

void cmd_compare(Session& s) {
  // No schedule is computed while the diver is not deeper than 4 m.
  if (!deeper_than_4(s.st)) {
    s.con.line(" CMP: the schedules start deeper than 4 m (D and A first)");
    return;
  }
  s.con.line(" CMP: every schedule from here (numerical step 0.01 min, TBM factors 1.1)");
  // What the multi-gas and VPM-B rows are made with.
  const plan::PlanInput used = live_plan_input(s);
  s.con.line(" multi-gas: " + plan_model_text(used.settings) + ";  VPM-B: conservatism +0 (the schedule of VPM)");
  s.con.line(" both " + plan_ascent_text(used.settings) + ";  " + plan_gases_text(used.settings, used.gases));
  s.con.line(X(1) + pad("schedule", 12) + A("first", 6) + A("stops", 7) + A("deepest", 9) + A("longest stop", 15) +
             A("TTS", 9));
  auto row = [&s](const prognosis::ScheduleSummary& v) {
    // Without stops the longest-stop column is left blank at its 15-character width.
    std::string longest = v.stops > 0 ? F(v.longest, 9, 1) + " @" + I(v.longest_depth, 3) + " m" : X(15);
    s.con.line(X(1) + pad(v.name, 12) + I(v.first_stop, 6) + I(v.stops, 7) + I(v.deepest, 9) + longest +
               F(v.tts, 9, 1));
  };
  for (const prognosis::ScheduleSummary& v : prognosis::compare_variants(s.st)) row(v);
  auto planned = [&](plan::Model model, const char* name) {
    plan::PlanInput in = used;
    in.settings.model = model;
    const plan::PlanResult r = plan::plan_from_state(s.st, in);
    // A failed or empty plan prints its status text in place of a row, so the table keeps one line
    // per schedule.
    if (!r.ok() || r.dives.empty()) s.con.line(X(1) + pad(name, 12) + "not planned: " + r.status.text);
    else row(plan::plan_summary(r.dives.front(), name));
  };
  planned(plan::Model::Buehlmann, "multi-gas");
  // The VPM-B row is the schedule VPM prints, on the same gases.
  const vpmb::Schedule vpm = live_vpm_schedule(s);
  if (!vpm.status.ok()) s.con.line(X(1) + pad("VPM-B", 12) + "not planned: " + live_vpm_refusal(s, vpm));
  else row(vpm_summary(vpm, "VPM-B"));
}

}  // namespace kelp
