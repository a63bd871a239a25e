#include "plan/plan.hpp"

namespace kelp::plan {

std::string Mix::name() const { return {}; }
MixParse parse_mix(const std::string&) { return {}; }
double mod(const Mix& m, double po2) { return (po2 / m.fo2 - 1.0) * kMetresPerBarMod; }
double default_switch_depth(const Mix&, double, double) { return 0; }
PlanSettings plan_settings_from_state(const ProfileState&) { return {}; }
const char* kind_name(SegmentKind) { return ""; }
PlanResult plan_from_levels(const ProfileState&, const PlanInput&) { return {{}, "not yet"}; }
PlanResult plan_from_state(const ProfileState&, const PlanInput&) { return {{}, "not yet"}; }

}  // namespace kelp::plan
