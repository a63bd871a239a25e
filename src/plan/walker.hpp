// The walker of the plan engine: descents (with travel gases), levels, moves
// and stays, on the working profile state that carries the compartments, run
// time and oxygen accounts; the gas breathed, the segment log, gas use,
// warnings and cylinders. The ascent rules act through its public moves.
// Internal to the plan engine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dive/gas.hpp"
#include "plan/ascent_rule.hpp"
#include "plan/breathing.hpp"
#include "plan/plan.hpp"
#include "plan/segment_log.hpp"

namespace kelp::plan {

// How cylinders are judged: a third of the fill kept in reserve, or only
// that the gas is there (a bailout without the rule of thirds).
enum class CylinderCheck { Thirds, Empty };

class Walker {
 public:
  Walker(const ProfileState& start, const PlanInput& in, bool live, CylinderCheck check = CylinderCheck::Thirds);

  // The diver at the end of a level: where a rebreather's bailout may start.
  struct Moment {
    ProfileState state;  // compartments, depth, run time (DIVETIME) and oxygen accounts
    std::optional<vpmb::Walk> vpm;  // the bubble model's crushing record (VPM-B plans)
    std::optional<vpmb::Diver> vpm_diver;  // and its own tensions and radii
  };

  // A dive of the series: starts at the surface (a new dive) or where the
  // state is (live).
  void begin_dive(bool live);
  // The levels of the dive, in order; a reason when one cannot be kept.
  Status levels(const std::vector<Level>& levels);
  // The ascent to the surface by the rule; TTS from here.
  Status ascent();
  // The surface interval before the next dive: air at the surface.
  void surface_interval(double minutes);
  // The plan of the dive just walked.
  DivePlan finish();

  // --- what an ascent rule uses ---
  const ProfileState& state() const { return w_; }
  const PlanSettings& settings() const { return s_; }
  double depth() const { return w_.DEPTH; }
  double runtime() const { return log_.runtime(); }
  const dive::Mix& gas() const { return breathing_->gas(); }
  const Breathing& breathing() const { return *breathing_; }
  const std::vector<dive::GasAt>& ascent_gases() const { return ascent_gases_; }
  // The stations of an ascent from the present depth to `target`, deepest
  // first: the stop grid down from the last stop, the last stop, the switch
  // depths, and the target.
  std::vector<double> stations(double target) const;
  // Changes to the richest gas allowed at the present depth, when it is
  // richer than the one breathed: the switch and its minute, to a whole
  // minute, as a stop.
  void breathe_best_gas();
  // The live diver was already above the model's first stop.
  void above_first_stop(double model_first_stop, double first_stop);
  // Up to `to` at the plan's ascent rates (one ascent segment however many legs).
  void ascend_to(double to);
  // Stays at the present depth for `minutes` as part of a stop.
  void hold(double minutes);
  // Rounds the run time to a whole minute; sets it forward to a given one.
  void round_runtime() { log_.round_runtime(); }
  void advance_to(double runtime) { log_.advance_to(runtime); }
  // Changes to gas `next` at depth `at` (a switch row and, past a limit, a
  // counter-diffusion warning).
  void switch_to(const dive::Mix& next, double at);
  // A stop at the present depth from `arrival` to now.
  void stop_since(double arrival);
  // Ends the ascent row here (the next leg starts a new one).
  void end_ascent_row() { log_.pass(0); }
  // A rebreather dive: the ends of its levels so far in this dive.
  const std::vector<Moment>& level_ends() const { return level_ends_; }
  // Why the ascent rule failed, when the bubble model refused a schedule.
  std::optional<VpmRefusal> refused() const { return rule_->refused(); }

 private:
  void set_gas(const dive::Mix& m);
  void set_setpoint(double setpoint, double at);
  void on_closed(dive::Segment& seg, const Span& span);
  void check_gas(const dive::Segment& seg, const Span& span, double limit);
  void account_gas(double from, double to, double minutes, double sac);
  void add_gas(const dive::Mix& m, double litres);
  void warn(Warning w);
  void unused_gases();
  Mix level_gas(const Level& l) const { return l.gas.value_or(bottom_); }
  void use_gas(double mean_depth, double minutes, double sac);
  void move(double to, double speed);
  void descend(double to);
  void next_descent_gas(double at);
  void level(double d, double minutes);
  void cylinders();
  double end_at(const dive::Mix& m, double d) const;

  ProfileState w_;
  const PlanSettings& s_;
  CylinderCheck check_;
  // A rebreather: the loop's setpoint now, and the ends of the levels.
  double setpoint_ = 0;
  std::vector<Moment> level_ends_;
  SegmentLog log_;
  std::unique_ptr<AscentRule> rule_;
  std::unique_ptr<Breathing> breathing_;
  dive::Mix bottom_ = dive::Mix::air();
  std::vector<dive::GasAt> travel_;        // shallowest first
  std::vector<dive::GasAt> ascent_gases_;  // travel and deco gases
  std::size_t travel_idx_ = 0;
  DivePlan dive_;
  double bottom_runtime_ = 0;
  struct Warned {
    WarningCode code;
    std::string gas;
    std::size_t index;  // of its line in the dive's warnings
  };
  std::vector<Warned> warned_;
};

}  // namespace kelp::plan
