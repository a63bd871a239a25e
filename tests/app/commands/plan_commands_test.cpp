// The dive plan commands on a string session: GAS adds, lists and removes
// gases with the switch depths of the MOD rule; PLAN continuing the dive
// walked with D plans what PLAN N plans from the same level; PLAN leaves
// PLAN.CSV, PLAN.JSON and PROFILE.PNG in PROT/; CMP's standard line carries
// the TTS that A prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "app/commands/plan.hpp"
#include "app/commands/recorded.hpp"
#include "app/commands/vpmb.hpp"
#include "base/fixed_format.hpp"
#include "vpmb/live.hpp"
#include "output/plot_png.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Typed lines that add one gas: role letter, fO2, fHe, switch depth (0: MOD rule).
std::string add(const char* role, const char* fo2, const char* fhe, const char* depth = "0") {
  std::string s = std::string("A\n") + role + "\n" + fo2 + "\n" + fhe + "\n";
  if (std::string(role) != "B") s += std::string(depth) + "\n";
  return s;
}

TEST(GasCommand, AddsListsAndRemoves) {
  test::StringSession ss;
  // EAN50, oxygen, trimix 18/45 as bottom gas and EAN36, then back.
  ss.run(cmd_gas, add("D", "0.5", "0") + add("d", "1.0", "0") + add("B", "0.18", "0.45") + add("D", "0.36", "0") + "\n");
  // The switch depths of the MOD rule, (1.6 / fO2 - 1) x 10 m down to the
  // 3 m grid: EAN36 34.4 -> 33 m, EAN50 22 -> 21 m, oxygen 6 -> 6 m; the
  // list goes bottom gas first, then deco gases from the deepest switch.
  const std::string out = joined(ss.run(cmd_gas, "\n"));
  EXPECT_TRUE(test::has_line(out, " Nr.  role   mix         fO2    fHe  switch [m]")) << out;
  EXPECT_TRUE(test::has_line(out, "   1  bottom 18/45     0.180  0.450       -")) << out;
  EXPECT_TRUE(test::has_line(out, "   2  deco   EAN36     0.360  0.000    33.0 (MOD rule)")) << out;
  EXPECT_TRUE(test::has_line(out, "   3  deco   EAN50     0.500  0.000    21.0 (MOD rule)")) << out;
  EXPECT_TRUE(test::has_line(out, "   4  deco   O2        1.000  0.000     6.0 (MOD rule)")) << out;

  // A second bottom gas takes the place of the first; a typed depth stays.
  ss.run(cmd_gas, add("B", "0.21", "0.35") + add("T", "0.5", "0", "18.") + "R\n3\n\n");
  const std::string after = joined(ss.run(cmd_gas, "\n"));
  EXPECT_TRUE(test::has_line(after, "   1  bottom 21/35     0.210  0.350       -")) << after;
  EXPECT_TRUE(test::has_line(after, "   2  travel EAN50     0.500  0.000    18.0")) << after;
  EXPECT_TRUE(test::has_line(after, "   3  deco   EAN50     0.500  0.000    21.0 (MOD rule)")) << after;
  EXPECT_TRUE(test::has_line(after, "   4  deco   O2        1.000  0.000     6.0 (MOD rule)")) << after;
  EXPECT_EQ(ss.s.plan_gases.size(), 4u);

  // Removing all; CLR clears the list as well.
  ss.run(cmd_clear, "");
  EXPECT_TRUE(test::has_line(joined(ss.run(cmd_gas, "\n")), " no gases set: PLAN and CMP breathe the mix of M alone"));
}

// A switch depth where the gas cannot be breathed is refused with the
// plan's reason and asked again: EAN50 at 30 m is deeper than its MOD at
// 1.6 bar, (1.6 / 0.5 - 1) x 10 = 22 m; as a travel gas at 21 m deeper than
// its MOD at 1.4 bar, (1.4 / 0.5 - 1) x 10 = 18 m. 22 m itself is the MOD.
TEST(GasCommand, RefusesASwitchDepthBeyondTheModOfItsRole) {
  test::StringSession ss;
  std::vector<std::string> noted;
  ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
  ss.run(cmd_gas, add("D", "0.5", "0", "30.") + "22.\n" + add("T", "0.5", "0", "21.") + "0\n\n");
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_EQ(noted[0], "switch depth: EAN50 cannot be breathed at its switch depth 30 m: deeper than its MOD 22 m at 1.6 bar");
  EXPECT_EQ(noted[1], "switch depth: EAN50 cannot be breathed at its switch depth 21 m: deeper than its MOD 18 m at 1.4 bar");
  ASSERT_EQ(ss.s.plan_gases.size(), 2u);
  EXPECT_EQ(ss.s.plan_gases[0].role, plan::GasRole::Travel);
  EXPECT_FALSE(ss.s.plan_gases[0].switch_depth);  // the MOD rule
  EXPECT_EQ(ss.s.plan_gases[1].switch_depth, 22.0);
}

