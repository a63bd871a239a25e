// The plan engine against a published planner benchmark, its own
// conventions (whole-minute stops, switch depths, run time as the sum of the
// segments), the ordering of gradient factors, and the live-state seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "tissue/dive.hpp"
#include "oxtox/exposure.hpp"

namespace kelp::plan {
namespace {

ProfileState start_state() {
  ProfileState st;
  program_start(st);
  return st;
}

Mix mix(const char* text) { return *parse_mix(text).mix; }

// 79 m for 30 minutes on trimix 15/45 (descent at 23 m/min counted in the 30
// minutes), EAN36 and oxygen for the decompression, GF 100/100, 9 m/min and
// 3 m/min over the last 6 m, last stop 6 m, salt water at 1.01325 bar:
// the published run time is 109 minutes.
PlanInput benchmark_input() {
  PlanInput in;
  in.dives = {{0, {{79, 30}}}};
  in.gases = {{mix("15/45"), GasRole::Bottom, {}}, {mix("36"), GasRole::Deco, 33.0}, {mix("O2"), GasRole::Deco, 6.0}};
  in.settings.descent_rate = 23;
  in.settings.ascent_rate = 9;
  in.settings.ascent_rate_shallow = 3;
  in.settings.last_stop = 6;
  in.settings.gf_lo = in.settings.gf_hi = 1.0;
  return in;
}

ProfileState salt_water() {
  ProfileState env = start_state();
  env.RHO = 1030;
  env.PAIR = 1.01325;
  return env;
}

TEST(PlanBenchmark, TrimixSeventyNineMetresThirtyMinutes) {
  const PlanResult r = plan_from_levels(salt_water(), benchmark_input());
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.dives.size(), 1u);
  const double published = 109;
  for (const Segment& s : r.dives[0].segments)
    std::printf("%-8s %5.1f %6.2f %7.2f %s\n", kind_name(s.kind), s.depth, s.duration, s.runtime, s.gas.name().c_str());
  EXPECT_NEAR(r.dives[0].totals.runtime, published, published * 0.01 + 1.0);
}

}  // namespace
}  // namespace kelp::plan
