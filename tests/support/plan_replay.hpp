// The one place where the independent ZH-L16 model of the tests meets the
// plan engine's public API: a dive set up for the model as engine input, the engine's
// environment, and a planned dive's segments as replay segments. When the
// engine's types change, only this file follows them.
#pragma once

#include <vector>

#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "support/zhl16_replay.hpp"

namespace kelp::test {

inline plan::Environment engine_environment(const zhl16::Environment& env) {
  ProfileState st;
  program_start(st);
  st.PAIR = env.air_pressure;
  st.RHO = env.density;
  st.GACC = env.gravity;
  return plan::Environment::of_state(st);
}

inline plan::Mix engine_mix(const zhl16::Gas& g) { return {g.o2, g.he, g.n2}; }
inline zhl16::Gas model_gas(const plan::Mix& m, double setpoint = 0) { return {m.fo2, m.fhe, m.fn2, setpoint}; }

// A repetitive dive after the first: its surface interval and levels.
struct RepeatDive {
  double surface_before = 0;  // min
  std::vector<zhl16::Level> levels;
};

inline plan::PlanInput engine_input(const zhl16::DiveSetup& p, const std::vector<RepeatDive>& more = {}) {
  plan::PlanInput in;
  plan::DiveLevels dive;
  for (const zhl16::Level& l : p.levels) dive.levels.push_back({l.depth, l.runtime});
  in.dives = {dive};
  for (const RepeatDive& r : more) {
    plan::DiveLevels next{r.surface_before, {}};
    for (const zhl16::Level& l : r.levels) next.levels.push_back({l.depth, l.runtime});
    in.dives.push_back(next);
  }
  in.gases.push_back({engine_mix(p.bottom), p.loop ? plan::GasRole::Diluent : plan::GasRole::Bottom, {}});
  for (const zhl16::DecoGas& g : p.deco) in.gases.push_back({engine_mix(g.gas), plan::GasRole::Deco, g.switch_depth});
  plan::PlanSettings& s = in.settings;
  if (p.loop) {
    s.ccr = plan::Rebreather{};
    s.ccr->setpoints = {p.loop->low, p.loop->high, p.loop->switch_depth, p.loop->deco, p.loop->deco_depth};
  }
  s.gf_lo = p.gf_lo;
  s.gf_hi = p.gf_hi;
  s.descent_rate = p.descent_rate;
  s.ascent_rate = p.ascent_rate;
  s.ascent_rate_shallow = p.ascent_rate_shallow;
  s.last_stop = p.last_stop;
  s.stop_step = p.stop_step;
  return in;
}

inline std::vector<zhl16::Segment> model_segments(const plan::DivePlan& d) {
  std::vector<zhl16::Segment> out;
  for (const plan::Segment& s : d.segments) {
    zhl16::Segment::Kind k = zhl16::Segment::Level;
    switch (s.kind) {
      case plan::SegmentKind::Descent: k = zhl16::Segment::Descent; break;
      case plan::SegmentKind::Level: k = zhl16::Segment::Level; break;
      case plan::SegmentKind::Ascent: k = zhl16::Segment::Ascent; break;
      case plan::SegmentKind::Switch: k = zhl16::Segment::Switch; break;
      case plan::SegmentKind::Stop: k = zhl16::Segment::Stop; break;
    }
    out.push_back({k, s.depth, s.duration, model_gas(s.gas, s.setpoint.value_or(0))});
  }
  return out;
}

// Every dive of a plan, for the replay.
inline std::vector<zhl16::Dive> model_dives(const plan::PlanResult& r) {
  std::vector<zhl16::Dive> out;
  for (const plan::DivePlan& d : r.dives) out.push_back({d.surface_before, model_segments(d)});
  return out;
}

}  // namespace kelp::test
