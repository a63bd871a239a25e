#include "plan/breathing.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tissue/compartment_update.hpp"
#include "tissue/dive.hpp"
#include "tissue/kernel.hpp"
#include "tissue/loop.hpp"

namespace kelp::plan {

void OpenCircuit::enter(ProfileState& w) const {
  w.FO2 = mix_.fo2;
  w.FHE = mix_.fhe;
  w.FN2 = mix_.fn2;
}

void OpenCircuit::stay(ProfileState& w, double minutes, StayKind kind) const {
  if (kind == StayKind::Level) {
    w.SEGTIME = minutes;
    tissue::dive_segment(w, w.BSAFE);
  } else {
    tissue::haldane_update(w, tissue::inspired_at(w, w.pamb(w.DEPTH)), minutes);
  }
}

// Schreiner: the inspired pressures change in a straight line with the depth.
void OpenCircuit::move(ProfileState& w, double from, double to, double speed) const {
  const double t = std::fabs(to - from) / speed;
  if (t <= 0) return;
  const double v = to < from ? speed : -speed;  // ascent rate, negative going down
  const tissue::InspiredPair pi0 = tissue::inspired_at(w, w.pamb(from));
  const tissue::InspiredPair rate{tissue::ascent_rate_of_inspired(w.FN2, w.RHO, w.GACC, v),
                                  tissue::ascent_rate_of_inspired(w.FHE, w.RHO, w.GACC, v)};
  tissue::schreiner_update(w, pi0, rate, t);
}

namespace {

tissue::LoopInspired loop_at(const ProfileState& w, double setpoint, const dive::Mix& dil, double pamb) {
  return tissue::loop_inspired(setpoint, pamb, dil.fo2, dil.fhe, w.RQ);
}

}  // namespace

// The oxygen accounts read FO2 times the ambient pressure; the tissue kernel
// reads FN2 and FHE through the alveolar equation, which is linear in the
// fraction: fractions of the alveolar pressure give the loop's inert
// pressures exactly.
void Loop::enter(ProfileState& w) const {
  const double pamb = w.pamb(w.DEPTH);
  const tissue::LoopInspired li = loop_at(w, setpoint_, diluent_, pamb);
  const double alveolar = tissue::inspired(1.0, pamb, w.RQ);
  w.FO2 = pamb > 0 ? po2(w, w.DEPTH) / pamb : diluent_.fo2;
  w.FN2 = alveolar > 0 ? li.inert.n2 / alveolar : 0;
  w.FHE = alveolar > 0 ? li.inert.he / alveolar : 0;
}

void Loop::stay(ProfileState& w, double minutes, StayKind kind) const {
  enter(w);
  // The table correction of a level: the loop as it would be at the
  // corrected depth's pressure.
  const double pamb = kind == StayKind::Level && w.BSAFE ? tissue::table_corrected_pamb(w.DEPTH, w.RHO, w.GACC, w.PAIR)
                                                         : w.pamb(w.DEPTH);
  const tissue::LoopInspired li = loop_at(w, setpoint_, diluent_, pamb);
  w.PINSPHE = li.inert.he;
  tissue::haldane_update(w, li.inert, minutes);
}

// The loop turns pure oxygen where the alveolar pressure equals the
// setpoint and pure diluent where the diluent's own oxygen does; between and
// beyond those depths each inspired pressure is a straight line in the
// ambient pressure, so in time at a constant speed.
void Loop::move(ProfileState& w, double from, double to, double speed) const {
  if (!(speed > 0) || from == to) return;
  // Ambient pressures of the two bends: alveolar = setpoint, fO2 * alveolar = setpoint.
  const double vapour = w.pamb(0) - tissue::inspired(1.0, w.pamb(0), w.RQ);  // pamb - alveolar, the same at every depth
  std::vector<double> bends;
  for (const double alveolar : {setpoint_, diluent_.fo2 > 0 ? setpoint_ / diluent_.fo2 : -1.0}) {
    if (!(alveolar > 0)) continue;
    const double d = w.depth_of(alveolar + vapour);
    if (d > std::min(from, to) && d < std::max(from, to)) bends.push_back(d);
  }
  std::sort(bends.begin(), bends.end());
  if (to < from) std::reverse(bends.begin(), bends.end());
  bends.push_back(to);
  double at = from;
  for (const double next : bends) {
    const double t = std::fabs(next - at) / speed;
    if (t > 0) {
      const tissue::InspiredPair a = loop_at(w, setpoint_, diluent_, w.pamb(at)).inert;
      const tissue::InspiredPair b = loop_at(w, setpoint_, diluent_, w.pamb(next)).inert;
      tissue::schreiner_update(w, a, {(b.n2 - a.n2) / t, (b.he - a.he) / t}, t);
    }
    at = next;
  }
}

// The oxygen the loop gives as the pO2 of a dry gas, as open circuit counts
// it: the setpoint, at least the diluent's own and at most the ambient
// pressure (a loop flushed with diluent is open circuit on the diluent for
// the oxygen clocks too).
double Loop::po2(const ProfileState& w, double d) const {
  const double pamb = w.pamb(d);
  return std::clamp(setpoint_, std::min(diluent_.fo2 * pamb, pamb), pamb);
}

dive::Mix Loop::breathed_at(const ProfileState& w, double d) const {
  const double pamb = w.pamb(d);
  const double fo2 = pamb > 0 ? std::min(1.0, po2(w, d) / pamb) : diluent_.fo2;
  const double inert = diluent_.fn2 + diluent_.fhe;
  const double share_he = inert > 0 ? diluent_.fhe / inert : 0;
  const double fhe = (1 - fo2) * share_he;
  return {fo2, fhe, 1 - fo2 - fhe};
}

}  // namespace kelp::plan
