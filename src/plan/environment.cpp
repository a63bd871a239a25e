/*
 * Makes Environments: standard starts a default state with program_start, of_state copies a given
 * state, and each with_ setter edits the held copy and returns it for chaining.
 */
#include "plan/environment.hpp"

namespace kelp::plan {

Environment Environment::standard() {
  ProfileState st;
  program_start(st);
  return Environment(st);
}

Environment Environment::of_state(const ProfileState& st) { return Environment(st); }

Environment& Environment::with_water_density(double kg_per_m3) {
  st_.RHO = kg_per_m3;
  return *this;
}

Environment& Environment::with_air_pressure(double bar) {
  st_.PAIR = bar;
  return *this;
}

Environment& Environment::with_table_correction(bool on) {
  st_.BSAFE = on;
  return *this;
}

}  // namespace kelp::plan
