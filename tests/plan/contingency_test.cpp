// Contingency plans: each variant is the plan's input changed in one way
// (the deepest level deeper, the last level longer, both, a travel or deco
// gas removed) and planned whole; none is shorter than the plan it varies; a
// plan without a gas never breathes it; the gas cover is the most any plan
// needs of each mix, judged against two thirds of the cylinders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plan/contingency.hpp"
#include "support/plan_inputs.hpp"
#include "state/profile_state.hpp"
#include "tissue/dive.hpp"

namespace kelp::plan {
namespace {

using test::mix;
using test::salt_water;

struct Case {
  const char* name;
  std::vector<DiveLevels> dives;
  std::vector<Gas> gases;
  double gf_lo, gf_hi;
  Model model;
};

// Dives a technical diver plans contingencies for: air alone, trimix with
// three deco gases at gradient factors, a travel gas, a multi-level dive,
// a repetitive pair, and the bubble model.
std::vector<Case> cases() {
  return {
      {"air 30 m 40 min", {{0, {{30, 40}}}}, {{mix("air"), GasRole::Bottom, {}}}, 1.0, 1.0, Model::Buehlmann},
      {"21/35 60 m 25 min, three deco gases, GF 30/85",
       {{0, {{60, 25}}}},
       {{mix("21/35"), GasRole::Bottom, {}}, {mix("35/25"), GasRole::Deco, {}}, {mix("EAN50"), GasRole::Deco, {}},
        {mix("O2"), GasRole::Deco, {}}},
       0.3, 0.85, Model::Buehlmann},
      {"15/55 80 m 20 min with a travel gas",
       {{0, {{80, 20}}}},
       {{mix("15/55"), GasRole::Bottom, {}}, {mix("EAN32"), GasRole::Travel, 30.0}, {mix("EAN50"), GasRole::Deco, {}},
        {mix("O2"), GasRole::Deco, {}}},
       0.5, 0.8, Model::Buehlmann},
      {"multi-level 40 m then 25 m on EAN32 with EAN50",
       {{0, {{40, 20}, {25, 35}}}},
       {{mix("EAN32"), GasRole::Bottom, {}}, {mix("EAN50"), GasRole::Deco, {}}},
       0.4, 0.85, Model::Buehlmann},
      {"two dives on air with EAN50",
       {{0, {{30, 30}}}, {60, {{25, 35}}}},
       {{mix("air"), GasRole::Bottom, {}}, {mix("EAN50"), GasRole::Deco, {}}},
       1.0, 1.0, Model::Buehlmann},
      {"VPM-B 18/45 60 m 25 min with EAN50 and O2",
       {{0, {{60, 25}}}},
       {{mix("18/45"), GasRole::Bottom, {}}, {mix("EAN50"), GasRole::Deco, {}}, {mix("O2"), GasRole::Deco, {}}},
       1.0, 1.0, Model::Vpmb},
  };
}

PlanInput input_of(const Case& c) {
  PlanInput in;
  in.dives = c.dives;
  in.gases = c.gases;
  in.settings.gf_lo = c.gf_lo;
  in.settings.gf_hi = c.gf_hi;
  in.settings.model = c.model;
  return in;
}

TEST(Contingency, TheVariantsChangeTheInputOneWayEach) {
  PlanInput in = input_of(cases()[3]);  // 40 m to 20 min, 25 m to 35 min
  in.settings.cylinders = {{mix("EAN32"), 24, 232}, {mix("EAN50"), 7, 200}};
  const std::vector<Variant> v = variant_inputs(in, {4.5, 6});
  ASSERT_EQ(v.size(), 4u);
  const VariantKind kinds[] = {VariantKind::Deeper, VariantKind::Longer, VariantKind::DeeperLonger, VariantKind::LostGas};
  // depth and run time of each level after the change
  const double levels[4][2][2] = {{{44.5, 20}, {25, 35}}, {{40, 20}, {25, 41}}, {{44.5, 20}, {25, 41}}, {{40, 20}, {25, 35}}};
  for (std::size_t k = 0; k < v.size(); ++k) {
    SCOPED_TRACE(variant_kind_name(v[k].kind));
    EXPECT_EQ(v[k].kind, kinds[k]);
    ASSERT_EQ(v[k].input.dives.size(), 1u);
    ASSERT_EQ(v[k].input.dives[0].levels.size(), 2u);
    for (int l = 0; l < 2; ++l) {
      EXPECT_DOUBLE_EQ(v[k].input.dives[0].levels[l].depth, levels[k][l][0]);
      EXPECT_DOUBLE_EQ(v[k].input.dives[0].levels[l].runtime, levels[k][l][1]);
    }
  }
  // The lost gas goes with its cylinder; the bottom gas and its cylinder stay.
  ASSERT_TRUE(v[3].lost_gas);
  EXPECT_TRUE(dive::same_mix(*v[3].lost_gas, mix("EAN50")));
  ASSERT_EQ(v[3].input.gases.size(), 1u);
  EXPECT_EQ(v[3].input.gases[0].role, GasRole::Bottom);
  ASSERT_EQ(v[3].input.settings.cylinders.size(), 1u);
  EXPECT_TRUE(dive::same_mix(v[3].input.settings.cylinders[0].mix, mix("EAN32")));
  // Settings stay as they were.
  for (const Variant& x : v) EXPECT_DOUBLE_EQ(x.input.settings.gf_lo, 0.4);
}

TEST(Contingency, OneLostGasPerTravelOrDecoMixButNotTheBottomMix) {
  PlanInput in;
  in.dives = {{0, {{50, 20, mix("EAN50")}}}};
  in.gases = {{mix("air"), GasRole::Bottom, {}},
              {mix("EAN50"), GasRole::Deco, {}},
              {mix("EAN50"), GasRole::Deco, 18.0},  // a second cylinder of the same mix
              {mix("air"), GasRole::Travel, {}},    // the bottom mix again: losing it loses nothing
              {mix("O2"), GasRole::Deco, {}}};
  std::vector<std::string> lost;
  for (const Variant& v : variant_inputs(in, {}))
    if (v.kind == VariantKind::LostGas) {
      lost.push_back(v.lost_gas->name());
      // A level that named the lost gas breathes the bottom gas.
      if (v.lost_gas->name() == "EAN50") {
        EXPECT_FALSE(v.input.dives[0].levels[0].gas.has_value());
      }
    }
  EXPECT_EQ(lost, (std::vector<std::string>{"EAN50", "O2"}));
}

TEST(Contingency, NoVariantIsShorterThanThePlanAndALostGasIsNeverBreathed) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const PlanInput in = input_of(c);
    const PlanResult plan = plan_from_levels(salt_water(), in);
    ASSERT_TRUE(plan.ok()) << plan.status.text;
    const std::vector<Variant> variants = contingency_plans(salt_water(), in, {});
    std::size_t lost = 0;
    for (const Gas& g : c.gases) lost += g.role != GasRole::Bottom;
    ASSERT_EQ(variants.size(), 3 + lost);
    for (const Variant& v : variants) {
      SCOPED_TRACE(variant_kind_name(v.kind) + (v.lost_gas ? " " + v.lost_gas->name() : std::string()));
      ASSERT_TRUE(v.result.ok()) << v.result.status.text;
      ASSERT_EQ(v.result.dives.size(), plan.dives.size());
      // The same settings, the variant's own levels.
      EXPECT_EQ(v.result.settings.model, c.model);
      EXPECT_DOUBLE_EQ(v.result.settings.gf_lo, c.gf_lo);
      for (std::size_t n = 0; n < plan.dives.size(); ++n) {
        EXPECT_GE(v.result.dives[n].totals.runtime, plan.dives[n].totals.runtime - 1e-9) << "dive " << n + 1;
        EXPECT_GE(v.result.dives[n].totals.tts, plan.dives[n].totals.tts - 1e-9) << "dive " << n + 1;
        if (v.kind == VariantKind::Longer || v.kind == VariantKind::DeeperLonger) {
          EXPECT_GE(v.result.dives[n].totals.runtime, plan.dives[n].totals.runtime + 3 - 1e-9);
        }
        if (!v.lost_gas) continue;
        for (const Segment& s : v.result.dives[n].segments) EXPECT_FALSE(dive::same_mix(s.gas, *v.lost_gas)) << kind_name(s.kind);
        for (const GasUse& g : v.result.dives[n].totals.gas) EXPECT_FALSE(dive::same_mix(g.mix, *v.lost_gas));
      }
    }
  }
}

