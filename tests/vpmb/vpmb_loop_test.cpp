// VPM-B kernel on a closed loop: the inspired inert gas of a stay worked out
// by hand, a depth change across the loop's bends against a small
// fine-stepped model written here, and a loop that is pure diluent against
// open circuit on the diluent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vpmb/vpmb.hpp"

namespace {

using namespace kelp;
using namespace kelp::vpmb;

// 1.0 bar at the surface, exactly 0.1 bar per metre: a depth in metres is its
// gauge pressure in model units (10 kPa), the surface is 10 units.
constexpr Environment kReference{1.0, 0.1};

// A long stay brings every compartment to the inspired pressure. Water
// vapour 0.493 units; a setpoint of S bar is 10 S units.
TEST(VpmbLoop, LongStayReachesTheLoopsInspiredPressures) {
  const struct {
    const char* what;
    double depth;
    Mix gas;
    double he, n2;  // units, by hand
  } cases[] = {
      // 60 m: alveolar 70 - 0.493 = 69.507; 13 units of oxygen leave 56.507
      // inert, shared 45 : 37 as in 18/45.
      {"setpoint held", 60, Mix(dive::Mix{0.18, 0.45, 0.37}, 1.3), 56.507 * 0.45 / 0.82, 56.507 * 0.37 / 0.82},
      // 2 m: alveolar 11.507 is less than the 13 units of the setpoint: pure oxygen.
      {"pure oxygen", 2, Mix(dive::Mix{0.18, 0.45, 0.37}, 1.3), 0, 0},
      // 40 m on air at 0.16: air alone gives 0.21 x 49.507 = 10.4 units, more
      // than 1.6: open circuit on air.
      {"pure diluent", 40, Mix(dive::Mix{0.21, 0.0, 0.79}, 0.16), 0, 49.507 * 0.79},
      // 20 m on 10/50 at 1.3: 29.507 alveolar less 13 = 16.507, shared 50 : 40.
      {"hypoxic diluent", 20, Mix(dive::Mix{0.10, 0.50, 0.40}, 1.3), 16.507 * 0.5 / 0.9, 16.507 * 0.4 / 0.9},
  };
  const Settings s;
  for (const auto& c : cases) {
    Diver d = surface_diver(s, kReference);
    Walk w;
    w.depth = c.depth;
    walk(d, w, Leg::stay(c.depth, 30000, 0), {c.gas}, kReference, s);
    for (int i = 0; i < kCompartments; ++i) {
      EXPECT_NEAR(d.he[i], c.he, 1e-3) << c.what << " compartment " << i;
      EXPECT_NEAR(d.n2[i], c.n2, 1e-3) << c.what << " compartment " << i;
    }
  }
}

// The loop's inert pressures at ambient pressure pamb (units), written
// apart from the kernel: oxygen the setpoint, at least the diluent's share
// of the alveolar pressure and at most all of it.
struct Inert {
  double he, n2;
};
Inert loop_inert(const Mix& m, double pamb) {
  const double alveolar = pamb - 0.493;
  const double o2 = std::min(std::max(m.setpoint * 10.0, m.fo2 * alveolar), alveolar);
  const double inert = alveolar - o2;
  return {inert * m.fhe / (m.fhe + m.fn2), inert * m.fn2 / (m.fhe + m.fn2)};
}

// A depth change in tiny steps, each a stay at its middle's pressure.
void fine_change(CompArray& he, CompArray& n2, const Mix& m, double from, double to, double rate) {
  const double minutes = std::fabs(to - from) / rate;
  const int n = 200000;
  const double dt = minutes / n;
  for (int j = 0; j < n; ++j) {
    const double depth = from + (to - from) * (j + 0.5) / n;
    const Inert pi = loop_inert(m, 10.0 + depth);
    for (int i = 0; i < kCompartments; ++i) {
      he[i] += (pi.he - he[i]) * (1 - std::exp(-std::log(2.0) / kHalfTimeHe[i] * dt));
      n2[i] += (pi.n2 - n2[i]) * (1 - std::exp(-std::log(2.0) / kHalfTimeN2[i] * dt));
    }
  }
}

// Moves that cross a bend: a straight line from the start's to the end's
// inspired pressure would be units off (on air at 0.7 the loop turns pure
// diluent at 0.7 x 10 / 0.21 + 0.493 - 10 = 23.8 m; at 1.3 it is pure oxygen
// above 13.493 - 10 = 3.5 m).
TEST(VpmbLoop, DepthChangesFollowTheLoopAcrossItsBends) {
  const struct {
    const char* what;
    Mix gas;
    double from, to, rate;
  } cases[] = {
      {"air at 0.7 down through 23.8 m", Mix(dive::Mix{0.21, 0.0, 0.79}, 0.7), 0, 40, 10},
      {"air at 0.7 up through 23.8 m", Mix(dive::Mix{0.21, 0.0, 0.79}, 0.7), 40, 0, 9},
      {"18/45 at 1.3 up through 3.5 m", Mix(dive::Mix{0.18, 0.45, 0.37}, 1.3), 21, 0, 3},
      {"10/50 at 1.3 down, no bend", Mix(dive::Mix{0.10, 0.50, 0.40}, 1.3), 6, 66, 20},
  };
  const Settings s;
  for (const auto& c : cases) {
    Diver d = surface_diver(s, kReference);
    // Some helium and nitrogen in the tissues first.
    Walk w;
    w.depth = c.from;
    walk(d, w, Leg::stay(c.from, 20, 0), {Mix(dive::Mix{0.18, 0.45, 0.37})}, kReference, s);
    CompArray he = d.he, n2 = d.n2;
    walk(d, w, Leg::change(c.from, c.to, c.rate, 0), {c.gas}, kReference, s);
    fine_change(he, n2, c.gas, c.from, c.to, c.rate);
    for (int i = 0; i < kCompartments; ++i) {
      EXPECT_NEAR(d.he[i], he[i], 2e-3) << c.what << " compartment " << i;
      EXPECT_NEAR(d.n2[i], n2[i], 2e-3) << c.what << " compartment " << i;
    }
  }
}

// 15/45 gives 0.15 x 9.507 = 1.43 units of oxygen at the surface: a setpoint
// of 0.1 bar is below it at every depth, and the whole dive and its schedule
// are those of open circuit on 15/45.
TEST(VpmbLoop, LoopOfPureDiluentSchedulesAsOpenCircuit) {
  const Settings s;
  const dive::Mix trimix{0.15, 0.45, 0.40};
  auto dive = [&](const Mix& m) {
    Diver d = surface_diver(s, kReference);
    const std::vector<Leg> legs = {Leg::change(0, 70, 20, 0), Leg::stay_until(70, 25, 0), Leg::change(70, 40, 10, 0),
                                   Leg::stay_until(40, 35, 0)};
    Schedule sc = plan_dive(d, legs, {{40, 0, 10, 3}}, {m}, kReference, s);
    return std::pair{sc, d};
  };
  const auto [loop, after_loop] = dive(Mix(trimix, 0.1));
  const auto [open, after_open] = dive(Mix(trimix));
  ASSERT_TRUE(loop.status.ok() && open.status.ok());
  ASSERT_GT(open.first_stop, 0);
  ASSERT_EQ(loop.rows.size(), open.rows.size());
  for (std::size_t i = 0; i < loop.rows.size(); ++i) {
    EXPECT_EQ(loop.rows[i].depth, open.rows[i].depth) << i;
    EXPECT_EQ(loop.rows[i].runtime, open.rows[i].runtime) << i;
  }
  EXPECT_EQ(loop.surface_time, open.surface_time);
  EXPECT_EQ(after_loop.n2, after_open.n2);
  EXPECT_EQ(after_loop.he, after_open.he);
}

// On the loop at 1.3 the same dive breathes far less inert gas: fewer
// minutes to the surface than open circuit on the diluent.
TEST(VpmbLoop, LoopAtASetpointDecompressesFaster) {
  const Settings s;
  const dive::Mix diluent{0.21, 0.35, 0.44};
  auto surface_time = [&](const Mix& m) {
    Diver d = surface_diver(s, kReference);
    const Schedule sc =
        plan_dive(d, {Leg::change(0, 45, 20, 0), Leg::stay_until(45, 30, 0)}, {{45, 0, 10, 3}}, {m}, kReference, s);
    EXPECT_TRUE(sc.status.ok()) << sc.status.text;
    return sc.surface_time;
  };
  EXPECT_LT(surface_time(Mix(diluent, 1.3)), surface_time(Mix(diluent)) - 5);
}

}  // namespace
