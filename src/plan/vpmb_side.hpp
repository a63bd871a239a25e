// The VPM-B side of a plan: the bubble model's own tensions and crushing
// record, walked beside the plan's descents, levels and stops, and its stop
// schedule for the ascent. The plan's VPM-B ascent rule replays that
// schedule through the walker, so oxygen, gas and warnings are accounted as
// for Buehlmann. The model keeps its own units (msw) and water vapour: the
// plan's metres and mixes go in, the schedule's rows come out in metres.
#pragma once

#include <optional>
#include <vector>

#include "dive/gas.hpp"
#include "plan/breathing.hpp"
#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {

// The model settings of a plan: radii of the conservatism level, or the
// radii given.
vpmb::Settings vpmb_settings(const PlanSettings& s);

// What the model breathes: the mix on open circuit, or the diluent at the
// loop's setpoint.
vpmb::Mix kernel_gas(const Breathing& b);

class VpmbSide {
 public:
  // A new dive at the surface (live == nullptr) or the live diver; `record`
  // holds the crushing pressures of the live dive when known, and `diver`
  // the model's own tensions and radii (else they come from `live`).
  VpmbSide(const ProfileState& env, const PlanSettings& s, const ProfileState* live,
           const std::optional<vpmb::Walk>& record, const std::optional<vpmb::Diver>& diver = std::nullopt);

  void move(double from, double to, double speed, const vpmb::Mix& m);  // at speed m/min
  void jump(double from, double to);                                    // reached at once
  void stay(double depth, double minutes, const vpmb::Mix& m);
  // Surface interval on air after the last ascent; the next dive starts afresh.
  void surface(double minutes);

  // The schedule from `depth` at run time `runtime` on `breathing`, switching
  // on the way up to the richest gas whose switch depth is reached (on the
  // loop: to the deco setpoint from its depth). The ascent made: a following
  // surface interval starts from it.
  vpmb::Schedule ascent(double depth, double runtime, const vpmb::Mix& breathing, const std::vector<dive::GasAt>& gases);
  // The same schedule were the ascent to start now; nothing is kept.
  vpmb::Schedule ascent_from_here(double depth, double runtime, const vpmb::Mix& breathing,
                                  const std::vector<dive::GasAt>& gases) const;

  // The crushing record of the dive walked so far.
  const vpmb::Walk& record() const { return walk_; }
  // The model's diver now.
  const vpmb::Diver& diver() const { return diver_; }

  // The model's ceiling of the present tensions, m (negative above the
  // surface): under the gradients of `sc` toward depth `next`
  // (vpmb::gradients_toward).
  double ceiling(const vpmb::Schedule& sc, double next) const;

 private:
  vpmb::Schedule schedule(double depth, double runtime, const vpmb::Mix& breathing,
                          const std::vector<dive::GasAt>& gases, std::vector<vpmb::Mix>& mixes) const;
  int index_of(const vpmb::Mix& m) { return index_in(mixes_, m); }
  static int index_in(std::vector<vpmb::Mix>& mixes, const vpmb::Mix& m);

  PlanSettings plan_;
  vpmb::Settings set_;
  vpmb::Environment env_;
  vpmb::Diver diver_;
  vpmb::Walk walk_;
  vpmb::Schedule last_;
  std::vector<vpmb::Mix> mixes_;
};

}  // namespace kelp::plan