// The deeper plan reaches the deepest level 3 m deeper, and the longer one
// leaves the last level 3 minutes later, as their segments show.
TEST(Contingency, TheSegmentsShowTheChange) {
  const PlanInput in = input_of(cases()[1]);
  const std::vector<Variant> v = contingency_plans(salt_water(), in, {});
  auto level_end = [](const PlanResult& r) {
    for (const Segment& s : r.dives[0].segments)
      if (s.kind == SegmentKind::Level) return std::pair{s.depth, s.runtime};
    return std::pair{0.0, 0.0};
  };
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(level_end(v[0].result), (std::pair{63.0, 25.0}));
  EXPECT_EQ(level_end(v[1].result), (std::pair{60.0, 28.0}));
  EXPECT_EQ(level_end(v[2].result), (std::pair{63.0, 28.0}));
}

// A plan that continues the dive walked: longer stays where the diver is,
// deeper goes down from there at the descent rate and starts up at once.
TEST(Contingency, ALiveDiveVariesFromWhereTheDiverIs) {
  ProfileState st;
  program_start(st);
  st.FO2 = 0.21;
  st.FHE = 0.35;
  st.FN2 = 0.44;
  // As the D command walks 45 m for 30 minutes.
  st.DEPTH = st.MAXDEPTH = 45;
  st.SEGTIME = st.DIVETIME = 30;
  tissue::dive_segment(st, st.BSAFE);
  PlanInput in;
  in.settings = plan_settings_from_state(st);
  in.gases = {{mix_of(st), GasRole::Bottom, {}}, {mix("EAN50"), GasRole::Deco, {}}};
  const PlanResult plan = plan_from_state(st, in);
  ASSERT_TRUE(plan.ok()) << plan.status.text;
  const std::vector<Variant> v = contingency_plans_live(st, in, {});
  ASSERT_EQ(v.size(), 4u);
  ASSERT_EQ(v[0].input.dives.size(), 1u);
  EXPECT_DOUBLE_EQ(v[0].input.dives[0].levels[0].depth, 48);
  EXPECT_DOUBLE_EQ(v[0].input.dives[0].levels[0].runtime, st.DIVETIME + 3.0 / 20);  // 3 m at 20 m/min
  EXPECT_DOUBLE_EQ(v[1].input.dives[0].levels[0].depth, 45);
  EXPECT_DOUBLE_EQ(v[1].input.dives[0].levels[0].runtime, st.DIVETIME + 3);
  for (const Variant& x : v) {
    SCOPED_TRACE(variant_kind_name(x.kind));
    ASSERT_TRUE(x.result.ok()) << x.result.status.text;
    EXPECT_GE(x.result.dives[0].totals.runtime, plan.dives[0].totals.runtime - 1e-9);
  }
  // Back at the surface there is nothing to vary but the gases.
  EXPECT_EQ(variant_inputs(in, {}, LiveStart{0, 40}).size(), 1u);
}