// The CSV rows of a plan file without its header and without the rows of the
// descent and the levels, for comparing the ascents of two plans.
std::vector<std::string> ascent_rows(const std::filesystem::path& csv) {
  std::vector<std::string> rows = test::lines_of(test::read_file(csv));
  EXPECT_FALSE(rows.empty());
  if (rows.empty()) return rows;
  // The comment lines say how each plan was made (the tissues differ).
  std::erase_if(rows, [](const std::string& r) { return r.rfind("#", 0) == 0; });
  rows.erase(rows.begin());
  std::erase_if(rows, [](const std::string& r) {
    return r.find(",level,") != std::string::npos || r.find(",descent,") != std::string::npos;
  });
  return rows;
}

TEST(PlanCommand, ContinuingTheLiveDiveEqualsANewDiveFromTheSameLevel) {
  for (const bool deco_gas : {false, true}) {
    SCOPED_TRACE(deco_gas ? "with EAN50" : "the mix alone");
    const std::string gases = deco_gas ? add("D", "0.5", "0") + "\n" : "\n";
    test::StringSession live;
    live.run(cmd_gas, gases);
    live.run(cmd_dive, "30.\n40.\n");
    live.run(cmd_plan, "\n\n\n\n");  // continue; Buehlmann; Enter after the picture; no contingencies
    test::StringSession fresh;
    fresh.run(cmd_gas, gases);
    // New dive: depth reached at once (as D does), 30 m until run time 40.
    fresh.run(cmd_plan, "N\n0\n30.\n40.\n0\n\n\n\n");
    const std::vector<std::string> a = ascent_rows(live.home.prot("PLAN.CSV"));
    const std::vector<std::string> b = ascent_rows(fresh.home.prot("PLAN.CSV"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    const bool has_switch = std::any_of(a.begin(), a.end(), [](const std::string& r) {
      return r.find(",switch,") != std::string::npos;
    });
    EXPECT_EQ(has_switch, deco_gas);
  }
}

// A diluent at GAS: PLAN asks for the way of breathing; the loop (ENTER or
// C) plans on the diluent with the bailout gases of GAS, O plans open
// circuit on the mix of M.
TEST(PlanCommand, DiluentAtGasOffersTheLoopOrOpenCircuit) {
  for (const char* way : {"", "C", "O"}) {
    SCOPED_TRACE(std::string("way of breathing '") + way + "'");
    test::StringSession ss;
    // Diluent 21/35 (no switch depth is asked), bailout EAN50 by the MOD rule.
    const std::string out = joined(ss.run(cmd_gas, "A\nL\n0.21\n0.35\n" + add("O", "0.5", "0") + "\n"));
    EXPECT_TRUE(test::has_line(out, "   1  diluent21/35     0.210  0.350       -")) << out;
    EXPECT_TRUE(test::has_line(out, "   2  bailoutEAN50     0.500  0.000    21.0 (MOD rule)")) << out;
    // New dive at 10 m/min to 40 m until run time 25, then the way of breathing.
    // The way, the model (open circuit only), ENTER after the picture, ENTER for no contingencies.
    const std::string plan = joined(ss.run(cmd_plan, std::string("N\n10\n40.\n25.\n0\n") + way + (std::string(way) == "O" ? "\n\n\n\n" : "\n\n\n")));
    std::ifstream in(ss.home.prot("PLAN.JSON"));
    std::stringstream text;
    text << in.rdbuf();
    const bool loop = std::string(way) != "O";
    EXPECT_NE(text.str().find(loop ? "\"mode\": \"ccr\"" : "\"mode\": \"oc\""), std::string::npos) << plan;
    EXPECT_EQ(text.str().find("\"bailout\": {") != std::string::npos, loop) << plan;
    EXPECT_NE(plan.find("way of breathing"), std::string::npos) << plan;
  }
}

// After LOG of a finished dive the diver is at the surface: the loop has no
// worst point to bail out from, and PLAN says so (a new dive from levels
// still plans on the loop).
TEST(PlanCommand, OnTheLoopAtTheSurfaceAfterLogSaysSo) {
  test::StringSession ss;
  ss.run(cmd_log, std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/multigas.xml\n\n");
  ASSERT_EQ(ss.st().DEPTH, 0);
  ASSERT_EQ(ss.st().MAXDEPTH, 40);
  ss.run(cmd_gas, "A\nL\n0.21\n0\n\n");
  const auto out = ss.run(cmd_plan, "\nC\n");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), " PLAN: the diver is at the surface: N for a new dive from levels");
  EXPECT_FALSE(std::filesystem::exists(ss.home.prot("PLAN.JSON")));
  const std::string plan = joined(ss.run(cmd_plan, "N\n10\n30.\n20.\n0\nC\n\n\n"));
  EXPECT_NE(plan.find(" plan by kelp"), std::string::npos) << plan;
}

TEST(PlanCommand, WritesTheTableTheFilesAndThePicture) {
  test::StringSession ss;
  ss.run(cmd_gas, add("D", "0.5", "0") + "\n");
  ss.run(cmd_dive, "40.\n30.\n");
  const std::string out = joined(ss.run(cmd_plan, "\n\n\n\n"));
  const auto csv = ss.home.prot("PLAN.CSV"), json = ss.home.prot("PLAN.JSON"), png = ss.home.prot("PROFILE.PNG");
  EXPECT_TRUE(test::has_line(out, " plan saved as " + csv.string() + " and PLAN.JSON")) << out;
  EXPECT_TRUE(test::has_line(out, " plot saved as " + png.string() + ", continue with: ENTER")) << out;

  // One CSV row per JSON segment, besides the comment lines.
  std::vector<std::string> rows = test::lines_of(test::read_file(csv));
  std::erase_if(rows, [](const std::string& r) { return r.rfind("#", 0) == 0; });
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(test::occurrences(test::read_file(json), "\"kind\""), rows.size() - 1);

  // The picture, for print on white: stops in dark green, the switch in dark
  // magenta and the ceiling in dark red, below the title, the header rows (at
  // most six) and the legend; the title in black.
  test::Png p(png);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), kPlotWidth);
  EXPECT_EQ(p.height(), kPlotHeight);
  for (const int colour : {kDarkGreen, kDarkMagenta, kDarkRed}) {
    int n = 0;
    for (int row = 9; row <= 30; ++row) n += p.count_in_cells(test::palette(colour), row, 1, 91);
    EXPECT_GT(n, 0) << colour;
  }
  EXPECT_GT(p.count_in_cells(test::palette(kBlack), 1, 1, 91), 0);
  EXPECT_EQ(p.at(kPlotWidth - 1, kPlotHeight - 1), test::palette(kWhite));

  // Before the table: the model, the factors, the rates and stops, the gases.
  EXPECT_TRUE(test::has_line(out, " PLAN: Buehlmann ZH-L16, GF 100/100   ascent 9 m/min, stops every 3 m, last stop 3 m"))
      << out;
  EXPECT_NE(out.find("EAN50 from 21 m"), std::string::npos) << out;
}

