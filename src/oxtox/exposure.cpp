#include "oxtox/exposure.hpp"

#include <cmath>

namespace kelp::oxtox {

namespace {

// NOAA single-exposure limits (NOAA Diving Manual), with intermediate
// 0.05-atm bins: {upper bound of the bin in atm, limit in minutes}.
struct CnsBin {
  double upto_atm;
  double limit_min;
};
constexpr CnsBin kCnsBins[] = {
    {0.7, 570}, {0.8, 450},  {0.9, 360},  {1.0, 300},  {1.1, 240}, {1.2, 210},  {1.25, 195}, {1.3, 180},
    {1.35, 165}, {1.4, 150}, {1.45, 135}, {1.5, 120},  {1.55, 83}, {1.6, 45},   {1.7, 40},   {1.8, 35},
    {1.9, 30},  {2.0, 25},   {2.1, 20},   {2.2, 15},   {2.3, 13.5}, {2.4, 12},  {2.5, 10}};
constexpr double kCnsLimitAbove = 5;  // above 2.5 atm

// The decay of the accounts over a surface interval of t minutes.
void surface_decay(ProfileState& st, double t) {
  st.CNS *= std::exp(-std::log(2.0) * t / st.O2HT);
  st.KCNSOT *= std::exp(-kKcnsDecay * t);
  st.KCNSSUM = std::sqrt(st.KCNSOT);
  st.KPOT = st.KPOT * std::exp(-t / kMinutesPerHour) * kKcnsDecay;
  st.KPOTSUM = std::sqrt(st.KPOT);
  st.ESOT *= std::exp((kEsotRecoveryBase - kEsotRecoveryPerAtm * st.PO2MAX / kBarPerAtm) * t / kMinutesPerHour);
}

}  // namespace

double cns_limit_minutes(double po2_bar) {
  for (const CnsBin& bin : kCnsBins)
    if (po2_bar <= bin.upto_atm * kBarPerAtm) return bin.limit_min;
  return kCnsLimitAbove;
}

double account_step(ProfileState& st, StepKind kind) {
  const double t = st.SEGTIME;
  const double pamb = st.pamb(st.DEPTH);

  // 1. gas of the step; an ascent is charged at the pressure of the maximum depth
  double gas = 0;
  if (kind == StepKind::Ascent) {
    gas = (st.bar_per_metre() * (st.MAXDEPTH - st.DEPTH) + st.PAIR) * st.SAC * t;
    st.ASCSTART = st.DIVETIME - t;
  } else if (st.DEPTH > 0) {
    gas = pamb * st.SAC * t;
  }

  // 2. oxygen pressure of the step (no water-vapour correction)
  const double po2 = pamb * st.FO2;
  const double po2_atm = po2 / kBarPerAtm;

  // 3. OTU
  if (po2 >= kOtuThresholdBar) st.OTU += t * std::pow((po2 - kOtuThresholdBar) / kOtuThresholdBar, kOtuExponent);
  // 4. NOAA CNS clock
  if (po2 >= kCnsThresholdAtm * kBarPerAtm) st.CNS += t * 100.0 / cns_limit_minutes(po2);
  // 5. K CNS-OT = (sum t * pO2^3.4)^2, t in minutes, pO2 in atm
  st.KCNSSUM += t * std::pow(po2_atm, kCnsSumExponent);
  st.KCNSOT = st.KCNSSUM * st.KCNSSUM;
  // 6. K P-OT = (sum t * pO2^(4.57/2))^2, t in hours
  st.KPOTSUM += (t / kMinutesPerHour) * std::pow(po2_atm, kPotSumExponent);
  st.KPOT = st.KPOTSUM * st.KPOTSUM;
  // 7. ESOT, t in minutes
  st.ESOT += t * std::pow(po2_atm, kPotSumExponent);
  // 8. highest oxygen pressure
  if (po2 > st.PO2MAX) st.PO2MAX = po2;
  // 9. surface interval: the accounts decay
  if (st.DEPTH == 0 && (kind == StepKind::Dive || kind == StepKind::Stop)) surface_decay(st, t);
  // 10. pressure-root-time index; a step of negative time (typed as such)
  // has no root and adds nothing.
  if (t > 0) st.PRT += std::sqrt(t) * pamb;
  return gas;
}

}  // namespace kelp::oxtox
