#include "tissue/gas_switch.hpp"

namespace kelp::tissue {

int icd_level(double delta_fn2, double delta_fhe) {
  if (!(delta_fhe > 0)) return 0;
  if (ge_q(delta_fn2, kIcdLevel3)) return 3;
  if (ge_q(delta_fn2, kIcdLevel2)) return 2;
  if (ge_q(delta_fn2, kIcdLevel1)) return 1;
  return 0;
}

}  // namespace kelp::tissue