// PLAN.CSV and PLAN.JSON are replaced whole: a link at the name is replaced,
// its target left alone; a file that cannot be replaced keeps what it was and
// "saved" names only what was saved.
TEST(PlanCommand, ReplacesTheFilesNeverThroughALinkAndSaysOnlyWhatWasSaved) {
  test::StringSession ss;
  ss.run(cmd_dive, "40.\n30.\n");
  const auto csv = ss.home.prot("PLAN.CSV"), json = ss.home.prot("PLAN.JSON");
  const auto outside = ss.home.prot("..") / "outside.txt";
  { std::ofstream(outside) << "kept\n"; }
  std::filesystem::create_symlink(outside, json);
  const std::string out = joined(ss.run(cmd_plan, "\n\n\n\n"));
  EXPECT_TRUE(test::has_line(out, " plan saved as " + csv.string() + " and PLAN.JSON")) << out;
  EXPECT_EQ(test::read_file(outside), "kept\n");
  EXPECT_FALSE(std::filesystem::is_symlink(json));
  EXPECT_NE(test::read_file(json).find("\"schema\": 3"), std::string::npos);

  // A directory in the place of PLAN.JSON cannot be replaced by a file.
  std::filesystem::remove(json);
  std::filesystem::create_directory(json);
  const std::string again = joined(ss.run(cmd_plan, "\n\n\n\n"));
  EXPECT_TRUE(test::has_line(again, " plan saved as " + csv.string())) << again;
  EXPECT_EQ(again.find("and PLAN.JSON"), std::string::npos) << again;
  EXPECT_TRUE(std::filesystem::is_directory(json));
  for (const auto& e : std::filesystem::directory_iterator(ss.home.prot(".")))
    EXPECT_NE(e.path().filename().string().rfind(".kelp-", 0), 0u) << e.path();
}

