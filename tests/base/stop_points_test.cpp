// Long work listens: with a stop posted, every long computation of the model
// ends at its next stop point by throwing StopRequested, and without one the
// same calls run to their end. The flag is the process's own, so each case
// takes it back.
#include <gtest/gtest.h>

#include <functional>

#include "base/stop.hpp"
#include "plan/plan.hpp"
#include "prognosis/compare.hpp"
#include "prognosis/schedule.hpp"
#include "prognosis/variants.hpp"
#include "replay/replay.hpp"
#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "tables/ndl.hpp"
#include "vpmb/live.hpp"

namespace kelp {
namespace {

// 40 m for 30 minutes on air, then at 21 m: well inside the stops.
ProfileState deco_state() {
  ProfileState st;
  program_start(st);
  test::soak(st, 40, 30);
  st.DEPTH = 21;
  return st;
}

TEST(StopPoints, EveryLongComputationEndsWhenAStopIsPosted) {
  const ProfileState st = deco_state();
  struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"standard schedule", [&] { (void)prognosis::run_schedule(st, prognosis::standard_policy(st)); }},
      {"stepped schedule", [&] { (void)prognosis::run_schedule(st, prognosis::numerical_policy(st, 0.01)); }},
      {"every variant", [&] { (void)prognosis::compare_variants(st); }},
      {"NDL table",
       [&] {
         ProfileState t = st;
         t.DEPTH = 0;
         (void)tables::ndl_table(t, tables::NdlPlan{});
       }},
      {"VPM-B", [&] { (void)vpmb::live_schedule(st, vpmb::Walk{}, vpmb::Settings{}); }},
      {"replay of a recorded dive",
       [&] {
         replay::RecordedLog log;
         log.dives.push_back({"1", "", {plan::Mix::of(0.21, 0)}, {{0, 0, 0, 0}, {600, 30, 0, 0}, {1800, 0, 0, 0}}, {}, {}, {}});
         (void)replay::analyse_log(st, log, {});
       }},
      {"plan",
       [&] {
         plan::PlanInput in;
         in.settings = plan::plan_settings_from_state(st);
         in.gases.push_back({plan::mix_of(st), plan::GasRole::Bottom, std::nullopt});
         (void)plan::plan_from_state(st, in);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_stop();
    EXPECT_NO_THROW(c.run());
    post_stop();
    EXPECT_THROW(c.run(), StopRequested);
    clear_stop();
  }
}

}  // namespace
}  // namespace kelp
