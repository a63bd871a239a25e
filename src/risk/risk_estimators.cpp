#include "risk/risk_estimators.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/quad.hpp"


namespace kelp::risk {

namespace {

// Method VI (2015), the EOD family on the relative supersaturation X of the
// most loaded compartment: P = a X - b e^(-k T), T the dive time in min.
// MIN and MAX cross the margins of EOD (0.698 -/+ 0.283, 0.81 -/+ 0.24);
// EOD2 (0.25 -/+ 0.2, 0.975 -/+ 0.15) keeps them together.
struct Eod {
  double a, b, k;
};
constexpr Eod kEod[] = {{0.698, 0.698, 0.81}, {0.415, 0.981, 0.57}, {0.981, 0.415, 1.05}};
constexpr Eod kEod2[] = {{0.25, 0.25, 0.975}, {0.05, 0.05, 1.125}, {0.45, 0.45, 0.825}};

// Method VI (2015), OTF: P = J e^(-(MPS - MPT) / Pmax) + c (1 - e^(-K T)) with
// J = J0 + dj, K = K0 + dk, J0 = 0.35 + 0.00125 (MAXDEPTH - DEPTH), K0 = 1 / ASCSTART.
struct Otf {
  quad dj;
  double c;
  quad dk;
};
constexpr Otf kOtf[] = {{0, 0.025, 0}, {-0.081Q, 0.021, 0.106Q}, {0.081Q, 0.029, -0.106Q}};
constexpr quad kOtfJ0 = 0.35Q;
constexpr quad kOtfJ0PerMetre = 0.00125Q;

// VKT I, OTF folded over EOD:
// (0.025 + 0.000125 MAXDEPTH) e^(-(MPS - MPM) / Pmax) + 0.0015 (1 - e^(-T / (DIVETIME - SEGTIME))).
constexpr quad kVkt1Base = 0.025Q;
constexpr quad kVkt1PerMetre = 0.000125Q;
constexpr double kVkt1Time = 0.0015;
// VKT II, generic gas model: 0.05 X - 0.05 e^(-0.05 T).
constexpr double kVkt2 = 0.05;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The largest total tension PS, the largest Buehlmann tolerated pressure of
// the two gases PT = (pN2 - aN2) bN2 + (pHe - aHe) bHe, and the largest
// PM = PS / BMIX + AMIX, each from 0.
struct Maxima {
  double ps = 0, pt = 0, pm = 0;
};

Maxima maxima(const ProfileState& st) {
  Maxima m;
  for (int i = 0; i < kCompartments; ++i) {
    const double ps = st.PN2[i] + st.PHE[i];
    const double pt = (st.PN2[i] - st.AN2[i]) * st.BN2[i] + (st.PHE[i] - st.AHE[i]) * st.BHE[i];
    const double pm = ps / st.BMIX[i] + st.AMIX[i];
    m.ps = std::max(m.ps, ps);
    m.pt = std::max(m.pt, pt);
    m.pm = std::max(m.pm, pm);
  }
  return m;
}

// 1 - e^(-k t); an infinite rate (no time to relax) gives 1.
double saturation(double k, double t) { return k == kInfinity ? 1.0 : 1 - std::exp(-k * t); }


// a - b with the difference formed in binary128.
double minus_q(double a, double b) { return dbl(q(a) - q(b)); }

}  // namespace

RiskEstimates risk_estimates(const ProfileState& st) {
  RiskEstimates r{};
  const double pmax = st.pamb(st.MAXDEPTH);
  const double t = st.DIVETIME;
  const Maxima m = maxima(st);
  const double x = (m.ps - st.PAIR) / st.PAIR;

  auto eod = [&](const Eod& e) { return minus_q(e.a * x, e.b * std::exp(-e.k * t)); };
  r.eod = {eod(kEod[0]), eod(kEod[1]), eod(kEod[2])};
  r.eod2 = {eod(kEod2[0]), eod(kEod2[1]), eod(kEod2[2])};

  const quad j0 = kOtfJ0 + kOtfJ0PerMetre * (q(st.MAXDEPTH) - q(st.DEPTH));
  const quad k0 = is_zero_q(st.ASCSTART) ? q(kInfinity) : 1 / q(st.ASCSTART);
  const double decay = std::exp(-(m.ps - m.pt) / pmax);
  auto otf = [&](const Otf& o) {
    const double j = dbl(j0 + o.dj), k = dbl(k0 + o.dk);
    return dbl(q(j * decay) + q(o.c * saturation(k, t)));
  };
  r.otf = {otf(kOtf[0]), otf(kOtf[1]), otf(kOtf[2])};
  const double vi[] = {r.eod.central, r.eod2.central, r.otf.central};
  r.method_vi = mean_sdev_of_probabilities(vi);

  // The dive time before the last step; none makes the bracket 1.
  const double before = st.DIVETIME - st.SEGTIME;
  const double vkt1_time = before == 0 ? 1.0 : 1 - std::exp(-t / before);
  const double vkt1_base = dbl(kVkt1Base + kVkt1PerMetre * q(st.MAXDEPTH));
  r.vkt1 = dbl(q(vkt1_base * std::exp(-(m.ps - m.pm) / pmax)) + q(kVkt1Time * vkt1_time));
  r.vkt2 = minus_q(kVkt2 * x, kVkt2 * std::exp(-kVkt2 * t));
  const double vkt[] = {r.vkt1, r.vkt2};
  r.vkt = mean_sdev_of_probabilities(vkt);
  return r;
}

}  // namespace kelp::risk