// A FIFO in the place of PLAN.CSV or PROFILE.PNG is not replaced by a file:
// the warning says what stands there; the other files are saved.
TEST(PlanCommand, AFifoInThePlaceOfAFileStaysAndIsNamed) {
  test::StringSession ss;
  std::vector<std::string> warned;
  ss.s.warn = [&warned](const std::string& w) { warned.push_back(w); };
  ss.run(cmd_dive, "40.\n30.\n");
  const auto csv = ss.home.prot("PLAN.CSV"), png = ss.home.prot("PROFILE.PNG");
  for (const auto& f : {csv, png}) ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
  const std::string out = joined(ss.run(cmd_plan, "\n\n\n\n"));
  EXPECT_TRUE(test::has_line(out, " plan saved as " + ss.home.prot("PLAN.JSON").string())) << out;
  EXPECT_TRUE(test::has_line(out, " plot NOT saved, cannot write " + png.string() + ", continue with: ENTER")) << out;
  EXPECT_EQ(warned, (std::vector<std::string>{"kelp: cannot write " + csv.string() + ": it is a FIFO, not a regular file",
                                              "kelp: cannot write " + png.string() + ": it is a FIFO, not a regular file"}));
  for (const auto& f : {csv, png}) EXPECT_EQ(std::filesystem::status(f).type(), std::filesystem::file_type::fifo) << f;
}

// The bubble model is offered after the first question; on a 60 m trimix dive
// it starts the stops deeper than Buehlmann at GF 100/100 does.
TEST(PlanCommand, OffersVpmbWhichStartsDeeper) {
  auto first_stop = [](const std::filesystem::path& csv) {
    for (const std::string& r : test::lines_of(test::read_file(csv)))
      if (r.find(",stop,") != std::string::npos) return std::stod(r.substr(r.find(",stop,") + 6));
    return -1.0;
  };
  double first[2];
  for (const char model : {'B', 'V'}) {
    test::StringSession ss;
    ss.run(cmd_mix, "0.18\n0.45\n");
    ss.run(cmd_dive, "60.\n25.\n");
    const std::string out = joined(ss.run(cmd_plan, std::string("\n") + model + "\n\n\n"));
    EXPECT_TRUE(test::has_line(out, " V = VPM-B bubble model, conservatism +0")) << out;
    first[model == 'V'] = first_stop(ss.home.prot("PLAN.CSV"));
  }
  EXPECT_GT(first[0], 0);
  EXPECT_GT(first[1], first[0]);
}

// After the plan one question; Y prints the contingencies in one table and
// writes the slate; ENTER asks nothing more; another answer asks again.
TEST(PlanCommand, OffersTheContingenciesAfterThePlan) {
  const std::string question = " PLAN: contingencies (deeper, longer, lost gas)? Y = yes, ENTER = no: ";
  test::StringSession ss;
  ss.run(cmd_gas, add("D", "0.5", "0") + "\n");
  ss.run(cmd_dive, "40.\n30.\n");
  const std::string no = joined(ss.run(cmd_plan, "\n\n\n\n"));
  EXPECT_EQ(test::occurrences(no, question), 1u) << no;
  EXPECT_EQ(no.find("contingencies:"), std::string::npos) << no;
  EXPECT_FALSE(std::filesystem::exists(ss.home.prot("SLATE.PDF")));

  const std::string yes = joined(ss.run(cmd_plan, "\n\n\nX\ny\n"));
  EXPECT_EQ(test::occurrences(yes, question), 2u) << yes;
  EXPECT_TRUE(test::has_line(yes, " contingencies: deeper by 3 m, longer by 3 min, both, and each travel or deco gas lost")) << yes;
  // The label column is 12 wide, each plan's 9.
  EXPECT_NE(yes.find(" stop m" + std::string(10, ' ') + "plan   deeper   longer  deeper+     lost"), std::string::npos) << yes;
  EXPECT_TRUE(test::has_line(yes, " slate saved as " + ss.home.prot("SLATE.PDF").string())) << yes;
  EXPECT_EQ(test::read_file(ss.home.prot("SLATE.PDF")).rfind("%PDF-", 0), 0u);
  // The table comes after the plan and its question.
  EXPECT_LT(yes.find(" plan saved as "), yes.find(" contingencies: "));

  // Without the plot module the table is printed and the slate is not written.
  test::StringSession bare;
  bare.s.plot_modules.search_in({bare.home.path() / "nowhere"});
  bare.run(cmd_dive, "40.\n30.\n");
  const std::string out = joined(bare.run(cmd_plan, "\n\nY\n"));
  EXPECT_TRUE(test::has_line(out, " slate not written: kelp-plot.so not found")) << out;
  EXPECT_NE(out.find(" contingencies: "), std::string::npos) << out;
}

