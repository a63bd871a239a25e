// Test support for the plan engine: a mix from its name, sea water at the
// standard atmosphere, the one dive of a result, and a rebreather dive's
// input, shared by the plan, rebreather and contingency tests.
#pragma once

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plan/plan.hpp"

namespace kelp::test {

inline plan::Mix mix(const char* text) {
  const plan::MixParse p = plan::parse_mix(text);
  EXPECT_TRUE(p.mix) << text;
  return p.mix.value_or(plan::Mix{});
}

// Sea water, 1030 kg/m3, at 1.01325 bar.
inline plan::Environment salt_water() {
  return plan::Environment::standard().with_water_density(1030).with_air_pressure(1.01325);
}

// The only dive of a result that must have succeeded.
inline plan::DivePlan only_dive(const plan::PlanResult& r) {
  EXPECT_TRUE(r.ok()) << r.status.text;
  EXPECT_EQ(r.dives.size(), 1u);
  return r.dives.empty() ? plan::DivePlan{} : r.dives[0];
}

// One setpoint for the whole dive.
inline plan::Setpoints constant_setpoint(double sp) { return {sp, sp, 0, {}, 0}; }

// A rebreather dive on `diluent` with the levels and bailout gases given.
inline plan::PlanInput rebreather(std::vector<plan::Level> levels, const char* diluent, plan::Setpoints sp,
                                  std::vector<plan::Gas> bailout = {}, plan::Model model = plan::Model::Buehlmann) {
  plan::PlanInput in;
  in.dives = {{0, std::move(levels)}};
  in.gases = {{mix(diluent), plan::GasRole::Diluent, {}}};
  for (plan::Gas& g : bailout) {
    g.role = plan::GasRole::Bailout;
    in.gases.push_back(g);
  }
  in.settings.model = model;
  in.settings.ccr = plan::Rebreather{};
  in.settings.ccr->setpoints = sp;
  return in;
}

}  // namespace kelp::test
