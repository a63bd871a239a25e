#include "coeff/model_switches.hpp"

#include <optional>
#include <string>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "coeff/default_matrices.hpp"
#include "tissue/kernel.hpp"

namespace kelp::coeff {

namespace {

// ---- temperature adaption ----
// Compartments whose half-times a stage may set, and the half-times (min) of
// each stage; an empty entry keeps the compartment's value.
constexpr int kTaCount = 6;
constexpr std::array<int, kTaCount> kTaCompartments{5, 6, 7, 8, 10, 11};

using StageTaus = std::array<std::optional<double>, kTaCount>;
struct TemperatureStage {
  StageTaus n2;
  StageTaus he;
};

constexpr std::optional<double> kKeep{};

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

constexpr bool stage0_is_start_up() {
  for (int j = 0; j < kTaCount; ++j) {
    const int i = kTaCompartments[j] - 1;
    if (*kStages[0].n2[j] != kZhl16cN2.tau[i] || *kStages[0].he[j] != kZhl16aHe.tau[i]) return false;
  }
  return true;
}
static_assert(stage0_is_start_up(), "stage 0 restores the start-up half-times");

void write_stage(CompArray& tau, CompArray& k, const StageTaus& taus) {
  for (int j = 0; j < kTaCount; ++j) {
    if (!taus[j]) continue;
    const int i = kTaCompartments[j] - 1;
    tau[i] = *taus[j];
    k[i] = ln2_over(tau[i]);
  }
}

// ---- shunt correction ----
constexpr int kShuntN2First = 5, kShuntN2Last = 10;
constexpr int kShuntHeFirst = 3, kShuntHeLast = 14;
constexpr quad kShuntMin = 2.0Q, kShuntMax = 8.0Q;  // percent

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

void cmd_balanced_matrix(Session& s) {
  Console& c = s.con;
  c.line(std::string("  actual coefficient matrix ") + " balanced for mix gas! ");
  c.line(std::string(" ") + "           A * ,        B * ,         TAU *");
  c.line(X(1) + std::string(55, '='));
  const auto rows = balanced_matrix(s.st);
  for (int i = 0; i < kCompartments; ++i) {
    s.st.AMIX[i] = rows[i].a;
    s.st.BMIX[i] = rows[i].b;
    c.line(" Nr.: " + I(i + 1, 2) + F(rows[i].a, 7, 4) + " A * " + F(rows[i].b, 7, 4) + " B * " + X(2) +
           F(rows[i].tau, 9, 4) + " TAU balanced ");
  }
}

void cmd_latency(Session& s) {
  if (s.st.LATFLAG == 'N') {
    s.st.LATFLAG = 'Y';
    s.con.line(" LATENCY = ON");
  } else {
    s.st.LATFLAG = 'N';
    s.con.line(" LATENCY = OFF");
  }
}

void apply_temperature_stage(ProfileState& st, int stage) {
  const TemperatureStage& t = kStages[static_cast<std::size_t>(stage)];
  write_stage(st.TAUN2, st.KN2, t.n2);
  write_stage(st.TAUHE, st.KHE, t.he);
}

void cmd_temperature_adaption(Session& s) {
  // Only while giving off gas, that is after leaving the deepest point.
  if (!(s.st.MAXDEPTH > s.st.DEPTH)) {
    s.con.line(std::string(" ") + "Temperature Adaption only with: " + " inert gas-off gasing (= ascent)!  ");
    return;
  }
  const long long stage =
      ask_int(s.con, std::string(" ") + "Input temperature adaption: 0 = normal" + " 1 = cool, 2 = cold ",
              Answer::NextLine, 1, [](long long v) { return v >= 0 && v < kTemperatureStages; });
  apply_temperature_stage(s.st, static_cast<int>(stage));
}

void apply_shunt(ProfileState& st, double pct) {
  const quad f = 1 + q(pct) / 100;
  raise(st.PN2, kShuntN2First, kShuntN2Last, f);
  raise(st.PHE, kShuntHeFirst, kShuntHeLast, f);
}

void cmd_shunt_correction(Session& s) {
  // The band accepted is wider than the one the prompt names.
  const double pct = ask_real(s.con, std::string(" ") + " Shunt Correction in PERCENT (>3.00, <7.00)?",
                              Answer::SameLine, 4, 2, [](double v) {
                                return is_zero_q(v) || (ge_q(v, kShuntMin) && le_q(v, kShuntMax));
                              });
  if (is_zero_q(pct)) {
    s.con.line(std::string(" ") + "Shunt NOT corrected!");
    s.con.line();
    return;
  }
  apply_shunt(s.st, pct);
}

}  // namespace kelp::coeff
