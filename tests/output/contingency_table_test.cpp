// The contingency table, its JSON and CSV, and the slate: the table's cells
// are the stops of each plan as its own JSON segments give them (a climb of
// at most a minute counted in the next stop, whole minutes); the gas lines are
// the most any plan needs; the JSON is the plan's own document with the list
// beside its dives; the CSV holds every plan's rows; the slate names every
// plan with its run time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fixed_format.hpp"
#include "output/contingency_table.hpp"
#include "output/plan_export.hpp"
#include "output/plot_modules.hpp"
#include "output/slate.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using nlohmann::json;

plan::Mix mix(const char* t) { return plan::parse_mix(t).mix.value_or(plan::Mix{}); }

plan::Environment salt_water() { return plan::Environment::standard().with_water_density(1030).with_air_pressure(1.01325); }

// 21/35 at 60 m for 25 minutes with 35/25, EAN50 and oxygen, GF 30/85; two
// 12 L twins of bottom gas and one 11 L cylinder of each deco gas at 200 bar.
plan::PlanInput trimix() {
  plan::PlanInput in;
  in.dives = {{0, {{60, 25}}}};
  in.gases = {{mix("21/35"), plan::GasRole::Bottom, {}},
              {mix("35/25"), plan::GasRole::Deco, {}},
              {mix("EAN50"), plan::GasRole::Deco, {}},
              {mix("O2"), plan::GasRole::Deco, {}}};
  in.settings.gf_lo = 0.3;
  in.settings.gf_hi = 0.85;
  in.settings.cylinders = {{mix("21/35"), 12, 232}, {mix("21/35"), 12, 232}, {mix("35/25"), 11, 200},
                           {mix("EAN50"), 11, 200}, {mix("O2"), 3, 200}};
  return in;
}

struct Planned {
  plan::PlanResult plan;
  std::vector<plan::Variant> variants;
};

Planned planned(const plan::PlanInput& in) {
  Planned p{plan::plan_from_levels(salt_water(), in), plan::contingency_plans(salt_water(), in, {})};
  EXPECT_TRUE(p.plan.ok()) << p.plan.status.text;
  return p;
}

// The dives of every plan in the JSON document: the plan's, then each
// contingency's, with a name.
std::vector<std::pair<std::string, json>> plans_of(const json& doc) {
  std::vector<std::pair<std::string, json>> out{{"plan", doc["dives"]}};
  for (const json& c : doc["contingencies"]) {
    std::string name = c["kind"];
    if (!c["lost_gas"].is_null()) name = "lost " + c["lost_gas"].get<std::string>();
    out.emplace_back(name, c["dives"]);
  }
  return out;
}

