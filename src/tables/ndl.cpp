#include "tables/ndl.hpp"

#include <cmath>

#include "base/quad.hpp"
#include "tables/ndl_q.hpp"
#include "base/stop.hpp"
#include "tissue/kernel.hpp"

namespace kelp::tables {

namespace {

// Oxygen correction: off-gassing rate constants divided by this factor.
constexpr quad kOxygenCorrection = 1.3Q;

using namespace tissue;

// One compartment as the search sees it at the start of the repetitive dive.
struct Start {
  double tension;  // inert-gas tension after the surface interval, bar
  double mval;     // tension tolerated at the surface, bar
  double k;        // rate constant of the uptake at depth, 1/min
};

bool nitrogen_only(Interval i) { return i == Interval::NitrogenShunt; }

double table_pamb(const ProfileState& st, double depth, bool bsafe) {
  return bsafe ? table_corrected_pamb(depth, st.RHO, st.GACC, st.PAIR) : st.pamb(depth);
}

// Rate constant of the off-gassing during the surface interval.
double interval_rate(Interval rule, int i, double kmix) {
  switch (rule) {
    case Interval::Asymmetric:
      return i < kAsymmetricCompartments ? ln2_over(kAsymmetricHalfTime) : kmix;
    case Interval::OxygenCorrected:
      return dbl(q(kmix) / kOxygenCorrection);
    default:
      return kmix;
  }
}

std::array<Start, kCompartments> starts(ProfileState& st, const NdlPlan& plan) {
  std::array<Start, kCompartments> out{};
  // Surface pressures the compartments give off gas towards.
  const double pit0 = inspired(st.FN2, st.PAIR, st.RQ) + inspired(st.FHE, st.PAIR, st.RQ);
  const double pn2_surface = st.PAIR * st.FN2 * plan.shunt;  // dry, no alveolar terms
  for (int i = 0; i < kCompartments; ++i) {
    const double pn2 = st.PN2[i], phe = st.PHE[i];
    st.AMIX[i] = weighted(st.AN2[i], st.AHE[i], pn2, phe);
    st.BMIX[i] = weighted(st.BN2[i], st.BHE[i], pn2, phe);
    if (nitrogen_only(plan.interval)) {
      out[i] = {haldane(pn2, pn2_surface, st.KN2[i], plan.minutes),
                tolerated_tension(st.PAIR, st.AN2[i], st.BN2[i]), st.KN2[i]};
      continue;
    }
    const double kmix = weighted(st.KN2[i], st.KHE[i], pn2, phe);
    const double ps = pn2 + phe;
    const double tension = plan.interval == Interval::None
                               ? ps
                               : haldane(ps, pit0, interval_rate(plan.interval, i, kmix), plan.minutes);
    out[i] = {tension, tolerated_tension(st.PAIR, st.AMIX[i], st.BMIX[i]), kmix};
  }
  return out;
}

// Inspired inert-gas pressure at a table depth, bar.
double inspired_at(ProfileState& st, const NdlPlan& plan, double depth) {
  if (nitrogen_only(plan.interval)) return st.pamb(depth) * st.FN2;
  const double p = table_pamb(st, depth, plan.bsafe);
  st.PINSPHE = inspired(st.FHE, p, st.RQ);
  return inspired(st.FN2, p, st.RQ) + st.PINSPHE;
}

double limit_at(const std::array<Start, kCompartments>& comps, double pit) {
  double limit = kNoLimit;
  for (const Start& c : comps) {
    if (!(pit > c.mval)) continue;  // never reaches its surface limit here
    // At or above its surface limit already: no time at all.
    const double t = c.tension >= c.mval ? 0.0 : -std::log((c.mval - pit) / (c.tension - pit)) / c.k;
    if (t < limit) limit = t;
  }
  return limit;
}

}  // namespace

double mod_depth(quad po2, double fo2) { return dbl((po2 / q(fo2) - 1) * 10); }

double shunt_factor(double si) {
  for (const ShuntRow& r : kShuntFactors)
    if (le_q(si, q(r.max_minutes))) return r.factor;
  return kShuntFactorLongInterval;
}

std::vector<NdlEntry> ndl_table(ProfileState& st, const NdlPlan& plan) {
  const std::array<Start, kCompartments> comps = starts(st, plan);
  const int n = nitrogen_only(plan.interval) ? kNitrogenTableDepths : kMixedTableDepths;
  std::vector<NdlEntry> out;
  double depth = kFirstTableDepth;
  for (int j = 0; j < n; ++j, depth += kTableDepthStep) {
    stop_point();
    out.push_back({depth, limit_at(comps, inspired_at(st, plan, depth))});
  }
  st.DEPTH = 0;
  return out;
}

}  // namespace kelp::tables
