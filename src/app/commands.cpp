/*
 * Defines the precondition tests the command table uses, the table itself, and the matching of a
 * typed four-character command word to its entry. The tests compare double fields of the profile
 * state in binary128 through the quad helpers. match_command scans kCommands in order, and each
 * entry's spellings in order, and returns the first entry that spelled accepts; each entry pairs
 * an optional test on the state with the routine that runs the command. Wrappers around the ascent
 * and the ASY and OC routines pick their behaviour from the depth when they run.
 */
#include "app/commands.hpp"

#include "app/command_loop.hpp"
#include "app/help_status.hpp"
#include "app/prompts.hpp"
#include "base/quad.hpp"
#include "coeff/matrix_select.hpp"
#include "coeff/model_switches.hpp"
#include "output/plot_window.hpp"
#include "output/state_file.hpp"
#include "oxtox/k_plan.hpp"
#include "procedures/comex.hpp"
#include "procedures/rgbm.hpp"
#include "procedures/saturation.hpp"
#include "prognosis/prognosis_commands.hpp"
#include "risk/box_profile.hpp"
#include "risk/deco_stress.hpp"
#include "risk/pdcs.hpp"
#include "risk/risk_estimators.hpp"
#include "tables/ndl_commands.hpp"
#include "tissue/ascent.hpp"
#include "tissue/deco_stop.hpp"
#include "tissue/dive.hpp"
#include "tissue/surface.hpp"

namespace kelp {

// Strict: at exactly 4.0 m the test fails, so the S, PMRC and AD entries need a depth above it,
// and cmd_asy and cmd_oc offer no prognosis at 4.0 m.
bool deeper_than_4(const ProfileState& st) { return gt_q(st.DEPTH, 4.0Q); }
// Used only by the TBM entry; strict like deeper_than_4, so 3.0 m fails and 3.01 m passes.
bool deeper_than_3(const ProfileState& st) { return gt_q(st.DEPTH, 3.0Q); }
// Both limits must be passed: a dive to 20 m lasting 5.0 min fails on time, and one to 6.0 m for
// 30 min fails on depth. This gates PDCS, BPA, RE, CP and CS.
bool dive_logged(const ProfileState& st) { return gt_q(st.MAXDEPTH, 6.0Q) && gt_q(st.DIVETIME, 5.0Q); }
// Tests the deepest point reached, not the present depth, so SAT stays available after ascending
// from below 9.2 m.
bool saturation_depth(const ProfileState& st) { return gt_q(st.MAXDEPTH, 9.2Q); }
// Together with deeper_than_4 this leaves a band, above zero and up to 4 m, in which neither test
// holds.
bool at_surface(const ProfileState& st) { return is_zero_q(st.DEPTH); }
// A helium fraction up to 0.005 still counts as air; fHe 0.01 at the surface fails, which keeps RL
// closed for helium mixes.
bool at_surface_on_air(const ProfileState& st) { return le_q(st.FHE, 0.005Q) && at_surface(st); }

namespace {

// An ascent is followed by the deco prognoses, which run only while the
// diver is deeper than 4 m.
void cmd_ascent_and_prognoses(Session& s) {
  // The ascent runs before the prognoses so that they see the new depth; the depth test lies
  // inside prognoses_after_ascent.
  cmd_ascent(s);
  prognoses_after_ascent(s);
}

// ASY and OC: below 4 m the prognosis, at the surface the NDL table, in
// between nothing.
void cmd_asy(Session& s) {
  // At most one branch holds; between the surface and 4 m inclusive the command does nothing.
  if (deeper_than_4(s.st)) cmd_asy_prognosis(s);
  else if (at_surface(s.st)) cmd_asy_table(s);
}
// Same choice as ASY: the prognosis above 4 m, the table at zero depth, nothing in between.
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
    {{"NC", "nc"}, nullptr, coeff::cmd_n2_matrix},
    {{"HC", "hc"}, nullptr, coeff::cmd_he_matrix},
    {{"ASY", "asy"}, nullptr, cmd_asy},
    {{"OC", "oc"}, nullptr, cmd_oc},
    {{"RL", "rl"}, at_surface_on_air, cmd_rl_table},
    {{"B", "b"}, nullptr, cmd_buehlmann_correction},
    {{"LS", "ls"}, nullptr, cmd_last_stop},
    {{"AR", "ar"}, nullptr, cmd_ascent_rate},
    {{"AD", "ad"}, deeper_than_4, cmd_accelerated},
    {{"TBM", "tbm"}, deeper_than_3, cmd_tunnel_work},
    {{"GF", "gf"}, nullptr, cmd_gradient_factors},
    {{"MX", "mx"}, nullptr, coeff::cmd_balanced_matrix},
    {{"TA", "ta"}, nullptr, coeff::cmd_temperature_adaption},
    {{"PDCS", "pdcs"}, dive_logged, cmd_pdcs},
    {{"BPA", "bpa"}, dive_logged, cmd_box_profile},
    {{"RE", "re"}, dive_logged, cmd_risk_estimators},
    {{"LAT", "lat"}, nullptr, coeff::cmd_latency},
    {{"O2", "o2"}, nullptr, cmd_o2_half_time},
    {{"di", "DI"}, nullptr, cmd_density},
    {{"te", "TE"}, nullptr, cmd_temperature},
    {{"rs", "RS"}, nullptr, procedures::cmd_rgbm_simulator},
    {{"bp", "BP"}, nullptr, cmd_ball_park},
    {{"hm", "HM"}, nullptr, cmd_heat_map},
    {{"cp", "CP"}, dive_logged, procedures::cmd_comex_bounce},
    {{"cs", "CS"}, dive_logged, procedures::cmd_comex_saturation},
    {{"SAT", "sat"}, saturation_depth, procedures::cmd_sat},
    {{"K", "k"}, nullptr, cmd_k_plan},
    {{"ds", "DS"}, nullptr, cmd_deco_stress},
    {{"bsc", "BSC"}, nullptr, coeff::cmd_shunt_correction},
    {{"ON", "on"}, nullptr, cmd_numsol_on},
    {{"OFF", "off"}, nullptr, cmd_numsol_off},
    {{"CLR", "clr"}, nullptr, cmd_clear},
    {{"!"}, nullptr, cmd_second_processor},
};

// True only for a four-character cmd4 that begins with the spelling and is blank after it: "MX"
// matches "MX  " but not "MXA ". Empty filler spellings never match, so "    " finds no entry.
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

// Since the tail after a spelling must be blanks, "OFF " skips O and reaches OFF; a mixed-case
// word such as "Gf  " matches no entry and yields nullptr.
const Command* match_command(std::string_view cmd4) {
  for (const Command& c : kCommands)
    for (std::string_view sp : c.spellings)
      if (spelled(sp, cmd4)) return &c;
  return nullptr;
}

}  // namespace kelp
