// The prognosis commands as the diver sees them: exact lines of every
// schedule form, the chain after an ascent, the command table entries, the
// step-size and tunnel-factor prompts, and the promise that no prognosis
// touches the live tensions.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/commands.hpp"
#include "base/console.hpp"
#include "support/dive_state.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

// A session at the start-up state, diver at `depth` (surface tensions, no ceiling).
struct Dive : test::StringSession {
  explicit Dive(double depth = 10, const std::string& input = "") : StringSession(input) { s.st.DEPTH = depth; }
};

using Lines = std::vector<std::string>;

// At 10 m with surface-saturated tissues every schedule is one stop at the
// last grid stop: on the breathing mix no compartment off-gasses (0.8005 bar
// below the inspired 0.9828 at 3 m), all times are 0, T = 1 and compartment
// 16 leads; TTS = trunc(10 / 9) + 1 = 2 (also with the fixed 9 m/min of ASY).
TEST(PrognosisScreens, StandardGfVgmPmrcAsy) {
  struct Case {
    const char* name;
    void (*routine)(Session&);
    ProgMode progmode;
    Lines expected;
  } cases[] = {
      {"standard",
       standard_prognosis,
       ProgMode::None,
       {"  deco prognosis: ", "    3m stop  prognosis deco time:      1.0  comp.#: 16", " TTS =      2.0"}},
      // No GF-low ceiling: 3 m at GF low.
      {"gradient factors",
       gradient_factor_prognosis,
       ProgMode::GradientFactors,
       {"  deco prognosis with gradient factors:   GF HI=  0.8500 GF LO=  0.3000",
        "  3m stop  prognosis deco time:      1.0  GF =  0.3000  comp.#: 16", " TTS =      2.0"}},
      {"vgm",
       vgm_prognosis,
       ProgMode::Vgm,
       {"  GF FLAG: V   deco prognosis VGM: ",
        "  3m stop  prognosis VGM Deco:      1.0  Komp..:16 GF HI:  1.00 GF LO:  1.00 GF =  1.00"}},
      {"pmrc",
       cmd_pmrc,
       ProgMode::None,
       {"  deco prognosis acc. to PMRC: ", "  3m stop  prognosis deco time (PMRC):   1.00", " TTS =    2.00"}},
      {"asy",
       cmd_asy_prognosis,
       ProgMode::None,
       {"  deco prognosis, asymmetrial! ", "  3m stop  prognosis deco time:    1.00  comp.#: 16", " TTS =    2.00"}},
  };
  for (const Case& c : cases) {
    Dive d;
    d.s.st.GFHI = 0.85;
    d.s.st.GFLO = 0.3;
    d.s.st.PROGMODE = c.progmode;
    EXPECT_EQ(d.run(c.routine), c.expected) << c.name;
  }
}

TEST(PrognosisScreens, Scenarios) {
  Dive d;
  Lines expected = {" *****************", "  deco prognosis: ", " *****************"};
  // Margins of a 1-minute stop: trunc(2.15), trunc(2.2), trunc(2.25).
  for (const char* pct : {" 0.", " 5.", "10.", "15.", "20."}) {
    expected.push_back(" ========================");
    expected.push_back(std::string("    conservatism factor: ") + pct + " in percent  compartment saturation");
    expected.push_back("  3m stop  prognosis deco time:   1.0  safety margin  15%:   2 20%:  2 25%:  2");
  }
  EXPECT_EQ(d.run(cmd_scenarios), expected);
}

