#include "tissue/loop.hpp"

#include <algorithm>

#include "tissue/kernel.hpp"

namespace kelp::tissue {

LoopInspired loop_inspired(double setpoint, double pamb, double fo2, double fhe, double rq) {
  // The alveolar pressure: the inspired pressure of a gas of fraction 1.
  const double alveolar = std::max(0.0, inspired(1.0, pamb, rq));
  const double fn2 = std::max(0.0, 1.0 - fo2 - fhe);
  const double diluent_o2 = fo2 * alveolar;
  LoopInspired r;
  r.po2 = std::clamp(setpoint, std::min(diluent_o2, alveolar), alveolar);
  const double inert = alveolar - r.po2;
  const double finert = fn2 + fhe;
  if (finert > 0 && inert > 0) r.inert = {inert * fn2 / finert, inert * fhe / finert};
  return r;
}

}  // namespace kelp::tissue