TEST(Contingency, KindNames) {
  const std::pair<VariantKind, const char*> names[] = {
      {VariantKind::Plan, "plan"},          {VariantKind::Deeper, "deeper"},     {VariantKind::Longer, "longer"},
      {VariantKind::DeeperLonger, "deeper+longer"}, {VariantKind::LostGas, "lost-gas"}, {VariantKind::Bailout, "bailout"}};
  for (const auto& [k, n] : names) EXPECT_STREQ(variant_kind_name(k), n);
}

// A plan whose only change pushes a level out of reach carries its refusal;
// the others are planned.
TEST(Contingency, AVariantOutOfReachCarriesItsRefusal) {
  PlanInput in;
  // 40 m is reached at 2 minutes (20 m/min); 43 m only after 2.15.
  in.dives = {{0, {{40, 2.1}}}};
  in.gases = {{mix("air"), GasRole::Bottom, {}}};
  const std::vector<Variant> v = contingency_plans(salt_water(), in, {});
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FALSE(v[0].result.ok());
  EXPECT_NE(v[0].result.status.text.find("is reached before the depth"), std::string::npos) << v[0].result.status.text;
  EXPECT_TRUE(v[1].result.ok()) << v[1].result.status.text;
}

// The gas cover from the plans' own totals: per mix the most any plan needs,
// and every plan that needs more than two thirds of what the cylinders of the
// mix hold (litres times fill pressure).
TEST(Contingency, TheGasCoverIsTheMostAnyPlanNeeds) {
  PlanInput in = input_of(cases()[1]);
  // 2 x 12 L at 232 bar of 21/35, 11 L at 200 bar of each deco gas, no oxygen.
  in.settings.cylinders = {{mix("21/35"), 12, 232}, {mix("21/35"), 12, 232}, {mix("35/25"), 11, 200}, {mix("EAN50"), 11, 200}};
  const PlanResult plan = plan_from_levels(salt_water(), in);
  const std::vector<Variant> variants = contingency_plans(salt_water(), in, {});
  std::vector<const PlanResult*> plans{&plan};
  for (const Variant& v : variants) plans.push_back(&v.result);
  const GasCover cover = gas_cover(plans, 0, in.settings.cylinders);
  const std::vector<std::pair<const char*, double>> carried = {{"21/35", 2 * 12 * 232}, {"35/25", 11 * 200}, {"EAN50", 11 * 200}, {"O2", 0}};
  ASSERT_EQ(cover.mixes.size(), carried.size());
  std::size_t short_count = 0;
  for (const auto& [name, litres] : carried) {
    SCOPED_TRACE(name);
    const auto m = std::find_if(cover.mixes.begin(), cover.mixes.end(), [&](const MixCover& c) { return c.mix.name() == name; });
    ASSERT_NE(m, cover.mixes.end());
    double most = 0;
    for (const PlanResult* p : plans)
      for (const GasUse& g : p->dives[0].totals.gas)
        if (g.mix.name() == name) most = std::max(most, g.litres);
    EXPECT_DOUBLE_EQ(m->most, most);
    bool worst_needs_it = false;
    for (const GasUse& g : plans[m->worst]->dives[0].totals.gas) worst_needs_it |= g.mix.name() == name && g.litres == most;
    EXPECT_TRUE(worst_needs_it);
    EXPECT_DOUBLE_EQ(m->carried, litres);
    EXPECT_DOUBLE_EQ(m->usable, litres * 2 / 3);
    EXPECT_TRUE(m->judged);
    for (const PlanResult* p : plans)
      for (const GasUse& g : p->dives[0].totals.gas)
        if (g.mix.name() == name && g.litres > litres * 2 / 3) ++short_count;
    EXPECT_EQ(m->covered, most <= litres * 2 / 3);
  }
  EXPECT_EQ(cover.shortfalls.size(), short_count);
  // No oxygen carried: every plan that breathes it is short of it.
  EXPECT_GT(short_count, 0u);
  // Without cylinders nothing is judged.
  for (const MixCover& m : gas_cover(plans, 0, {}).mixes) EXPECT_FALSE(m.judged);
  EXPECT_TRUE(gas_cover(plans, 0, {}).shortfalls.empty());
}

}  // namespace
}  // namespace kelp::plan

