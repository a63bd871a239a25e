// Where the inspired pressures of a plan's segment come from: the one seam
// between the walker and the tissue kernel. Open circuit breathes a mix at
// ambient pressure; another way of breathing (a closed loop at a setpoint)
// is a second implementation beside it, and neither the walker nor the
// ascent rules change. Internal to the plan engine.
#pragma once

#include <optional>

#include "dive/mix.hpp"
#include "state/profile_state.hpp"

namespace kelp::plan {

// Kinds of a stay at one depth: a level of the dive (the dive step's update,
// with the Buehlmann table correction when it is set) or a stop.
enum class StayKind { Level, Stop };

class Breathing {
 public:
  virtual ~Breathing() = default;
  // What the diver breathes from (named in the rows and the gas totals).
  virtual const dive::Mix& gas() const = 0;
  // Puts what is breathed at the state's DEPTH into the state, for the
  // oxygen accounts (FO2 times the ambient pressure is the pO2) and the
  // tissue kernel. Called again whenever the depth changes.
  virtual void enter(ProfileState& w) const = 0;
  // Compartments after `minutes` at the state's DEPTH.
  virtual void stay(ProfileState& w, double minutes, StayKind kind) const = 0;
  // Compartments after a move from `from` to `to` at `speed` m/min.
  virtual void move(ProfileState& w, double from, double to, double speed) const = 0;
  // Inspired oxygen at depth d, bar (no water vapour).
  virtual double po2(const ProfileState& w, double d) const = 0;
  // The dry gas the diver breathes at depth d (its pO2, END and density).
  virtual dive::Mix breathed_at(const ProfileState& w, double d) const = 0;
  // The loop's setpoint, bar; none on open circuit.
  virtual std::optional<double> setpoint() const { return std::nullopt; }
};

// Open circuit on one mix.
class OpenCircuit final : public Breathing {
 public:
  explicit OpenCircuit(const dive::Mix& m) : mix_(m) {}
  const dive::Mix& gas() const override { return mix_; }
  void enter(ProfileState& w) const override;
  void stay(ProfileState& w, double minutes, StayKind kind) const override;
  void move(ProfileState& w, double from, double to, double speed) const override;
  double po2(const ProfileState& w, double d) const override { return w.pamb(d) * mix_.fo2; }
  dive::Mix breathed_at(const ProfileState& /*w*/, double /*d*/) const override { return mix_; }

 private:
  dive::Mix mix_;
};

// A closed loop at a setpoint on a diluent. The oxygen is the setpoint, held
// between what the diluent alone gives (a flush) and the whole alveolar
// pressure (pure oxygen); the rest of the alveolar pressure is the diluent's
// inert gas in its own proportion. A move's inspired inert pressures change
// in a straight line within each of those three regimes and bend where the
// loop turns pure oxygen or pure diluent: Schreiner leg by leg.
class Loop final : public Breathing {
 public:
  Loop(const dive::Mix& diluent, double setpoint) : diluent_(diluent), setpoint_(setpoint) {}
  const dive::Mix& gas() const override { return diluent_; }
  void enter(ProfileState& w) const override;
  void stay(ProfileState& w, double minutes, StayKind kind) const override;
  void move(ProfileState& w, double from, double to, double speed) const override;
  double po2(const ProfileState& w, double d) const override;
  dive::Mix breathed_at(const ProfileState& w, double d) const override;
  std::optional<double> setpoint() const override { return setpoint_; }

 private:
  dive::Mix diluent_;
  double setpoint_;
};

}  // namespace kelp::plan
