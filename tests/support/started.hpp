// Test support: a profile state just after program start (default matrices,
// start-up values), for tests of the model that need no session.
#pragma once

#include "state/profile_state.hpp"

namespace kelp::test {

inline ProfileState started() {
  ProfileState st;
  program_start(st);
  return st;
}

}  // namespace kelp::test
