// The world a plan is made in: the coefficient matrices, the water (density
// and gravity), the air pressure at the surface, the respiratory quotient and
// the Buehlmann table correction. Made only by its factories, so a plan
// always starts from a started model and never from zero coefficients.
#pragma once

#include "state/profile_state.hpp"

namespace kelp::plan {

class Environment {
 public:
  // The program's start-up model: ZH-L16C for N2 and ZH-L16A for He, the
  // reference water density, the start-up air pressure, no table correction.
  static Environment standard();
  // The matrices and environment of a live profile state (tensions and
  // position are not taken: a plan from levels starts its own dive).
  static Environment of_state(const ProfileState& st);

  Environment& with_water_density(double kg_per_m3);
  Environment& with_air_pressure(double bar);
  Environment& with_table_correction(bool on);

  double water_density() const { return st_.RHO; }  // kg/m**3
  double air_pressure() const { return st_.PAIR; }  // bar
  bool table_correction() const { return st_.BSAFE; }
  // The profile state that carries the model for the engine.
  const ProfileState& state() const { return st_; }

 private:
  explicit Environment(const ProfileState& st) : st_(st) {}
  ProfileState st_;
};

}  // namespace kelp::plan