TEST(PlanCommand, QuestionMarkPrintsTheUsageAndOtherAnswersAskAgain) {
  test::StringSession ss;
  const std::string out = joined(ss.run(cmd_plan, "X\n?\n"));
  EXPECT_EQ(test::occurrences(out, " PLAN: ENTER = continue this dive, N = new dive, ? = usage: "), 2u);
  for (const char* const* l = kPlanDialogueUsage; *l != nullptr; ++l) EXPECT_TRUE(test::has_line(out, *l)) << *l;
  // No dive walked: nothing to continue.
  EXPECT_TRUE(test::has_line(joined(ss.run(cmd_plan, "\n")), " PLAN: no dive under way: D first, or N for a new dive"));
}

// PLAN N at the prompt takes the levels kelp plan takes: a depth up to 300 m
// and a run time up to 24 hours, each later than the one before. A run time
// of 1E60 and depths of 1e-300 or 301 m are refused with a note and asked
// again, through the whole session as a script drives it (a number without
// a point is read with the field's implied decimal: 301 is 30.1 m).
TEST(PlanCommand, NewDiveLevelsKeepTheRangesOfKelpPlan) {
  test::StringSession ss(
      "levels at the prompt\n"      // the start-up comment
      "PLAN\nN\n\n"               // a new dive, descent at 20 m/min
      "1e-300\n301.\n0.5\n40.\n"   // level 1: three depths refused, then 40 m
      "1E60\n1441.\n0\n20.\n"     // run times refused, then 20 min
      "30.\n20.\n1E60\n35.\n"     // level 2 at 30 m: 20 is not after 20, 1E60 too long
      "0\n\n\n");                 // end of levels, Buehlmann, ENTER after the picture
  std::vector<std::string> noted;
  ss.con.notes = [&noted](const std::string& t) { noted.push_back(t); };
  ss.run();
  const std::string json = test::read_file(ss.home.prot("PLAN.JSON"));
  ASSERT_FALSE(json.empty()) << ss.con.output();
  // The plan was made of the two levels accepted, nothing else.
  const std::string compact = [&] {
    std::string c;
    for (const char ch : json)
      if (ch != ' ' && ch != '\n') c += ch;
    return c;
  }();
  EXPECT_NE(compact.find(R"("levels":[{"depth_m":40,"runtime_min":20},{"depth_m":30,"runtime_min":35}])"), std::string::npos)
      << compact;
  // Every refused answer named why: three depths, five run times.
  EXPECT_EQ(noted.size(), 8u);
  for (const std::string& n : noted) EXPECT_TRUE(n.find("depth") != std::string::npos || n.find("run time") != std::string::npos) << n;
}

// The TTS at the end of a line, the last field (F8.1 or F9.1).
double last_number(const std::string& line) {
  std::istringstream in(line.substr(line.find_last_of(' ') + 1));
  double v = 0;
  in >> v;
  return v;
}

