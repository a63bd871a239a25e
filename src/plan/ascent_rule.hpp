// The ascent rules of the plan engine behind one interface: when the diver
// may go on up, where the stops are and how long, and the ceiling a row
// shows. Buehlmann ZH-L16 with gradient factors decides stop by stop on the
// walker's own compartments; VPM-B walks the bubble model beside the plan
// and replays its schedule. Internal to the plan engine.
#pragma once

#include <memory>
#include <optional>

#include "base/status.hpp"
#include "dive/mix.hpp"
#include "plan/breathing.hpp"
#include "plan/plan.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp::plan {

class Walker;

class AscentRule {
 public:
  virtual ~AscentRule() = default;

  // The ceiling of the rule's model at the end of a row, the diver at depth
  // d with the compartments of `w`, breathing `b`, m (never negative): the
  // ceil column.
  virtual double ceiling(const ProfileState& w, double d, const Breathing& b) const = 0;

  // The walk so far, for a model that keeps its own compartments.
  virtual void moved(double /*from*/, double /*to*/, double /*speed*/, const Breathing& /*b*/) {}
  virtual void jumped(double /*from*/, double /*to*/) {}
  virtual void stayed(double /*depth*/, double /*minutes*/, const Breathing& /*b*/) {}
  virtual void surfaced(double /*minutes*/) {}
  // A new dive of the series begins.
  virtual void new_dive() {}
  // The bubble model's crushing record of the dive so far, for a plan that
  // starts from this moment; none for a rule without one.
  virtual std::optional<vpmb::Walk> record() const { return std::nullopt; }
  // The bubble model's own diver (tensions and radii); none without one.
  virtual std::optional<vpmb::Diver> vpm_diver() const { return std::nullopt; }
  // Why the last ascent failed, when the bubble model refused its schedule.
  virtual std::optional<VpmRefusal> refused() const { return std::nullopt; }

  // The ascent from where the walker is up to `target` (0: the surface, or
  // a shallower level), made through the walker's moves, switches and stops:
  // every stop the diver needs on the way, none at the target itself.
  virtual Status ascend(Walker& w, double target) = 0;
};

// The rule of the settings' model. `live` is the diver of a plan that
// continues the live dive (nullptr for a new dive).
std::unique_ptr<AscentRule> make_ascent_rule(const ProfileState& env, const PlanInput& in, const ProfileState* live);

}  // namespace kelp::plan
