/*
 * Prints no-decompression tables at the surface. T prints the mix, the MOD lines and one plain NDL
 * table. ASY, OC and RL all go through two_pass_table, which asks for a surface interval (and, for
 * RL, a gain) and then prints a comparison table and a variant table. Each NdlPlan carries the
 * interval rule, the SI, a factor and the Buehlmann flag.
 */
#include "app/commands/tables.hpp"

#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "tables/ndl.hpp"
#include "tables/ndl_q.hpp"

namespace kelp {

namespace {

using tables::Interval;
using tables::NdlEntry;
using tables::NdlPlan;

// All entries of a table on one line.
void print_entries(Console& c, const std::vector<NdlEntry>& entries) {
  std::string line;
  // Each entry reads like " 12.0 m:  96.0 min. ".
  for (const NdlEntry& e : entries) line += " " + F(e.depth, 4, 1) + " m: " + F(e.limit, 5, 1) + " min. ";
  c.line(line);
}

// One of the two-pass commands: the comparison pass and the pass with its rule.
struct TwoPass {
  const char* si_prompt;
  const char* heading1;
  const char* heading2;
  Interval comparison;
  Interval variant;
};

constexpr TwoPass kAsy{" planned SI (surface interval) in min? ", " NDL table, symmetrical as comparison: ",
                       " NDL table, asymmetrical desaturation! ", Interval::Symmetric, Interval::Asymmetric};
constexpr TwoPass kOc{" planned SI (in min)? ", " NDL table, symm., w/o OC, as comparison: ",
                      " NDL table with OXYGEN CORRECTION! ", Interval::Symmetric, Interval::OxygenCorrected};
// RL uses the shunt rule in both passes; only the factor differs, 1.0 in the comparison and
// shunt_factor(si) times the gain in the variant.
constexpr TwoPass kRl{" planned SI in min? ", " NDL table, symmetrical for comparison: ",
                      " NDL table, with RL Shunt correction! ", Interval::NitrogenShunt, Interval::NitrogenShunt};

// F5.3; 0 (also an empty line) takes the default, else 1.0 <= GAIN <= 1.5.
double ask_shunt_gain(Console& c) {
  // Zero, which an empty line also gives, stands for the default gain; any other value must lie
  // within the shunt gain limits or is asked again.
  const double gain = ask_real(c, " GAIN Factor (>1.001, <1.25)=?", Answer::SameLine, 5, 3, [](double v) {
    return is_zero_q(v) || (ge_q(v, tables::kMinShuntGain) && le_q(v, tables::kMaxShuntGain));
  }, Field{"GAIN factor", "", "0 (default) or 1.0 to 1.5", "1.1", false, 0, "a GAIN factor"});
  return is_zero_q(gain) ? tables::kDefaultShuntGain : gain;
}

void two_pass_table(Session& s, const TwoPass& t) {
  Console& c = s.con;
  // The SI is read as F3.0 in minutes.
  const double si = ask_real(c, t.si_prompt, Answer::SameLine, 3, 0);
  const bool shunt = t.variant == Interval::NitrogenShunt;
  const double gain = shunt ? ask_shunt_gain(c) : 1.0;
  // RL never applies the Buehlmann correction; the other two follow BSAFE.
  const bool bsafe = !shunt && s.st.BSAFE;
  c.line(std::string(" ") + t.heading1);
  print_entries(c, tables::ndl_table(s.st, NdlPlan{t.comparison, si, 1.0, bsafe}));
  c.line(std::string(" ") + t.heading2);
  const double factor = shunt ? tables::shunt_factor(si) * gain : 1.0;
  print_entries(c, tables::ndl_table(s.st, NdlPlan{t.variant, si, factor, bsafe}));
}

}  // namespace

void cmd_ndl_table(Session& s) {
  Console& c = s.con;
  ProfileState& st = s.st;
  // The tables need the diver at the surface.
  if (!is_zero_q(st.DEPTH)) {
    c.line(" at first: complete ascent! ");
    return;
  }
  c.line(std::string(" ") + "      Mix    " + " O2 = " + F(st.FO2, 5, 2) + "   He = " + F(st.FHE, 5, 2) +
         "   N2 = " + F(st.FN2, 5, 2));
  for (const tables::ModLine& m : tables::kModLines)
    c.line(std::string("    ") + m.label + F(tables::mod_depth(m.po2, st.FO2), 5, 1));
  c.line(std::string("    ") + " No Decompression Limits / NDL : ");
  print_entries(c, tables::ndl_table(st, NdlPlan{Interval::None, 0, 1.0, st.BSAFE}));
}

void cmd_asy_table(Session& s) { two_pass_table(s, kAsy); }
void cmd_oc_table(Session& s) { two_pass_table(s, kOc); }
void cmd_rl_table(Session& s) { two_pass_table(s, kRl); }

}  // namespace kelp