// The stop minutes a diver writes down, worked out from a dive's JSON
// segments: a stop reached by a climb (moves and gas switches) of at most a
// minute from the end of the line before it lasts from there; a stop after a
// longer climb its own duration; a part of a minute is a whole minute, never
// less than one. Stops at one depth add up.
std::map<int, long> stop_minutes(const json& dive) {
  std::map<int, long> out;  // depth in 0.1 m -> minutes
  double line_end = -1;  // run time at the end of the line before the climb, -1: none yet
  for (const json& s : dive["segments"]) {
    const std::string kind = s["kind"];
    const double rt = s["runtime_min"], duration = s["duration_min"];
    if (line_end < 0) line_end = rt - duration;
    if (kind == "stop") {
      const double arrival = rt - duration;
      const double minutes = arrival - line_end <= 1 + 1e-6 ? rt - line_end : duration;
      out[static_cast<int>(std::lround(s["depth_m"].get<double>() * 10))] += std::max(1L, std::lround(std::ceil(minutes - 1e-3)));
      line_end = rt;
    } else if (kind != "ascent" && kind != "switch") {
      line_end = rt;
    }
  }
  return out;
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

TEST(ContingencyTable, CellsAreEachPlansOwnStops) {
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi-level, two dives" : "trimix");
    plan::PlanInput in = trimix();
    if (multi) in.dives = {{0, {{40, 20}, {21, 40}}}, {90, {{30, 25}}}};
    const Planned p = planned(in);
    const std::vector<std::string> table = contingency_table_lines(p.plan, p.variants, {});
    const json doc = json::parse(contingency_json(p.plan, p.variants));
    const auto plans = plans_of(doc);
    ASSERT_EQ(plans.size(), p.variants.size() + 1);
    std::size_t dive = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].rfind(" stop m", 0) != 0) continue;
      // The heading names the plans, nine columns each after twelve.
      std::set<int> rows;
      std::size_t r = i + 2;
      for (; r < table.size() && table[r].rfind(" run time", 0) != 0; ++r) {
        // Blank cells at the end of a row are not written.
        const std::string line = table[r] + std::string(12 + 9 * plans.size(), ' ');
        const int depth = static_cast<int>(std::lround(std::stod(line.substr(1, 9)) * 10));
        rows.insert(depth);
        for (std::size_t c = 0; c < plans.size(); ++c) {
          const std::string cell = trim(line.substr(12 + 9 * c, 9));
          const auto want = stop_minutes(plans[c].second[dive]);
          const auto hit = want.find(depth);
          SCOPED_TRACE(plans[c].first + " at " + std::to_string(depth / 10.0));
          if (hit == want.end()) EXPECT_EQ(cell, "");
          else EXPECT_EQ(cell, std::to_string(hit->second));
        }
      }
      // Every stop of every plan has its row, and the run times follow.
      for (const auto& [name, dives] : plans)
        for (const auto& [depth, minutes] : stop_minutes(dives[dive])) EXPECT_TRUE(rows.count(depth)) << name << " " << depth;
      ASSERT_LT(r, table.size());
      for (std::size_t c = 0; c < plans.size(); ++c)
        EXPECT_EQ(table[r].substr(12 + 9 * c, 9), F(plans[c].second[dive]["totals"]["runtime_min"].get<double>(), 9, 1)) << plans[c].first;
      ++dive;
    }
    EXPECT_EQ(dive, multi ? 2u : 1u);
  }
}

TEST(ContingencyTable, GasLinesAreTheMostAnyPlanNeeds) {
  const Planned p = planned(trimix());
  const std::vector<std::string> table = contingency_table_lines(p.plan, p.variants, {});
  const json doc = json::parse(contingency_json(p.plan, p.variants));
  const auto plans = plans_of(doc);
  // Per mix: the most litres and the first plan that needs them, from the JSON.
  std::map<std::string, std::pair<double, std::string>> most;
  for (const auto& [name, dives] : plans)
    for (const auto& [m, litres] : dives[0]["totals"]["gas_litres"].items())
      if (!most.count(m) || litres.get<double>() > most[m].first) most[m] = {litres.get<double>(), name};
  // Two thirds of what the cylinders hold, L.
  const std::map<std::string, double> usable = {
      {"21/35", 2 * 12 * 232 * 2 / 3.0}, {"35/25", 11 * 200 * 2 / 3.0}, {"EAN50", 11 * 200 * 2 / 3.0}, {"O2", 3 * 200 * 2 / 3.0}};
  std::size_t seen = 0;
  for (const std::string& l : table) {
    if (l.rfind(" most ", 0) != 0) continue;
    std::istringstream in(l.substr(6));
    std::string m, unit, plan_word;
    long litres = 0;
    in >> m >> litres >> unit;
    std::string rest;
    std::getline(in, rest);
    ASSERT_TRUE(most.count(m)) << l;
    EXPECT_EQ(litres, std::lround(most[m].first)) << l;
    EXPECT_EQ(trim(rest).rfind(most[m].second + " ", 0), 0u) << l;
    EXPECT_NE(l.find("usable" + I(std::lround(usable.at(m)), 7) + " L"), std::string::npos) << l;
    EXPECT_EQ(l.find("short") != std::string::npos, most[m].first > usable.at(m)) << l;
    ++seen;
  }
  EXPECT_EQ(seen, most.size());
  // One warning for each plan some mix does not cover, naming it.
  for (const auto& [name, dives] : plans) {
    bool short_of = false;
    for (const auto& [m, litres] : dives[0]["totals"]["gas_litres"].items()) short_of |= litres.get<double>() > usable.at(m);
    bool warned = false;
    for (const std::string& l : table) warned |= l.rfind(" warning: the gas does not cover " + name + ":", 0) == 0;
    EXPECT_EQ(warned, short_of) << name;
  }
}

