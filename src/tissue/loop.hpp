// The closed loop (rebreather): the inspired pressures of a diver whose loop
// holds a set oxygen pressure. Pure numbers; the replay of a recorded
// closed-circuit dive and a rebreather plan share it.
#pragma once

#include "tissue/compartment_update.hpp"

namespace kelp::tissue {

// Inspired pressures on the loop, bar.
struct LoopInspired {
  double po2 = 0;     // oxygen actually breathed
  InspiredPair inert; // N2 and He
};

// The loop at setpoint `setpoint` (bar) and ambient pressure pamb with a
// diluent of fractions fo2 / fhe (the rest nitrogen), respiratory quotient rq.
// The alveolar pressure is that of the alveolar equation (ambient minus water
// vapour, plus the carbon-dioxide term for rq other than 1). The oxygen is
// the setpoint, but never more than the alveolar pressure (the loop cannot
// hold more oxygen than there is pressure) and never less than the diluent
// alone gives at that depth (a flush with diluent). The rest of the alveolar
// pressure is inert gas, split N2/He in the diluent's proportion; a diluent
// without inert gas leaves none.
LoopInspired loop_inspired(double setpoint, double pamb, double fo2, double fhe, double rq);

}  // namespace kelp::tissue
