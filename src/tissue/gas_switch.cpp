#include "tissue/gas_switch.hpp"

#include "base/quad.hpp"

namespace kelp::tissue {

namespace {
// Changes of the N2 fraction from which levels I, II and III are warned of,
// when the He fraction changes at all.
constexpr quad kIcdLevel1 = 0.22Q;
constexpr quad kIcdLevel2 = 0.5Q;
constexpr quad kIcdLevel3 = 0.66Q;
}  // namespace

int icd_level(double delta_fn2, double delta_fhe) {
  if (!(delta_fhe > 0)) return 0;
  if (ge_q(delta_fn2, kIcdLevel3)) return 3;
  if (ge_q(delta_fn2, kIcdLevel2)) return 2;
  if (ge_q(delta_fn2, kIcdLevel1)) return 1;
  return 0;
}

}  // namespace kelp::tissue
