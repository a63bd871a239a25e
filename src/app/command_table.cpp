/*
 * Builds the table that maps each accepted command word to an optional precondition on the profile
 * state and the routine that runs it, and matches a typed four-character word against it.
 * match_command walks kCommands in order, and each entry's spellings in order, returning the first
 * entry that spelled accepts. Two small wrappers give the A, ASY and OC entries behaviour that
 * depends on the depth at the moment they run.
 */
#include "app/command_table.hpp"

#include "app/commands/coefficients.hpp"
#include "app/commands/help_status.hpp"
#include "app/commands/oxygen.hpp"
#include "app/commands/parameters.hpp"
#include "app/commands/plan.hpp"
#include "app/commands/plots.hpp"
#include "app/commands/procedures.hpp"
#include "app/commands/recorded.hpp"
#include "app/commands/profile.hpp"
#include "app/commands/program.hpp"
#include "app/commands/prognosis.hpp"
#include "app/commands/risk.hpp"
#include "app/commands/saturation.hpp"
#include "app/commands/state_file.hpp"
#include "app/commands/tables.hpp"
#include "app/commands/vpmb.hpp"
#include "state/queries.hpp"

namespace kelp {

namespace {

// An ascent is followed by the deco prognoses, which run only while the
// diver is deeper than 4 m.
void cmd_ascent_and_prognoses(Session& s) {
  // The ascent runs first so that the prognoses see the depth it leaves behind;
  // prognoses_after_ascent is called every time, so any depth test lies inside it.
  cmd_ascent(s);
  prognoses_after_ascent(s);
}

// ASY and OC: below 4 m the prognosis, at the surface the NDL table, in
// between nothing.
void cmd_asy(Session& s) {
  // At most one branch can hold, since a depth above 4 m is not zero; at 2.5 m neither holds and
  // ASY prints nothing at all.
  if (deeper_than_4(s.st)) cmd_asy_prognosis(s);
  else if (at_surface(s.st)) cmd_asy_table(s);
}
// Same choice as ASY: the prognosis above 4 m, the table at zero depth, silence in the band
// between.
void cmd_oc(Session& s) {
  if (deeper_than_4(s.st)) cmd_oc_prognosis(s);
  else if (at_surface(s.st)) cmd_oc_table(s);
}

// In matching order. Commands with a depth-dependent second form (ASY, OC)
// choose it in their own routine.
constexpr Command kCommands[] = {
    {{"?", "??", "HELP", "help"}, nullptr, cmd_help},
    {{"Q", "EX", "q", "ex"}, nullptr, cmd_quit},
    {{"D", "d"}, nullptr, cmd_dive},
    {{"E", "e"}, nullptr, cmd_stop},
    {{"O", "o"}, nullptr, cmd_desaturation},
    {{"A", "a"}, nullptr, cmd_ascent_and_prognoses},
    {{"Z", "z"}, nullptr, cmd_status},
    {{"F", "f"}, nullptr, cmd_state_file},
    {{"N", "n"}, nullptr, cmd_repetitive_ndl},
    {{"M", "m"}, nullptr, cmd_mix},
    {{"P", "p"}, nullptr, cmd_plot},
    {{"%P", "%p"}, nullptr, cmd_percent_plot},
    {{"T", "t"}, nullptr, cmd_ndl_table},
    {{"V", "v"}, nullptr, cmd_sac},
    {{"R", "r"}, nullptr, cmd_rq},
    {{"W", "w"}, nullptr, cmd_workload},
    {{"L", "l"}, nullptr, cmd_air_pressure},
    {{"S", "s"}, deeper_than_4, cmd_scenarios},
    {{"PMRC", "pmrc"}, deeper_than_4, cmd_pmrc},
    {{"NC", "nc"}, nullptr, cmd_n2_matrix},
    {{"HC", "hc"}, nullptr, cmd_he_matrix},
    {{"ASY", "asy"}, nullptr, cmd_asy},
    {{"OC", "oc"}, nullptr, cmd_oc},
    {{"RL", "rl"}, at_surface_on_air, cmd_rl_table},
    {{"B", "b"}, nullptr, cmd_buehlmann_correction},
    {{"LS", "ls"}, nullptr, cmd_last_stop},
    {{"AR", "ar"}, nullptr, cmd_ascent_rate},
    {{"AD", "ad"}, deeper_than_4, cmd_accelerated},
    {{"TBM", "tbm"}, deeper_than_3, cmd_tunnel_work},
    {{"GF", "gf"}, nullptr, cmd_gradient_factors},
    {{"MX", "mx"}, nullptr, cmd_balanced_matrix},
    {{"TA", "ta"}, nullptr, cmd_temperature_adaption},
    {{"PDCS", "pdcs"}, dive_logged, cmd_pdcs},
    {{"BPA", "bpa"}, dive_logged, cmd_box_profile},
    {{"RE", "re"}, dive_logged, cmd_risk_estimators},
    {{"LAT", "lat"}, nullptr, cmd_latency},
    {{"O2", "o2"}, nullptr, cmd_o2_half_time},
    {{"di", "DI"}, nullptr, cmd_density},
    {{"te", "TE"}, nullptr, cmd_temperature},
    {{"rs", "RS"}, nullptr, cmd_rgbm_simulator},
    {{"bp", "BP"}, nullptr, cmd_ball_park},
    {{"hm", "HM"}, nullptr, cmd_heat_map},
    {{"cp", "CP"}, dive_logged, cmd_comex_bounce},
    {{"cs", "CS"}, dive_logged, cmd_comex_saturation},
    {{"SAT", "sat"}, saturation_depth, cmd_sat},
    {{"K", "k"}, nullptr, cmd_k_plan},
    {{"ds", "DS"}, nullptr, cmd_deco_stress},
    {{"bsc", "BSC"}, nullptr, cmd_shunt_correction},
    {{"ON", "on"}, nullptr, cmd_numsol_on},
    {{"OFF", "off"}, nullptr, cmd_numsol_off},
    {{"CLR", "clr"}, nullptr, cmd_clear},
    {{"GAS", "gas"}, nullptr, cmd_gas},
    {{"PLAN", "plan"}, nullptr, cmd_plan},
    {{"CMP", "cmp"}, nullptr, cmd_compare},
    {{"!"}, nullptr, cmd_second_processor},
    {{"VPM", "vpm"}, deeper_than_4, cmd_vpm},
    {{"LOG", "log"}, nullptr, cmd_log},
};

// True only when cmd4 is exactly four characters, begins with the spelling and has nothing but
// blanks after it: "NC" matches "NC  " but not "NCX " or a two-character "NC". An empty spelling,
// the filler of unused slots, never matches, so a blank word "    " cannot hit a padding slot.
bool spelled(std::string_view spelling, std::string_view cmd4) {
  if (spelling.empty() || cmd4.size() != 4 || spelling.size() > 4) return false;
  if (cmd4.substr(0, spelling.size()) != spelling) return false;
  for (char c : cmd4.substr(spelling.size()))
    if (c != ' ') return false;
  return true;
}

}  // namespace

// The span views the static array, so it stays valid for the whole run and keeps the matching
// order.
std::span<const Command> command_table() { return kCommands; }

// Because the rest after a spelling must be blanks, a short spelling never captures a longer word:
// "O2  " skips the O entry and reaches O2. Spellings are case-sensitive, so a mixed-case word like
// "Nc  " matches nothing and yields nullptr.
const Command* match_command(std::string_view cmd4) {
  for (const Command& c : kCommands)
    for (std::string_view sp : c.spellings)
      if (spelled(sp, cmd4)) return &c;
  return nullptr;
}

}  // namespace kelp