// A mix short by less than half a litre: the most a plan needs and the
// usable gas are printed so that they differ, in the row and the warning.
TEST(ContingencyTable, AShortfallOfLessThanALitreReadsAsShort) {
  plan::PlanInput in = trimix();
  const Planned first = planned(in);
  // The most EAN50 any of the plans needs.
  double most = 0;
  auto need = [&most](const plan::PlanResult& r) {
    if (!r.ok()) return;
    for (const plan::GasUse& g : r.dives[0].totals.gas)
      if (dive::same_mix(g.mix, mix("EAN50"))) most = std::max(most, g.litres);
  };
  need(first.plan);
  for (const plan::Variant& v : first.variants) need(v.result);
  ASSERT_GT(most, 0);
  // Two thirds of a 200 bar fill usable: 0.2 L less than the most.
  for (plan::Cylinder& c : in.settings.cylinders)
    if (dive::same_mix(c.mix, mix("EAN50"))) c.litres = (most - 0.2) / (200 * 2 / 3.0);
  const Planned p = planned(in);
  auto figures = [](const std::string& text, const std::string& first_word, const std::string& second_word) {
    const std::size_t a = text.find(first_word), b = text.find(second_word, a);
    EXPECT_NE(a, std::string::npos) << text;
    EXPECT_NE(b, std::string::npos) << text;
    if (a == std::string::npos || b == std::string::npos) return std::pair{0.0, 0.0};
    return std::pair{std::stod(text.substr(a + first_word.size())), std::stod(text.substr(b + second_word.size()))};
  };
  bool row = false, warning = false;
  for (const std::string& l : contingency_table_lines(p.plan, p.variants, {})) {
    if (l.rfind(" most EAN50", 0) == 0) {
      row = true;
      EXPECT_NE(l.find("short"), std::string::npos) << l;
      const auto [needed, usable] = figures(l, " most EAN50", "usable");
      EXPECT_GT(needed, usable) << l;
    }
    if (l.rfind(" warning: the gas does not cover ", 0) == 0 && l.find("EAN50 needs ") != std::string::npos) {
      warning = true;
      const auto [needed, usable] = figures(l, "EAN50 needs ", " L, ");
      EXPECT_GT(needed, usable) << l;
    }
  }
  EXPECT_TRUE(row);
  EXPECT_TRUE(warning);
}

TEST(ContingencyTable, AVariantThatCannotBePlannedIsNamed) {
  plan::PlanInput in;
  // 40 m is reached at 2 minutes (20 m/min); 43 m only after 2.15.
  in.dives = {{0, {{40, 2.1}}}};
  in.gases = {{mix("air"), plan::GasRole::Bottom, {}}};
  const Planned p = planned(in);
  const std::vector<std::string> table = contingency_table_lines(p.plan, p.variants, {});
  bool named = false;
  for (const std::string& l : table) named |= l.rfind(" deeper: not planned: ", 0) == 0;
  EXPECT_TRUE(named);
  const json doc = json::parse(contingency_json(p.plan, p.variants));
  EXPECT_TRUE(doc["contingencies"][0]["dives"].empty());
  EXPECT_TRUE(doc["contingencies"][0].contains("error"));
}

TEST(ContingencyJson, ThePlansDocumentWithTheListBesideItsDives) {
  const Planned p = planned(trimix());
  const std::string own = plan_json(p.plan);
  const std::string with = contingency_json(p.plan, p.variants);
  // Byte for byte the plan's document up to the end of its dives.
  const std::size_t end = own.rfind("\n}");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(with.substr(0, end), own.substr(0, end));
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(with);
  std::vector<std::string> keys;
  for (const auto& [k, v] : doc.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"schema", "settings", "dives", "contingencies"}));
  EXPECT_EQ(doc["schema"], 3);
  const std::vector<std::pair<std::string, json>> kinds = {{"deeper", nullptr},  {"longer", nullptr},   {"deeper+longer", nullptr},
                                                           {"lost-gas", "35/25"}, {"lost-gas", "EAN50"}, {"lost-gas", "O2"}};
  ASSERT_EQ(doc["contingencies"].size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const json c = json::parse(doc["contingencies"][i].dump());
    EXPECT_EQ(c["kind"], kinds[i].first);
    EXPECT_EQ(c["lost_gas"], kinds[i].second);
    // The same shape as the plan's own dives.
    const json variant_own = json::parse(plan_json(p.variants[i].result));
    EXPECT_EQ(c["dives"], variant_own["dives"]);
  }
}