TEST(PrognosisScreens, OxygenCorrectedAndAccelerated) {
  Dive d;
  EXPECT_EQ(d.run(cmd_oc_prognosis),
            (Lines{"  OC deco prognosis, 100% O2 @ 6m:", "  3m stop  prognosis deco time w. 100 O2:   1.00",
                   " TTS =    2.00", "  OC deco prognosis, with oxygen-correction factors: ",
                   "  3m stop  prognosis deco time ( OC ):   1.00", " TTS =    2.00"}));
  const Lines two_passes{"  AD: accelerated deco prognosis: ", "  3m stop  prognosis deco time (100 O2):      1.0",
                         " TTS =      2.0", "  AD deco prognosis, with oxygen-correction factors: ",
                         "  3m stop  prognosis deco time ( OC ):      1.0", " TTS =      2.0"};
  EXPECT_EQ(d.run(cmd_accelerated), two_passes);
  // With gradient factors a third schedule. On 2 % N2 at 3 m every
  // compartment off-gasses below its GF 0.3 limit; the largest (least
  // negative) time is compartment 1's, -ln((1.6889 - 0.0249) / (0.8005 -
  // 0.0249)) / 0.1733 = -4.4 min, so it leads.
  d.s.st.PROGMODE = ProgMode::GradientFactors;
  d.s.st.GFHI = 0.85;
  d.s.st.GFLO = 0.3;
  Lines with_gf = two_passes;
  for (const char* l : {"  AD w. GF: accelerated deco prognosis with  gradient factors: ",
                        "  GF HI=   0.85 GF LO=   0.30",
                        "  3m stop  prognosis deco time (100 O2):      1.0  GF =   0.30  comp.#:  1", " TTS =      2.0"})
    with_gf.push_back(l);
  EXPECT_EQ(d.run(cmd_accelerated), with_gf);
}

TEST(PrognosisScreens, TunnelWork) {
  Dive d(10, "1.1\n1.1\n1.1\n1.1\n1.1\n1.1\n");
  const Lines prompts{" Eingabe A. A. Buehlmann Faktor: ", " 1.1 < AAFAKTOR < 2.0", "1.1",
                      " Eingabe USN NEDU N2 Faktor: ",      " 1.4 < NEDU_N2 < 2.0",  "1.1",
                      " Eingabe USN NEDU HE Faktor: ",      " 1.4 < NEDU_HE < 2.0",  "1.1"};
  Lines expected = prompts;
  for (const char* l : {"  Accelerated Deko Prognose:", "  5m Stopp Prognose Dekozeit (100 O2):  1.00", " TTS =    2.00",
                        "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:",
                        "  5m Stopp Prognose Dekozeit ( OC ):  1.00", " TTS =    2.00"})
    expected.push_back(l);
  EXPECT_EQ(d.run(cmd_tunnel_work), expected);
  // With gradient factors: the 5 m stop on 30 % N2 is the last, limited by the
  // surface with GF 0.3; all times negative, compartment 1's the largest
  // (-7.1 min), so it leads; T = trunc(1.5 * 0) + 1.
  d.s.st.PROGMODE = ProgMode::GradientFactors;
  d.s.st.GFHI = 0.85;
  d.s.st.GFLO = 0.3;
  expected.push_back("  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30");
  expected.push_back("  5m Stopp Prognose Dekozeit (100 O2): 1.00  GF =   0.30  Komp.#:  1");
  expected.push_back(" TTS =    2.00");
  EXPECT_EQ(d.run(cmd_tunnel_work), expected);
}

TEST(PrognosisScreens, Numerical) {
  Dive d(10, "\n");
  const Lines out = d.run(numerical_prognosis);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], "  deco prognosis numerical: ");
  EXPECT_EQ(out[1], "  step size (default = 0.01)? ");  // the empty answer follows the prompt
  // Every compartment is within its limit at the first step: 0.01 min, 1 step.
  EXPECT_EQ(out[2], "  3m stop  APPROXIMATION :     0.01 Steps N=          1.0 comp.#:  16");
  EXPECT_EQ(out[3], " TTS         =    1.12");  // 10 / 9 + 0.01
  EXPECT_EQ(out[4], " TTS rounded =    4.");    // trunc(10 / 9) + 1 + 2
  EXPECT_TRUE(std::regex_match(out[5], std::regex(R"( CPU TIME used: [ 0-9]{2}\.[0-9]{6})"))) << out[5];
}

