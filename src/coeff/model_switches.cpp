/*
 * Implements the model switches on ProfileState. balanced_matrix only reads the coefficients and
 * tensions of both gases. apply_workload, apply_temperature_stage and apply_shunt overwrite, in
 * place, either the half-times together with their rate constants or the tensions. Workload
 * scaling always starts from TAUN2SAVE/TAUHESAVE, so repeating it does not compound, while a
 * temperature stage writes fixed half-times over the live ones. Whichever of the two runs last
 * decides the compartments both touch. Factors are computed in binary128 and rounded back to
 * double on each store.
 */
#include "coeff/model_switches.hpp"
#include "coeff/model_switches_q.hpp"

#include <optional>
#include <string>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "state/default_matrices.hpp"
#include "tissue/kernel.hpp"

namespace kelp::coeff {

namespace {

// ---- temperature adaption ----
// Compartments whose half-times a stage may set, and the half-times (min) of
// each stage; an empty entry keeps the compartment's value.
constexpr int kTaCount = 6;
// Compartment numbers here are one-based; stage0_is_start_up and write_stage subtract one to index
// the arrays.
constexpr std::array<int, kTaCount> kTaCompartments{5, 6, 7, 8, 10, 11};

using StageTaus = std::array<std::optional<double>, kTaCount>;
struct TemperatureStage {
  StageTaus n2;
  StageTaus he;
};

constexpr std::optional<double> kKeep{};

// Each stage has one optional half-time per entry of kTaCompartments, in the same order. Stages 0
// and 3 set all six; stages 1 and 2 leave compartments 5, 7 and 11 as they are.
constexpr std::array<TemperatureStage, kTemperatureStages> kStages{{
    // 0 normal: the start-up matrices' half-times
    {{27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},
    // 1 cool
    {{kKeep, 44, kKeep, 82, 148, kKeep}, {kKeep, 18, kKeep, 33, 58, kKeep}},
    // 2 cold
    {{kKeep, 58, kKeep, 95, 153, kKeep}, {kKeep, 24, kKeep, 38, 60, kKeep}},
    // 3
    {{45, 60, 90, 104, 155, 197}, {17, 24, 27, 38, 60, 76}},
}};

// Checks at compile time that stage 0 writes exactly the start-up half-times of kZhl16cN2 and
// kZhl16aHe, so choosing stage 0 undoes a cool or cold stage. It dereferences every stage-0 entry,
// so stage 0 must set all six.
constexpr bool stage0_is_start_up() {
  for (int j = 0; j < kTaCount; ++j) {
    const int i = kTaCompartments[j] - 1;
    if (*kStages[0].n2[j] != kZhl16cN2.tau[i] || *kStages[0].he[j] != kZhl16aHe.tau[i]) return false;
  }
  return true;
}
static_assert(stage0_is_start_up(), "stage 0 restores the start-up half-times");

// An empty entry leaves both tau and k alone; a set entry gets its rate constant recomputed from
// the new half-time, so the two stay consistent.
void write_stage(CompArray& tau, CompArray& k, const StageTaus& taus) {
  for (int j = 0; j < kTaCount; ++j) {
    if (!taus[j]) continue;
    const int i = kTaCompartments[j] - 1;
    tau[i] = *taus[j];
    k[i] = ln2_over(tau[i]);
  }
}

// ---- workload ----
// Half-times scaled by the workload: N2 compartments 4..14, He 5..13.
constexpr int kWorkN2First = 4, kWorkN2Last = 14;
constexpr int kWorkHeFirst = 5, kWorkHeLast = 13;
// Oxygen consumption at rest, L/min: no scaling.
constexpr quad kRestingVO2 = 0.25Q;

// ---- shunt correction ----
constexpr int kShuntN2First = 5, kShuntN2Last = 10;
constexpr int kShuntHeFirst = 3, kShuntHeLast = 14;

// first and last are one-based and inclusive: raise(p, 5, 10, f) scales indices 4 through 9.
void raise(CompArray& p, int first, int last, quad f) {
  for (int i = first - 1; i < last; ++i) p[i] = dbl(q(p[i]) * f);
}

}  // namespace

std::array<BalancedCompartment, kCompartments> balanced_matrix(const ProfileState& st) {
  std::array<BalancedCompartment, kCompartments> out{};
  for (int i = 0; i < kCompartments; ++i) {
    const double pn2 = st.PN2[i], phe = st.PHE[i];
    const double tau_n2 = half_time_of(st.KN2[i]);
    out[i] = {tissue::weighted(st.AN2[i], st.AHE[i], pn2, phe), tissue::weighted(st.BN2[i], st.BHE[i], pn2, phe),
              tissue::weighted(tau_n2, st.TAUHE[i], pn2, phe)};
  }
  return out;
}

// Example: wf 0.5 and VO2 1.25 L/min give 1 + 0.5 * 1.0 = 1.5, so apply_workload turns a saved
// 27-minute half-time into 18 minutes. At VO2 0.25 the factor is 1 whatever wf is.
quad workload_factor(quad wf, double vo2) { return 1 + wf * (q(vo2) - kRestingVO2); }

void apply_workload(ProfileState& st, quad wf) {
  const quad f = workload_factor(wf, st.VO2);
  // Always from the saved half-times, so W does not accumulate.
  for (int i = kWorkN2First - 1; i < kWorkN2Last; ++i) {
    st.TAUN2[i] = dbl(q(st.TAUN2SAVE[i]) / f);
    st.KN2[i] = ln2_over(st.TAUN2[i]);
  }
  for (int i = kWorkHeFirst - 1; i < kWorkHeLast; ++i) {
    st.TAUHE[i] = dbl(q(st.TAUHESAVE[i]) / f);
    st.KHE[i] = ln2_over(st.TAUHE[i]);
  }
}

void apply_temperature_stage(ProfileState& st, int stage) {
  // The stage is used as an index without a check, so the caller must pass a value from 0 to
  // kTemperatureStages - 1.
  const TemperatureStage& t = kStages[static_cast<std::size_t>(stage)];
  write_stage(st.TAUN2, st.KN2, t.n2);
  write_stage(st.TAUHE, st.KHE, t.he);
}

void apply_shunt(ProfileState& st, double pct) {
  // Example: pct 5 gives f = 1.05, so a PN2 of 2.0 bar in compartment 5 becomes 2.1 bar.
  const quad f = 1 + q(pct) / 100;
  raise(st.PN2, kShuntN2First, kShuntN2Last, f);
  raise(st.PHE, kShuntHeFirst, kShuntHeLast, f);
}

}  // namespace kelp::coeff
