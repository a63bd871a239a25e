// Time stepping of one compartment at a stop (numerical schedule): time grows
// by repeated addition of the step, tensions follow Haldane from the stop
// start, coefficients are re-mixed at every step, and the first step whose
// tolerated pressure lies below the target (binary128) ends it. Results equal
// walking every step; runs that provably cannot meet the target are jumped.
#pragma once

namespace kelp::prognosis {

// One compartment at one stop.
struct Compartment {
  double p0n2 = 0, p0he = 0;  // tensions at the start of the stop, bar
  double pin2 = 0, pihe = 0;  // inspired pressures at the stop, bar
  double kn2 = 0, khe = 0;    // rate constants, 1/min
  double an2 = 0, ahe = 0, bn2 = 0, bhe = 0;
};

struct StepOutcome {
  double t = 0;          // time reached: at the first step that met the target, else after all steps
  long long step = 0;    // the step that met the target (1-based), 0 when none did
  long long walked = 0;  // steps taken (step, or max_steps)
  bool evaluated = false;  // at least one step was computed (amix, bmix are set)
  double amix = 0, bmix = 0;  // coefficients of the last step
};

// The stepping itself takes its target in binary128: prognosis/stepping_q.hpp.

// The time after `count` more repeated additions t <- t + dt, equal to the
// result of adding one step at a time, found without walking every step.
double add_repeatedly(double t, double dt, long long count);

}  // namespace kelp::prognosis
