/*
 * Prints the two help pages, the usage text of the added command words, and the status screen Z.
 * Both cmd_help and cmd_status break their output with kContinueLine and a wait for Enter.
 * kAddedWords is the one list behind both the help's last line and show_usage, so a row added
 * there appears in added_words_line and answers "WORD ?" at the same time. Nothing here changes
 * the profile state; cmd_status only reads it and derives pO2 from FO2 and the ambient pressure at
 * the present depth.
 */
#include "app/commands/help_status.hpp"

#include <cctype>
#include <string>

#include "app/commands/plan.hpp"
#include "app/commands/recorded.hpp"
#include "app/commands/vpmb.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"

namespace kelp {

// Printed by cmd_help and cmd_status right before their waits for Enter, and given external
// linkage so other paged screens can print the same text.
const char* const kContinueLine = "        ... continue with: ENTER";

namespace {

// Printed line by line before the first wait for Enter; each literal is output as it stands, so
// its spacing sets the column alignment on screen.
const char* const kHelpPage1[] = {
    "  KELP Version 3_11:      02/2024",
    " ?    = info, help",
    " HELP = help, info",
    " Q    = program end (QUIT)",
    " EX   = program end (EXIT)",
    " D    = DIVE: input of bottom depth and dive time",
    " A    = ASCENT: input of next stage  (decompression stop depth)",
    " E    = de-saturation: calculation of decompressionobligation (stop time)",
    " O    = time to desaturation and time-to-flight",
    " Z    = the topical dive parameters and the compartment values",
    " F    = Filename for the compartment protocol",
    " N    = NDL for the next RD (Repetitive Dive)",
    " T    = NDL - TABLE: complete NoDecoLimits",
    " P    = PLOT of the compartment values",
    " M    = MIX: change of breathing mix",
    " V    = RMV / SAC (25 L/min.) ",
    " R    = Respiratory Quotient, 0.5 < Rq < 1.5",
    " W    = Workload, i.e. O2 consumption 0.25 < VO2 < 3 L/min.",
    " L    = ambient air pressure (altitude diving)",
    " S    = SIMULATION of various deco scenarios",
    " PMRC = deco prognosis acc. DAN DSL/PMRC",
    " NC   = N2 coefficients",
    " HC   = HE coefficients",
    " ASY  = asymmetrical desaturation (acc. NEDU)",
    " OC   = Oxygen Correctionfactor (acc. NMRC)",
    " BSC  = Buehlmann Shunt Correction",
};

// Printed after Enter and followed by added_words_line, so the added words always form the last
// line of the help.
const char* const kHelpPage2[] = {
    " O2   = O2 half-time, 45 < 02 HT < 240 min (acc. NOAA)",
    " RL   = Right-/Left shunt correction only N2 NDL table!",
    " B    = Buehlmann table correction",
    " LS   = Last Stop: depth of last stop 1.5 < LS <= 9.0 m",
    " GF   = Gradient Factors GF Hi / Lo 0 < GF <= 1.0",
    " AR   = Ascent Rate: 0.05 < AR < 240.0 m / min",
    " AD   = Accelerated Decompression  decompression with EAN50, EAN75, EAN98",
    " TA   = Temperature Adaption, in 2 stages: cool <--> cold",
    " MX   = topical coefficient matrix, balanced for mix gas",
    " LAT  = Latency: delay by mix change",
    " DI   = tuning of density: Fresh-/ Seawater",
    " TE   = tuning of water temperature",
    " RS   = RGBM Simulator, reduction factors, CHI 1 - CHI 3",
    " ON   = numerical solution ON",
    " OFF  = numerical solution OFF",
    " PDCS = P(DCS), DCS Probability",
    " BPA  = (NMRI) BOX PROFILE AIR!",
    " RE   = Risk Estimators (only: EOD and OTF)",
    " %P   = percent plot, acc.: DAN DRA for Air/EANx",
    " BP   = Ball Park, diver rule-of-thumb",
    " TBM  = Tunnel Boring Machine",
    " HM   = HEAT MAP, for TMX/Trimix",
    " CP   = COMEX Procedure for BOUNCE DIVES!",
    " SAT  = MT92, N-15 and USN Procedures for SAT DIVES (1991 & 2018!)",
    " K    = K Value Plan for CNS-OT & P-OT",
    " DS   = deco stress indicators  PrT & I (DCIEM)",
    " CLR  = Clear, initialization of all variables!",
    " !    = back to Windows (2nd. cmd. processor)",
};

// The words this program adds to the command table, in the order the help
// names them, each with the text "WORD ?" shows. A new command word gets a
// row here, and with it a place in the help's last line.
struct AddedWord {
  // show_usage compares it as written and in its all-lower-case form, and added_words_line joins
  // it into the help's last line.
  const char* word;                // the upper-case spelling
  // Walked until the nullptr entry, so every usage array must end with one.
  const char* const* usage;        // lines, ended by nullptr
};
// The first row also supplies the example in the help's last line, so this list must not be empty.
const AddedWord kAddedWords[] = {
    {"GAS", kGasUsage},
    {"PLAN", kPlanDialogueUsage},
    {"CMP", kCompareUsage},
    {"VPM", kVpmUsage},
    {"LOG", kLogUsage},
};

// Takes its argument by value and lowers each byte through unsigned char, since std::tolower on a
// negative char value is undefined.
std::string lower(std::string t) {
  for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return t;
}

}  // namespace

// With the rows above this yields " added: GAS, PLAN, CMP, VPM, LOG - type the word and ? for its
// usage (GAS ?)"; the separator is left out only before the first word.
std::string added_words_line() {
  std::string words;
  for (const AddedWord& a : kAddedWords) words += std::string(words.empty() ? "" : ", ") + a.word;
  return " added: " + words + " - type the word and ? for its usage (" + kAddedWords[0].word + " ?)";
}

// Page one, the continue line and a wait for Enter, then page two and the added words, which
// appear in neither page array.
void cmd_help(Session& s) {
  for (const char* l : kHelpPage1) s.con.line(l);
  s.con.line(kContinueLine);
  s.con.wait_enter();
  for (const char* l : kHelpPage2) s.con.line(l);
  s.con.line(added_words_line());
}

// Trailing blanks are stripped, the last character must be '?', then blanks before it are stripped
// too: "GAS ?", "GAS?" and "gas   ?  " all match, while " GAS ?" with a leading blank does not.
// The word must equal the upper- or all-lower-case spelling, so "Gas ?" returns false.
bool show_usage(Session& s, const std::string& line) {
  // The word from column 1, then blanks or none, then the question mark.
  auto trimmed = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  std::string word = trimmed(line);
  // A lone "?" has size 1 and returns false here; the command table has its own "?" spelling for
  // help.
  if (word.size() < 2 || word.back() != '?') return false;
  word = trimmed(word.substr(0, word.size() - 1));
  for (const AddedWord& a : kAddedWords) {
    if (word != a.word && word != lower(a.word)) continue;
    // Prints each usage line up to the nullptr end; the first matching row ends the search.
    for (const char* const* l = a.usage; *l != nullptr; ++l) s.con.line(*l);
    return true;
  }
  return false;
}

void cmd_status(Session& s) {
  const ProfileState& st = s.st;
  Console& c = s.con;
  // Ambient pressure at the present depth comes from the state's pamb; for FO2 0.21 and 2.0 bar
  // ambient this gives 0.42 bar.
  const double po2 = st.FO2 * st.pamb(st.DEPTH);

  c.line(" physical parameters: ");
  c.line(" water density: " + F(st.RHO, 8, 3) + " " + " water temperature: " + F(st.TEMPW, 7, 2));
  c.line(" air pressure:  " + F(st.PAIR, 6, 3) + " " + "   accel. const.:   " + F(st.GACC, 7, 5));
  c.line();

  c.line(" breathing gas parameters:");
  c.line(" fO2: " + F(st.FO2, 8, 4) + " " + " fHe: " + F(st.FHE, 8, 4) + " " + " fN2: " + F(st.FN2, 8, 4));
  // The same pO2 divided by 1.01325 bar per atm in binary128: 0.42 bar shows as 0.41451 atm.
  c.line(" pO2:   " + F(po2, 7, 5) + " [bar] " + " |  [atm]: " + F(dbl(q(po2) / 1.01325Q), 7, 5));
  c.line();

  c.line(" oxygen exposure indices: ");
  c.line(" NOAA %CNS: " + F(st.CNS, 8, 1) + " " + " OTU: " + F(st.OTU, 8, 1));
  c.line(" K Values  CNS-OT: " + F(st.KCNSOT, 10, 0) + "  " + " P-OT: " + F(st.KPOT, 7, 0) + " " + " ESOT: " +
         F(st.ESOT, 7, 2));
  c.line();

  c.line(" dive profile parameters: ");
  c.line(" actual depth: " + F(st.DEPTH, 6, 2) + "  actual time:      " + F(st.SEGTIME, 8, 1));
  c.line(" max. depth=   " + F(st.MAXDEPTH, 6, 2) + " " + " sum of dive times=" + F(st.DIVETIME, 8, 1) + " " +
         " ascent speed: " + F(st.AR, 6, 3));
  c.line(" first stop:   " + F(st.FIRSTSTOP, 6, 2) + "  LAST STOP: " + F(st.LS, 4, 1));
  c.line();

  c.line(" physiological parameters: ");
  c.line(" SAC [l/min]: " + F(st.SAC, 4, 1) + " " + " respr. quotient: " + F(st.RQ, 6, 3) + " " + " VO2: " +
         F(st.VO2, 6, 3) + " " + " PRT= " + F(st.PRT, 5, 1));
  c.line();

  c.line(" GLOBAL PARAMETERS: ");
  c.line(" type of N2 Matrix: " + A(st.N2LABEL, 10) + "   type of He Matrix: " + A(st.HELABEL, 10));
  c.line(" Gradientfactors: " + std::string(" GFHI= ") + F(st.GFHI, 7, 4) + "  GFLO= " + F(st.GFLO, 7, 4));
  c.line(" Buehlmann safety: " + A(st.BSAFE ? "Y" : "N", 1) + "     " + " " + " numerical solution: " +
         A(st.NUMSOL ? "ON  " : "OFF ", 4));
  c.line(" Conversion factor USN STD 1 Bar: " + F(st.FSWUSN, 10, 5) + " fsw @ 15 deg Celsius!");
  // Beside the fixed USN factor above, the factor for the present water conditions comes from
  // fsw_per_bar.
  c.line(" Conversion factor now:    1 Bar= " + F(st.fsw_per_bar(), 10, 5) + " fsw (feet of seawater)");

  // The first screen ends here; the compartment table follows only after Enter.
  c.line(kContinueLine);
  c.line();
  c.line();
  c.wait_enter();

  c.line(" Comp.#" + std::string(" ") + " pN2 [Bar]" + " " + "   pHe [Bar]" + " " + " pN2 + pHe" + " " +
         " Ceiling [m]" + " " + "   Pamb,tol [Bar]");
  c.line();
  // One line per compartment, from 1 to kCompartments, printing the stored PSUM, CEIL and PTOL as
  // they are, without recomputing them.
  for (int i = 0; i < kCompartments; ++i)
    c.line(" Nr.: " + I(i + 1, 2) + F(st.PN2[i], 7, 4) + " P N2 " + F(st.PHE[i], 7, 4) + " P HE" + " Sum.= " +
           F(st.PSUM[i], 7, 4) + " Ceil. m= " + F(st.CEIL[i], 6, 2) + " Putol: " + F(st.PTOL[i], 6, 3));
}

}  // namespace kelp