// The step typed has six implied decimals: "1" is 0.000001 min; a negative
// step is asked again. The step shows as the ratio of the stop time to the
// leading compartment's step count.
TEST(NumericalPrompt, StepSize) {
  struct Case {
    const char* input;
    double dt;
  } cases[] = {{"1\n", 0.000001}, {"-5\n0.1\n", 0.1}, {"x\n0.25\n", 0.25}, {"0\n", 0.01}};
  for (const Case& c : cases) {
    Dive d(30, c.input);
    test::soak(d.s.st, 30, 40);
    const Lines out = d.run(numerical_prognosis);
    const std::regex stop(R"( (..)m stop  APPROXIMATION :   (......) Steps N= (............) comp\.#: (...))");
    int stops = 0;
    for (const std::string& l : out) {
      std::smatch m;
      if (!std::regex_match(l, m, stop)) continue;
      ++stops;
      const double t = std::stod(m[2]), n = std::stod(m[3]);
      EXPECT_NEAR(n * c.dt, t, 0.005 + c.dt) << c.input << l;
    }
    EXPECT_EQ(stops, 2) << c.input;
  }
}

// Factors are read three characters wide with one decimal and accepted from
// 1.1 to 3.0; "1.75" is read as 1.7.
TEST(TunnelPrompt, FactorsAcceptedAndRefused) {
  Dive d(30, "1.0\n3.1\n3.0\n1.1\n1.75\n");
  test::soak(d.s.st, 30, 40);
  const Lines out = d.run(cmd_tunnel_work);
  auto count = [&](const std::string& l) { return std::count(out.begin(), out.end(), l); };
  EXPECT_EQ(count(" 1.1 < AAFAKTOR < 2.0"), 3);
  EXPECT_EQ(count(" 1.4 < NEDU_N2 < 2.0"), 1);
  EXPECT_EQ(count(" 1.4 < NEDU_HE < 2.0"), 1);

  Dive typed_short(30, "3.0\n1.1\n1.7\n");
  test::soak(typed_short.s.st, 30, 40);
  const Lines same = typed_short.run(cmd_tunnel_work);
  // Two refused answers fewer, each a range line and the typed answer.
  ASSERT_EQ(same.size(), out.size() - 4);
  EXPECT_TRUE(std::equal(same.begin() + 9, same.end(), out.begin() + 13));
}

TEST(Chain, AfterAnAscent) {
  struct Case {
    double depth;
    bool numsol;
    ProgMode progmode;
    Lines headers;
  } cases[] = {
      {4.0, true, ProgMode::GradientFactors, {}},  // at 4 m nothing at all
      {4.1, false, ProgMode::None, {"  deco prognosis: "}},
      {4.1, true, ProgMode::GradientFactors, {"  deco prognosis: ", "  deco prognosis numerical: ", "  deco prognosis with gradient factors: "}},
      {4.1, false, ProgMode::Vgm, {"  deco prognosis: ", "  GF FLAG: "}},
      {4.1, true, ProgMode::Vgm, {"  deco prognosis: ", "  deco prognosis numerical: ", "  GF FLAG: "}},
  };
  for (const Case& c : cases) {
    Dive d(c.depth, "\n");
    d.s.st.NUMSOL = c.numsol;
    d.s.st.PROGMODE = c.progmode;
    Lines headers;  // each schedule's header up to its first colon
    for (const std::string& l : d.run(prognoses_after_ascent))
      if (l.find("deco prognosis") != std::string::npos) headers.push_back(l.substr(0, l.find(":") + 2));
    EXPECT_EQ(headers, c.headers) << c.depth << " " << c.numsol << progmode_letter(c.progmode);
  }
}

