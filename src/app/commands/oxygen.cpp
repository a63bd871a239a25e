/*
 * Runs the K command: asks for a target pO2, has oxtox::k_plan evaluate the state's CNS-OT and
 * P-OT K values at that pO2, and prints the maxima, the fraction of each maximum used so far and,
 * where the plan gives one, the time still left. The label arrays are indexed in step with
 * plan.cns and plan.pot, so the plan must have no more levels than the arrays have labels.
 */
#include "app/commands/oxygen.hpp"

#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "oxtox/k_plan.hpp"

namespace kelp {

namespace {

// Four CNS levels; these labels head both the line of maxima and the line of ratios.
constexpr const char* kCnsRiskLabels[] = {" 1% risk: ", "  2% risk: ", "  4% risk: ", "  6% risk: "};
constexpr const char* kCnsTimeLabels[] = {" max. time [min] for 1% CNS risk: ", " max. time [min] for 2% CNS risk: ",
                                          " max. time [min] for 4% CNS risk: ", " max. time [min] for 6% CNS risk: "};
constexpr const char* kPotRatioLabels[] = {" -2% delta VC: ", " -10% delta VC: "};
constexpr const char* kPotTimeLabels[] = {" max. time [h] for - 2 % delta VC: ", " max. time [h] for - 10 % delta VC: "};

// F5.2; 0 (also an empty line) takes the default, otherwise 0.5 <= P <= 6.
double ask_target_po2(Console& c) {
  // The check accepts 0 or the band from oxtox::kMinTargetPo2 to oxtox::kMaxTargetPo2, compared in
  // binary128.
  const double p = ask_real(c, std::string(" ") + " in [atm] !!! " + " ", Answer::SameLine, 5, 2, [](double v) {
    return is_zero_q(v) || (ge_q(v, oxtox::kMinTargetPo2) && le_q(v, oxtox::kMaxTargetPo2));
  }, Field{"target pO2", "atm", "0 (default) or 0.5 to 6", "1.4", false, 0, "a pO2"});
  // A zero answer becomes oxtox::kDefaultTargetPo2; any other accepted value is used as typed.
  return is_zero_q(p) ? oxtox::kDefaultTargetPo2 : p;
}

}  // namespace

void cmd_k_plan(Session& s) {
  Console& c = s.con;
  const ProfileState& st = s.st;
  c.line(std::string(" ") + " K-Value Plan: CNS-OT & P-OT");
  c.line(std::string(" ") + " Target pO2, default = 1.6: ");
  const double p = ask_target_po2(c);
  // The plan is computed once from the state as it stands, and the command only reads that state.
  const oxtox::KPlan plan = oxtox::k_plan(st, p);

  c.line(std::string(" ") + " topical K CNS-OT: " + F(st.KCNSOT, 10, 1) + "        topical K P-OT: " +
         F(st.KPOT, 8, 1));
  c.line(std::string(" ") + "****  K max values  ****************** CNS-OT: ");
  std::string maxima = " ", ratios = " ";
  // Builds two lines in parallel, pairing each level's label with its maximum from oxtox::kCnsKMax
  // and with the plan's ratio for that level.
  for (std::size_t i = 0; i < plan.cns.size(); ++i) {
    maxima += kCnsRiskLabels[i] + F(oxtox::kCnsKMax[i], 8, 0);
    ratios += kCnsRiskLabels[i] + F(plan.cns[i].ratio, 4, 3);
  }
  c.line(maxima);
  c.line(std::string(" ") + " percent of K max dose: ");
  c.line(ratios);
  // A level with no remaining time is skipped, so this block may print fewer lines than there are
  // levels.
  for (std::size_t i = 0; i < plan.cns.size(); ++i)
    if (plan.cns[i].remaining) c.line(std::string(" ") + kCnsTimeLabels[i] + F(*plan.cns[i].remaining, 6, 1));

  // The P-OT maxima are printed as fixed text rather than taken from the plan.
  c.line(std::string(" ") + "****  K max values P-OT:  244      1220 **** ");
  c.line(std::string(" ") + " percent of K max dose: ");
  std::string pot = " ";
  for (std::size_t i = 0; i < plan.pot.size(); ++i) pot += kPotRatioLabels[i] + F(plan.pot[i].ratio, 4, 3);
  c.line(pot);
  for (std::size_t i = 0; i < plan.pot.size(); ++i)
    if (plan.pot[i].remaining) c.line(std::string(" ") + kPotTimeLabels[i] + F(*plan.pot[i].remaining, 7, 3));
}

}  // namespace kelp
