// The prompt a person can trust. A script (piped input) reads numbers by
// the fields' implied decimals: a scaled answer is taken at once, and only a refusal is named,
// on the notes stream. At a terminal a number typed without a decimal point
// and scaled by its field waits for ENTER ("read as 4.0 m - ENTER takes it,
// ..."), a line typed instead is read afresh, and a command word typed as an
// answer is named as such. The text window (stdout) is the same either way.
// The expected texts are written out by hand, the values from the field's
// implied decimals (40 in F5.1 is 4.0, 18 in F6.3 is 0.018).
#include <gtest/gtest.h>

#include "app/ask.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

struct NotedConsole : StringConsole {
  explicit NotedConsole(const std::string& input, bool terminal) : StringConsole(input) {
    typed_at_terminal = terminal;
    notes = [this](const std::string& t) { noted.push_back(t); };
  }
  std::vector<std::string> noted;
};

const Field kDepth{"bottom depth", "m", "", "", false, 0, "a depth"};
const Field kFo2{"fO2", "", "above 0 up to 1", ".21", true, 0, "an oxygen fraction"};
const Field kDensity{"water density", "kg/m3", "800 to below 1400", "1025.2", false, 0, "a density"};
const Field kAscentRate{"ascent rate", "m/min", "0.0001 to below 250", "9.", false, 0, "an ascent rate"};
const Field kGf{"GF high", "", "above 0 up to 1.0", ".85", true, 0.10, "a GF high"};

bool fo2_ok(double v) { return v > 0 && v <= 1; }
bool density_ok(double v) { return v >= 800 && v < 1400; }
bool ascent_rate_ok(double v) { return v >= 0.0001 && v < 250; }
bool gf_ok(double v) { return v > 0 && v <= 1; }

struct Case {
  const char* what;
  int w, d;
  const Field* field;
  Accept accept;
  const char* typed;                   // lines, '\n'-separated
  double terminal_value, piped_value;  // what each reads
  std::vector<std::string> terminal_notes, piped_notes;
  int terminal_prompts, piped_prompts;  // times the prompt is shown
};

TEST(Prompt, ScaledAnswersAreConfirmedAtATerminalAndRefusalsNamedEverywhere) {
  const Case cases[] = {
      {"D 40 then 40.: 40 m at a terminal, 4.0 m from a script", 5, 1, &kDepth, {}, "40\n40.\n", 40.0, 4.0,
       {"read as 4.0 m - ENTER takes it, or type the value again (40. for 40 m)"}, {}, 1, 1},
      {"D 40 then ENTER: 4.0 m", 5, 1, &kDepth, {}, "40\n\n", 4.0, 4.0,
       {"read as 4.0 m - ENTER takes it, or type the value again (40. for 40 m)"}, {}, 1, 1},
      {"with a decimal point nothing is asked", 5, 1, &kDepth, {}, "40.\n", 40.0, 40.0, {}, {}, 1, 1},
      {"zero is zero", 5, 1, &kDepth, {}, "0\n", 0.0, 0.0, {}, {}, 1, 1},
      {"fO2 18: the advice names 18 %, which the field takes", 6, 3, &kFo2, fo2_ok, "18\n.18\n", 0.18, 0.018,
       {"read as 0.018 (1.8 %) - ENTER takes it, or type the value again (.18 for 18 %)"}, {}, 1, 1},
      {"DI 1030: refused with its range, the same for a script", 10, 5, &kDensity, density_ok, "1030\n1030.\n",
       1030.0, 1030.0,
       {"water density 0.0103 kg/m3 is out of range 800 to below 1400; type 1030. for 1030 kg/m3"},
       {"water density 0.0103 kg/m3 is out of range 800 to below 1400; type 1030. for 1030 kg/m3"}, 2, 2},
      {"AR 300 refused: the example, since 30000000 is out of range as well", 9, 5, &kAscentRate,
       ascent_rate_ok, "30000000\n9.\n", 9.0, 9.0,
       {"ascent rate 300 m/min is out of range 0.0001 to below 250; type 9. for 9 m/min"},
       {"ascent rate 300 m/min is out of range 0.0001 to below 250; type 9. for 9 m/min"}, 2, 2},
      {"not a number", 10, 5, &kDensity, density_ok, "x1\n1025.2\n", 1025.2, 1025.2,
       {"water density: \"x1\" is not a number; type 1025.2 for 1025.2 kg/m3"},
       {"water density: \"x1\" is not a number; type 1025.2 for 1025.2 kg/m3"}, 2, 2},
      {"a command word is not an answer", 10, 5, &kDensity, density_ok, "AR\n1025.2\n", 1025.2, 1025.2,
       {"DI is waiting for a density (AR is a command); Ctrl-C cancels it"},
       {"water density: \"AR\" is not a number; type 1025.2 for 1025.2 kg/m3"}, 2, 2},
      {"GF 80 is 0.008: confirmed, with 80 % offered", 7, 4, &kGf, gf_ok, "80\n.80\n", 0.8, 0.008,
       {"read as 0.008 (0.8 %) - ENTER takes it, or type the value again (.80 for 80 %)"}, {}, 1, 1},
      {"GF below 0.10 with a point is confirmed too", 7, 4, &kGf, gf_ok, "0.05\n\n", 0.05, 0.05,
       {"GF high 0.05 (5 %) - ENTER takes it, or type the value again"}, {}, 1, 1},
      {"a scaled answer refused, then one confirmed", 7, 4, &kGf, gf_ok, "0\n85\n\n", 0.0085, 0.0085,
       {"GF high 0 (0 %) is out of range above 0 up to 1.0; type .85 for 85 %",
        "read as 0.0085 (0.85 %) - ENTER takes it, or type the value again (.85 for 85 %)"},
       {"GF high 0 (0 %) is out of range above 0 up to 1.0; type .85 for 85 %"}, 2, 2},
  };
  const std::string prompt = " value? ";
  for (const Case& c : cases) {
    for (bool terminal : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (terminal ? " (terminal)" : " (piped)"));
      NotedConsole con(c.typed, terminal);
      con.asking = "DI";
      const double v = ask_real(con, prompt, Answer::SameLine, c.w, c.d, c.accept, *c.field);
      EXPECT_DOUBLE_EQ(v, terminal ? c.terminal_value : c.piped_value);
      EXPECT_EQ(con.noted, terminal ? c.terminal_notes : c.piped_notes);
      EXPECT_EQ(test::occurrences(con.output(), prompt), static_cast<std::size_t>(terminal ? c.terminal_prompts
                                                                                      : c.piped_prompts));
    }
  }
}