TEST(CompareCommand, StandardLineShowsTheTtsThatAPrints) {
  test::StringSession ss;
  ss.run(cmd_dive, "30.\n40.\n");
  std::vector<std::string> ascent = ss.run(cmd_ascent, "9.\n");
  const std::vector<std::string> prognosis = ss.run(prognoses_after_ascent, "");
  const auto a_tts = std::find_if(prognosis.begin(), prognosis.end(),
                                  [](const std::string& l) { return l.rfind(" TTS = ", 0) == 0; });
  ASSERT_NE(a_tts, prognosis.end());
  const std::vector<std::string> cmp = ss.run(cmd_compare, "");
  const auto standard = std::find_if(cmp.begin(), cmp.end(),
                                     [](const std::string& l) { return l.rfind(" standard ", 0) == 0; });
  ASSERT_NE(standard, cmp.end()) << joined(cmp);
  EXPECT_EQ(last_number(*standard), last_number(*a_tts));
  // The independent schedule at 9 m after 40 minutes at 30 m on air: stops
  // 6 m 3 min and 3 m 17 min, TTS trunc(9 / 9) + 3 + 17 = 21
  // (tests/e2e/reference/air_30m_40min_stops.txt).
  EXPECT_EQ(*standard, " standard         6      2        6     17.0 @  3 m     21.0");
  EXPECT_TRUE(std::any_of(cmp.begin(), cmp.end(), [](const std::string& l) { return l.rfind(" multi-gas ", 0) == 0; }))
      << joined(cmp);
  // The bubble model's schedule is the last line, planned from the same state.
  ASSERT_FALSE(cmp.empty());
  EXPECT_EQ(cmp.back().rfind(" VPM-B ", 0), 0u) << joined(cmp);
}

// CMP says what its multi-gas and VPM-B rows are made with, and its VPM-B row
// is the schedule VPM prints, on the gases of GAS: the same first stop,
// number of stops, deepest stop and TTS. The gases are used: the schedule
// equals the bubble model's on EAN50 from 21 m and oxygen from 6 m (the
// MOD rule: (1.6 / 0.5 - 1) x 10 = 22 m down to the grid, and 6 m), and is
// shorter than on air alone.
TEST(CompareCommand, VpmbRowIsTheScheduleOfVpmOnTheSameGases) {
  test::StringSession ss;
  ss.run(cmd_gas, add("D", "0.5", "0") + add("D", "1.0", "0") + "\n");
  ss.run(cmd_dive, "45.\n25.\n");
  const std::string vpm = joined(ss.run(cmd_vpm));
  const std::vector<std::string> cmp = ss.run(cmd_compare, "");
  ASSERT_GE(cmp.size(), 3u);
  EXPECT_EQ(cmp[1], " multi-gas: Buehlmann ZH-L16, GF 100/100;  VPM-B: conservatism +0 (the schedule of VPM)");
  EXPECT_NE(cmp[2].find("gases: "), std::string::npos) << cmp[2];
  EXPECT_NE(cmp[2].find("EAN50 from 21 m, O2 from 6 m"), std::string::npos) << cmp[2];

  const vpmb::Schedule on_gases = vpmb::live_schedule(ss.st(), ss.s.vpm, vpmb::with_conservatism(0),
                                                      {{plan::Mix::of(0.5, 0), 21}, {plan::Mix::oxygen(), 6}});
  const vpmb::Schedule on_air = vpmb::live_schedule(ss.st(), ss.s.vpm, vpmb::with_conservatism(0));
  ASSERT_TRUE(on_gases.status.ok());
  EXPECT_LT(on_gases.tts, on_air.tts);
  EXPECT_TRUE(test::has_line(vpm, " TTS = " + F(on_gases.tts, 7, 1))) << vpm;
  EXPECT_TRUE(test::has_line(vpm, " on air, EAN50 from 21 m, O2 from 6 m") ||
              vpm.find("EAN50 from 21 m, O2 from 6 m") != std::string::npos)
      << vpm;

  int stops = 0, first = 0, deepest = 0;
  for (const dive::Segment& r : on_gases.rows)
    if (r.kind == dive::SegmentKind::Stop) {
      const int d = static_cast<int>(std::lround(r.depth));
      if (stops++ == 0) first = d;
      deepest = std::max(deepest, d);
    }
  ASSERT_GT(stops, 0);
  EXPECT_EQ(test::occurrences(vpm, "m stop VPM-B deco time:"), static_cast<std::size_t>(stops)) << vpm;
  const std::string& row = cmp.back();
  ASSERT_EQ(row.rfind(" VPM-B ", 0), 0u) << row;
  EXPECT_EQ(row.substr(0, 35), " " + pad("VPM-B", 12) + I(first, 6) + I(stops, 7) + I(deepest, 9)) << row;
  EXPECT_EQ(last_number(row), std::stod(F(on_gases.tts, 9, 1))) << row;
}

TEST(CompareCommand, NothingAtFourMetresOrShallower) {
  test::StringSession ss;
  EXPECT_EQ(ss.run(cmd_compare, ""),
            std::vector<std::string>{" CMP: the schedules start deeper than 4 m (D and A first)"});
}

}  // namespace
}  // namespace kelp
