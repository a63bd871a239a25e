#include "app/commands.hpp"

#include "app/command_loop.hpp"
#include "app/help_status.hpp"
#include "app/prompts.hpp"
#include "base/quad.hpp"
#include "coeff/matrix_select.hpp"
#include "coeff/model_switches.hpp"
#include "procedures/comex.hpp"
#include "procedures/rgbm.hpp"
#include "procedures/saturation.hpp"
#include "prognosis/prognosis_commands.hpp"

namespace kelp {

bool deeper_than_4(const ProfileState& st) { return gt_q(st.DEPTH, 4.0Q); }
bool deeper_than_3(const ProfileState& st) { return gt_q(st.DEPTH, 3.0Q); }
bool dive_logged(const ProfileState& st) { return gt_q(st.MAXDEPTH, 6.0Q) && gt_q(st.DIVETIME, 5.0Q); }
bool saturation_depth(const ProfileState& st) { return gt_q(st.MAXDEPTH, 9.2Q); }
bool at_surface(const ProfileState& st) { return is_zero_q(st.DEPTH); }
bool at_surface_on_air(const ProfileState& st) { return le_q(st.FHE, 0.005Q) && at_surface(st); }

namespace {

// In matching order. Commands with a depth-dependent second form (ASY, OC)
// choose it in their own routine.
constexpr Command kCommands[] = {
    {{"?", "??", "HELP", "help"}, nullptr, cmd_help},
    {{"Q", "EX", "q", "ex"}, nullptr, cmd_quit},
    {{"Z", "z"}, nullptr, cmd_status},
    {{"M", "m"}, nullptr, cmd_mix},
    {{"V", "v"}, nullptr, cmd_sac},
    {{"R", "r"}, nullptr, cmd_rq},
    {{"W", "w"}, nullptr, cmd_workload},
    {{"L", "l"}, nullptr, cmd_air_pressure},
    {{"S", "s"}, deeper_than_4, cmd_scenarios},
    {{"PMRC", "pmrc"}, deeper_than_4, cmd_pmrc},
    {{"NC", "nc"}, nullptr, coeff::cmd_n2_matrix},
    {{"HC", "hc"}, nullptr, coeff::cmd_he_matrix},
    {{"ASY", "asy"}, nullptr, cmd_asy_at_depth},
    {{"OC", "oc"}, nullptr, cmd_oc_at_depth},
    {{"B", "b"}, nullptr, cmd_buehlmann_correction},
    {{"LS", "ls"}, nullptr, cmd_last_stop},
    {{"AR", "ar"}, nullptr, cmd_ascent_rate},
    {{"AD", "ad"}, deeper_than_4, cmd_accelerated},
    {{"TBM", "tbm"}, deeper_than_3, cmd_tunnel_work},
    {{"GF", "gf"}, nullptr, cmd_gradient_factors},
    {{"MX", "mx"}, nullptr, coeff::cmd_balanced_matrix},
    {{"TA", "ta"}, nullptr, coeff::cmd_temperature_adaption},
    {{"LAT", "lat"}, nullptr, coeff::cmd_latency},
    {{"O2", "o2"}, nullptr, cmd_o2_half_time},
    {{"di", "DI"}, nullptr, cmd_density},
    {{"te", "TE"}, nullptr, cmd_temperature},
    {{"rs", "RS"}, nullptr, procedures::cmd_rgbm_simulator},
    {{"bp", "BP"}, nullptr, cmd_ball_park},
    {{"cp", "CP"}, dive_logged, procedures::cmd_comex_bounce},
    {{"cs", "CS"}, dive_logged, procedures::cmd_comex_saturation},
    {{"SAT", "sat"}, saturation_depth, procedures::cmd_sat},
    {{"bsc", "BSC"}, nullptr, coeff::cmd_shunt_correction},
    {{"ON", "on"}, nullptr, cmd_numsol_on},
    {{"OFF", "off"}, nullptr, cmd_numsol_off},
    {{"CLR", "clr"}, nullptr, cmd_clear},
    {{"!"}, nullptr, cmd_second_processor},
};

bool spelled(std::string_view spelling, std::string_view cmd4) {
  if (spelling.empty() || cmd4.size() != 4 || spelling.size() > 4) return false;
  if (cmd4.substr(0, spelling.size()) != spelling) return false;
  for (char c : cmd4.substr(spelling.size()))
    if (c != ' ') return false;
  return true;
}

}  // namespace

std::span<const Command> command_table() { return kCommands; }

const Command* match_command(std::string_view cmd4) {
  for (const Command& c : kCommands)
    for (std::string_view sp : c.spellings)
      if (spelled(sp, cmd4)) return &c;
  return nullptr;
}

}  // namespace kelp