TEST(ContingencyCsv, EveryPlansRowsUnderOneHeader) {
  const Planned p = planned(trimix());
  const std::string csv = contingency_csv(p.plan, p.variants, {});
  std::istringstream in(csv);
  std::map<std::string, std::size_t> rows;
  std::string header;
  std::size_t notes = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#", 0) == 0) {
      notes += line.find(" dive 1: run time ") != std::string::npos;
      continue;
    }
    if (header.empty()) {
      header = line;
      continue;
    }
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    rows[line.substr(0, a) + (b > a + 1 ? " " + line.substr(a + 1, b - a - 1) : "")]++;
  }
  EXPECT_EQ(header.rfind("variant,lost_gas,dive,kind,depth_m,", 0), 0u) << header;
  const std::map<std::string, std::size_t> want = {
      {"plan", p.plan.dives[0].segments.size()},
      {"deeper", p.variants[0].result.dives[0].segments.size()},
      {"longer", p.variants[1].result.dives[0].segments.size()},
      {"deeper+longer", p.variants[2].result.dives[0].segments.size()},
      {"lost-gas 35/25", p.variants[3].result.dives[0].segments.size()},
      {"lost-gas EAN50", p.variants[4].result.dives[0].segments.size()},
      {"lost-gas O2", p.variants[5].result.dives[0].segments.size()}};
  EXPECT_EQ(rows, want);
  EXPECT_EQ(notes, want.size());  // "# deeper dive 1: run time ..." for each plan
}

TEST(Slate, EveryPlanIsABlockWithItsRunTime) {
  const Planned p = planned(trimix());
  const PlanSource source{"kelp test", "rested", trimix().dives};
  const SlateDocument doc = slate_document(p.plan, p.variants, {}, source);
  EXPECT_NEAR(doc.width, 297.6, 0.1);  // A6, 105 x 148 mm
  EXPECT_NEAR(doc.height, 419.5, 0.1);
  ASSERT_GE(doc.pages.size(), 2u);  // seven blocks: two side by side, a few rows per page
  std::string all;
  for (const SlatePage& page : doc.pages) {
    for (const std::string& w : slate_words(page)) all += w + "\n";
    for (const SlateText& t : page.texts) {
      EXPECT_GE(t.x, 0);
      EXPECT_LE(t.baseline, doc.height);
    }
  }
  const std::vector<std::pair<std::string, const plan::PlanResult*>> blocks = {
      {"PLAN", &p.plan},           {"DEEPER +3 m", &p.variants[0].result},  {"LONGER +3 min", &p.variants[1].result},
      {"DEEPER+LONGER +3 m +3 min", &p.variants[2].result}, {"LOST 35/25", &p.variants[3].result},
      {"LOST EAN50", &p.variants[4].result}, {"LOST O2", &p.variants[5].result}};
  for (const auto& [title, r] : blocks) {
    EXPECT_NE(all.find(title + "\n"), std::string::npos) << title;
    const long rt = std::lround(r->dives[0].totals.runtime), tts = std::lround(r->dives[0].totals.tts);
    EXPECT_NE(all.find("RT " + std::to_string(rt) + "  TTS " + std::to_string(tts) + "\n"), std::string::npos) << title;
  }
  // The header on the first page, with the levels.
  EXPECT_NE(all.find("plan by kelp test"), std::string::npos) << all;
  EXPECT_NE(all.find("levels: 60 m to 25 min"), std::string::npos) << all;
  // The gas lines under the blocks.
  EXPECT_NE(all.find("most 21/35"), std::string::npos) << all;
}

TEST(Slate, WithoutThePlotModuleNothingIsWritten) {
  test::TempHome home;
  PlotModules modules({home.path() / "nowhere"});
  const Planned p = planned(trimix());
  const auto file = home.path() / "slate.pdf";
  const FileWrite w = modules.write_slate(slate_document(p.plan, p.variants, {}, {}), file, SlateFormat::Pdf);
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.why, "kelp-plot.so not found");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kelp