namespace kelp::plan {
namespace {

// A rebreather plan: besides deeper, longer and both, its bailout and the
// bailout of the deeper and longer variant, each the open-circuit ascent that
// plan carries from its worst point; the bailout of the bigger dive is never
// shorter, and a bailout breathes no loop.
TEST(ContingencyRebreather, BailoutsOfThePlanAndOfDeeperLonger) {
  PlanInput in;
  in.dives = {{0, {{45, 30}}}};
  in.gases = {{*parse_mix("21/35").mix, GasRole::Diluent, {}},
              {*parse_mix("21/35").mix, GasRole::Bailout, {}},
              {*parse_mix("50").mix, GasRole::Bailout, 21.0},
              {*parse_mix("O2").mix, GasRole::Bailout, 6.0}};
  in.settings.gf_lo = 0.4;
  in.settings.gf_hi = 0.8;
  in.settings.ccr = Rebreather{};
  const Environment env = Environment::standard().with_water_density(1030).with_air_pressure(1.01325);
  const PlanResult plan = plan_from_levels(env, in);
  ASSERT_TRUE(plan.ok()) << plan.status.text;
  const std::vector<Variant> vs = contingency_plans(env, in, {});
  std::vector<const Variant*> bailouts;
  for (const Variant& v : vs) {
    EXPECT_NE(v.kind, VariantKind::LostGas);  // a bailout gas is not a lost deco gas
    if (v.kind == VariantKind::Bailout) bailouts.push_back(&v);
  }
  ASSERT_EQ(bailouts.size(), 2u);
  EXPECT_EQ(bailouts[0]->bailout_of, VariantKind::Plan);
  EXPECT_EQ(bailouts[1]->bailout_of, VariantKind::DeeperLonger);
  const BailoutPlan& own = *plan.dives[0].bailout;
  const DivePlan& b = bailouts[0]->result.dives.at(0);
  ASSERT_EQ(b.segments.size(), own.segments.size());
  EXPECT_DOUBLE_EQ(b.totals.runtime, own.totals.runtime);
  for (const Segment& s : b.segments) EXPECT_FALSE(s.setpoint);
  EXPECT_GE(bailouts[1]->result.dives.at(0).totals.runtime, b.totals.runtime);
}

}  // namespace
}  // namespace kelp::plan
