// The values the parameter prompts accept, in one place: the prompts ask
// until one of these holds, and the state file refuses a file whose values
// no prompt would have let through. Each compares the double against its
// decimal bounds in binary128.
#pragma once

namespace kelp {

bool rq_accepted(double v);            // 0.3 <= RQ <= 2.0
bool sac_accepted(double v);           // 0.5 <= SAC < 99.0 L/min
bool air_pressure_accepted(double v);  // 0.4 < PAIR <= 1.5 bar
bool last_stop_accepted(double v);     // 1.0 < LS <= 9.0 m
bool ascent_rate_accepted(double v);   // 0.0001 <= AR < 250.0 m/min
bool o2_half_time_accepted(double v);  // 5.0 <= O2HT <= 240.0 min
bool fo2_accepted(double v);           // 0 < FO2 <= 1.0
bool fhe_accepted(double fhe, double fo2);  // 0 <= FHE <= 1.0 and FHE + FO2 <= 1.00001
bool vo2_accepted(double v);           // 0.25 <= VO2 <= 4.0 L/min
bool gf_high_accepted(double v);       // 0 < GFHI <= 1.0
bool gf_low_accepted(double v);        // 0 <= GFLO <= 1.0 (0 is taken as 1.0)

}  // namespace kelp
