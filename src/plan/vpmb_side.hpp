// The VPM-B side of a plan: the bubble model's own tensions and crushing
// record, walked beside the plan's descents, levels and stops, and its stop
// schedule for the ascent. The plan engine replays that schedule through its
// own segments, so oxygen, gas and warnings are accounted as for Buehlmann.
#pragma once

#include <optional>
#include <vector>

#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {

// The model settings of a plan: radii of the conservatism level, or the
// radii given.
vpmb::Settings vpmb_settings(const PlanSettings& s);

class VpmbSide {
 public:
  // A new dive at the surface (live == nullptr) or the live diver; `record`
  // holds the crushing pressures of the live dive when known.
  VpmbSide(const ProfileState& env, const PlanSettings& s, const ProfileState* live,
           const std::optional<vpmb::Walk>& record);

  void move(double from, double to, double speed, const Mix& m);  // at speed m/min
  void jump(double from, double to);                             // reached at once
  void stay(double depth, double minutes, const Mix& m);
  // Surface interval on air after the last ascent; the next dive starts afresh.
  void surface(double minutes);

  // The schedule from `depth` at run time `runtime` on `breathing`, switching
  // on the way up to the richest gas whose switch depth is reached.
  struct Station {
    Mix mix;
    double depth = 0;
  };
  vpmb::Schedule ascent(double depth, double runtime, const Mix& breathing, const std::vector<Station>& gases);
  // The mix of a schedule row.
  const Mix& mix(int index) const { return plan_mixes_.at(static_cast<std::size_t>(index)); }

 private:
  int index_of(const Mix& m);

  PlanSettings plan_;
  vpmb::Settings set_;
  vpmb::Environment env_;
  vpmb::Diver diver_;
  vpmb::Walk walk_;
  vpmb::Schedule last_;
  std::vector<Mix> plan_mixes_;
  std::vector<vpmb::Mix> mixes_;
};

}  // namespace kelp::plan
