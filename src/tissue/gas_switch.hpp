// Isobaric counter-diffusion: the warning level of a change of breathing gas
// that brings helium in or out while the nitrogen fraction changes a lot
// (thresholds on the change of the N2 fraction, binary128). Pure function.
#pragma once

namespace kelp::tissue {

// 0 (no warning) to 3, for the absolute changes of the N2 and He fractions.
int icd_level(double delta_fn2, double delta_fhe);

}  // namespace kelp::tissue
