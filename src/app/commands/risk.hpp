// The risk screens: PDCS (P(DCS) estimators of the dive as a square profile),
// RE (risk estimators on the present tensions), BPA (box-profile and no-stop
// risk) and DS (deco stress indices). They ask and print; the numbers come
// from risk/.
#pragma once

#include "app/session.hpp"

namespace kelp {

void cmd_pdcs(Session& s);             // PDCS
void cmd_risk_estimators(Session& s);  // RE
void cmd_box_profile(Session& s);      // BPA
void cmd_deco_stress(Session& s);      // DS

}  // namespace kelp