TEST(Prompt, ScriptOutputIsTheSameWithOrWithoutNotes) {
  // The text window of a refused and repeated answer does not depend on who
  // listens to the notes.
  for (const char* typed : {"1030\n1025.2\n", "AR\nLS\n1025.\n"}) {
    NotedConsole with(typed, false);
    StringConsole without(typed);
    ask_real(with, " rho? ", Answer::SameLine, 10, 5, density_ok, kDensity);
    ask_real(without, " rho? ", Answer::SameLine, 10, 5, density_ok, kDensity);
    EXPECT_EQ(with.output(), without.output());
    EXPECT_FALSE(with.noted.empty());
  }
}

TEST(Prompt, DialoguesAtATerminal) {
  // M: fO2 21 (0.021) confirmed with ENTER, fHe .35; L: 1013 (0.1013)
  // refused, then 1.013; W: VO2 100 (1.00) confirmed, WF 150 (1.50) retyped
  // as 1.5.
  test::StringSession ss;
  ss.con.typed_at_terminal = true;
  std::vector<std::string> noted;
  ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
  ss.run(cmd_mix, "21\n\n.35\n");
  ss.run(cmd_air_pressure, "1013\n1.013\n");
  ss.run(cmd_workload, "100\n\n150\n1.5\n");
  EXPECT_DOUBLE_EQ(ss.st().FO2, 0.021);
  EXPECT_DOUBLE_EQ(ss.st().FHE, 0.35);
  EXPECT_DOUBLE_EQ(ss.st().PAIR, 1.013);
  EXPECT_DOUBLE_EQ(ss.st().VO2, 1.0);
  EXPECT_EQ(noted, (std::vector<std::string>{
                       "read as 0.021 (2.1 %) - ENTER takes it, or type the value again (.21 for 21 %)",
                       "air pressure 0.1013 bar is out of range above 0.4 up to 1.5; type 1.013 for 1.013 bar",
                       "read as 1.0 L/min - ENTER takes it, or type the value again",
                       "read as 1.5 - ENTER takes it, or type the value again",
                   }));
}

TEST(Prompt, GradientFactorsHighFirst) {
  // .30 then .85 is the usual 30/85 typed low first: at a terminal it is
  // refused with both values named and asked again; a script gets it as
  // typed, and a note.
  {
    test::StringSession ss;
    ss.con.typed_at_terminal = true;
    std::vector<std::string> noted;
    ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
    const auto out = ss.run(cmd_gradient_factors, ".30\n.85\n.85\n.30\n");
    EXPECT_DOUBLE_EQ(ss.st().GFHI, 0.85);
    EXPECT_DOUBLE_EQ(ss.st().GFLO, 0.30);
    EXPECT_EQ(ss.st().PROGMODE, ProgMode::GradientFactors);
    EXPECT_EQ(noted, (std::vector<std::string>{"GF high 0.3 (30 %) is below GF low 0.85 (85 %) - GF asks for "
                                               "the high first: type the high, then the low (.85, then .30)"}));
    EXPECT_EQ(std::count(out.begin(), out.end(), " Gradientfactor High: GF Hi "), 2);
  }
  {
    test::StringSession ss;
    std::vector<std::string> noted;
    ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
    ss.run(cmd_gradient_factors, ".30\n.85\n");
    EXPECT_DOUBLE_EQ(ss.st().GFHI, 0.30);
    EXPECT_DOUBLE_EQ(ss.st().GFLO, 0.85);
    EXPECT_EQ(noted, (std::vector<std::string>{
                         "GF high 0.3 (30 %) is below GF low 0.85 (85 %) - GF asks for the high first; both "
                         "taken as typed"}));
  }
  {
    // GF Lo 0 stands for 1.0 and is not compared.
    test::StringSession ss;
    ss.con.typed_at_terminal = true;
    ss.run(cmd_gradient_factors, ".85\n0\n");
    EXPECT_DOUBLE_EQ(ss.st().GFHI, 0.85);
    EXPECT_DOUBLE_EQ(ss.st().GFLO, 1.0);
  }
}

}  // namespace
}  // namespace kelp