// The command table: spelling, depth condition, routine.
TEST(Chain, CommandTableEntries) {
  struct Case {
    const char* word;
    double depth;
    bool prints;
  } cases[] = {
      {"S   ", 4.0, false},  {"S   ", 4.01, true},  {"s   ", 4.01, true},   {"PMRC", 4.0, false},
      {"pmrc", 4.1, true},   {"ASY ", 2.0, false},  {"asy ", 4.1, true},    {"OC  ", 4.0, false},
      {"oc  ", 4.1, true},   {"AD  ", 4.0, false},  {"ad  ", 4.1, true},    {"TBM ", 3.0, false},
      {"tbm ", 3.01, true},
  };
  for (const Case& c : cases) {
    Dive d(c.depth, "1.5\n1.5\n1.5\n");
    const Command* cmd = match_command(c.word);
    ASSERT_NE(cmd, nullptr) << c.word;
    const Lines out = d.run([&](Session& s) {
      if (cmd->needs == nullptr || cmd->needs(s.st)) cmd->run(s);
    });
    EXPECT_EQ(!out.empty(), c.prints) << c.word << " at " << c.depth;
  }
}

// LAT switches the latency on: the no-ceiling stop of both OC passes becomes
// 0 + 1 + 5 = 6 minutes, the TTS trunc(10 / 9) + 6 = 7.
TEST(Chain, LatencySwitchLengthensTheOxygenStops) {
  Dive d;
  auto run_word = [&](const char* word) {
    return d.run([&](Session& s) { match_command(word)->run(s); });
  };
  run_word("LAT ");
  EXPECT_EQ(run_word("OC  "),
            (Lines{"  OC deco prognosis, 100% O2 @ 6m:", "  3m stop  prognosis deco time w. 100 O2:   6.00",
                   " TTS =    7.00", "  OC deco prognosis, with oxygen-correction factors: ",
                   "  3m stop  prognosis deco time ( OC ):   6.00", " TTS =    7.00"}));
  run_word("LAT ");
  EXPECT_EQ(run_word("OC  ")[1], "  3m stop  prognosis deco time w. 100 O2:   1.00");
}

// No prognosis changes the live tensions: the compartment table of Z is the
// same before and after.
TEST(LiveState, NoPrognosisChangesTheCompartments) {
  struct Case {
    const char* name;
    void (*routine)(Session&);
    const char* input;
  } cases[] = {
      {"chain", prognoses_after_ascent, "0.001\n"}, {"S", cmd_scenarios, ""},   {"PMRC", cmd_pmrc, ""},
      {"ASY", cmd_asy_prognosis, ""},               {"OC", cmd_oc_prognosis, ""}, {"AD", cmd_accelerated, ""},
      {"TBM", cmd_tunnel_work, "1.5\n1.5\n1.5\n"}, {"VGM", vgm_prognosis, ""},
  };
  for (const Case& c : cases) {
    // Z waits for Enter before its compartment table, once before and once after.
    Dive d(60, std::string("\n") + c.input + "\n");
    d.s.st.FO2 = 0.18;
    d.s.st.FHE = 0.45;
    d.s.st.FN2 = 0.37;
    test::soak(d.s.st, 60, 20);
    d.s.st.NUMSOL = true;
    d.s.st.PROGMODE = ProgMode::GradientFactors;
    d.s.st.GFHI = 0.85;
    d.s.st.GFLO = 0.3;
    const ProfileState before = d.s.st;
    auto compartments = [&] {
      Lines rows;
      for (const std::string& l : d.run(cmd_status))
        if (l.rfind(" Nr.:", 0) == 0) rows.push_back(l);
      return rows;
    };
    const Lines z_before = compartments();
    ASSERT_EQ(z_before.size(), 16u);
    d.run(c.routine);
    EXPECT_EQ(compartments(), z_before) << c.name;
    EXPECT_EQ(d.s.st.PN2, before.PN2) << c.name;
    EXPECT_EQ(d.s.st.PHE, before.PHE) << c.name;
    EXPECT_EQ(d.s.st.PSUM, before.PSUM) << c.name;
    EXPECT_EQ(d.s.st.PTOL, before.PTOL) << c.name;
    EXPECT_EQ(d.s.st.CEIL, before.CEIL) << c.name;
    EXPECT_EQ(d.s.st.DEPTH, before.DEPTH) << c.name;
    EXPECT_EQ(d.s.st.DIVETIME, before.DIVETIME) << c.name;
  }
}

}  // namespace
}  // namespace kelp
