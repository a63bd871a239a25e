// The commands that choose and tune the coefficient matrices: NC and HC (one
// dialogue for both gases), MX (balanced matrix), LAT (latency switch), TA
// (temperature adaption) and BSC (shunt correction). They ask and print; the
// matrices change through coeff/.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_n2_matrix(Session& s);             // NC
void cmd_he_matrix(Session& s);             // HC
void cmd_balanced_matrix(Session& s);       // MX
void cmd_latency(Session& s);               // LAT
void cmd_temperature_adaption(Session& s);  // TA
void cmd_shunt_correction(Session& s);      // BSC

}  // namespace kelp
