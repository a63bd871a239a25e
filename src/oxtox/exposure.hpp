// The oxygen exposure of the profile: the NOAA CNS clock, OTU, the K values of
// the power-law model for CNS and pulmonary toxicity, ESOT, the
// pressure-root-time index PRT, the highest pO2, and the gas volume of a step.
// One profile step at a time advances the accounts in the profile state; the
// protocol writer calls this and only formats the record.
#pragma once

#include "state/profile_state.hpp"

namespace kelp::oxtox {

// Bar per standard atmosphere (the oxygen tables are in atm).
inline constexpr double kBarPerAtm = 1.01325;

// Power-law oxygen-toxicity model, K = t^2 * pO2^c (pO2 in atm): CNS toxicity
// with t in minutes and c = 6.8, pulmonary toxicity with t in hours and
// c = 4.57 (binary128: oxtox/exposure_q.hpp). The running sums t * pO2^(c/2)
// are KCNSSUM and KPOTSUM; ESOT sums t (min) * pO2^(4.57/2).
inline constexpr double kCnsSumExponent = 3.4;
inline constexpr double kPotSumExponent = 2.285;

// OTU = t ((pO2 - 0.5) / 0.5)^0.83 from pO2 0.5 bar on.
inline constexpr double kOtuThresholdBar = 0.5;
inline constexpr double kOtuExponent = 0.83;
// The CNS clock runs from pO2 0.55 atm on.
inline constexpr double kCnsThresholdAtm = 0.55;
// Surface interval: decay of the CNS K value, 1/min (the same factor also
// multiplies the pulmonary K value), and the ESOT recovery
// e^((0.21 - 0.192 pO2max / atm) t / 60).
inline constexpr double kKcnsDecay = 0.079;
inline constexpr double kEsotRecoveryBase = 0.21;
inline constexpr double kEsotRecoveryPerAtm = 0.192;
inline constexpr double kMinutesPerHour = 60.0;

// Limit of the NOAA CNS clock for one exposure at pO2 (bar), minutes; the bins
// are in atm (upper bound included), compared at pO2 = atm * 1.01325 bar.
double cns_limit_minutes(double po2_bar);

// What kind of step the accounts are advanced for.
enum class StepKind {
  Dive,    // a stay at DEPTH (D); at 0 m a surface interval
  Stop,    // a stop (E); at 0 m a surface interval
  Ascent,  // an ascent to DEPTH (A): gas charged at the maximum depth, ASCSTART set
  Mark,    // a zeroed step at program start, CLR and the end (X)
};

// Advances the oxygen accounts of st for the step held in DEPTH / SEGTIME /
// DIVETIME / MAXDEPTH (pO2 = PAMB(DEPTH) * FO2, no water-vapour correction),
// applies the decay of a surface interval, records ASCSTART for an ascent,
// and returns the step's gas volume in litres at the surface.
double account_step(ProfileState& st, StepKind kind);

}  // namespace kelp::oxtox
