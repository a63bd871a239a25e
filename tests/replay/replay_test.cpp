// The replay of a recorded profile: the gradient percent (GF99) and the
// surface GF against a hand calculation, time above the ceiling, the
// gradient-factor line, cutting a dive short, and the time 7,200 one-second
// samples take.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "replay/replay.hpp"

namespace kelp {
namespace {

using replay::RecordedDive;
using replay::Sample;

constexpr double kRho = 1030, kPair = 1.013;

ProfileState environment() {
  ProfileState st;
  program_start(st);
  st.RHO = kRho;
  st.PAIR = kPair;
  return st;
}

RecordedDive dive_of(std::vector<std::pair<double, double>> points, plan::Mix mix = plan::Mix::of(0.21, 0)) {
  RecordedDive d;
  d.name = "test";
  d.gases = {mix};
  for (const auto& [t, z] : points) d.samples.push_back({t, z, 0, 0});
  return d;
}

TEST(Replay, Gf99AndSurfaceGfAgainstAHandCalculation) {
  // 20 min at 30 m (reached at once), 3 min up to 3 m, 1 min on to the
  // surface, air, every compartment starting at 0.75 bar N2 and no He.
  ProfileState w = environment();
  replay::rest(w);
  for (int i = 0; i < kCompartments; ++i) {
    w.PN2[i] = 0.75;
    w.PHE[i] = 0;
  }
  const ProfileState start = w;
  const RecordedDive d = dive_of({{0, 30}, {1200, 30}, {1380, 3}, {1440, 0}});
  const replay::DiveAnalysis a = replay::analyse_dive(w, d, {});

  // The hand calculation, compartment by compartment.
  const double bpm = kRho * 9.80665 / 100000;
  auto pamb = [&](double z) { return bpm * z + kPair; };
  auto pi = [&](double z) { return 0.79 * (pamb(z) - 0.063); };
  auto haldane = [](double p, double pin, double k, double t) { return pin + (p - pin) * std::exp(-k * t); };
  auto schreiner = [](double p, double pi0, double r, double k, double t) {
    return pi0 + r * (t - (1 - std::exp(-k * t)) / k) + (p - pi0) * std::exp(-k * t);
  };
  double best_gf99 = -1e9, best_surface = -1e9;
  int lead = 0, surface_lead = 0;
  for (int i = 0; i < kCompartments; ++i) {
    const double k = start.KN2[i], a_ = start.AN2[i], b = start.BN2[i];
    const double p1 = haldane(0.75, pi(30), k, 20);
    const double p2 = schreiner(p1, pi(30), (pi(3) - pi(30)) / 3, k, 3);
    const double p3 = schreiner(p2, pi(3), (pi(0) - pi(3)) / 1, k, 1);
    // GF99 at 3 m: (P - Pamb) / (M(Pamb) - Pamb), M = Pamb / b + a.
    const double gf99 = (p2 - pamb(3)) / (pamb(3) / b + a_ - pamb(3)) * 100;
    const double sgf = (p3 - kPair) / (kPair / b + a_ - kPair) * 100;
    if (gf99 > best_gf99) best_gf99 = gf99, lead = i + 1;
    if (sgf > best_surface) best_surface = sgf, surface_lead = i + 1;
  }
  ASSERT_EQ(a.samples.size(), 4u);
  EXPECT_EQ(a.samples[2].leading, lead);
  EXPECT_NEAR(a.samples[2].gf99_percent, best_gf99, 1e-9);
  EXPECT_EQ(a.surface_gf_compartment, surface_lead);
  EXPECT_NEAR(a.surface_gf_percent, best_surface, 1e-9);
  // The figures themselves (worked out above for this profile).
  EXPECT_GT(best_gf99, 50);
  EXPECT_GT(best_surface, best_gf99);
  EXPECT_DOUBLE_EQ(a.max_depth_m, 30);
  EXPECT_DOUBLE_EQ(a.duration_min, 24);
}

TEST(Replay, SurfaceGfIsTakenOnSurfacing) {
  // Five minutes the computer kept recording at the surface do not lower it.
  const std::vector<std::pair<double, double>> dive = {{0, 0}, {120, 30}, {1200, 30}, {1380, 3}, {1440, 0}};
  std::vector<std::pair<double, double>> tail = dive;
  tail.push_back({1740, 0});
  ProfileState w1 = environment(), w2 = environment();
  replay::rest(w1);
  replay::rest(w2);
  const replay::DiveAnalysis a = replay::analyse_dive(w1, dive_of(dive), {});
  const replay::DiveAnalysis b = replay::analyse_dive(w2, dive_of(tail), {});
  EXPECT_DOUBLE_EQ(b.surface_gf_percent, a.surface_gf_percent);
  EXPECT_DOUBLE_EQ(b.surfaced_at_min, 24);
  EXPECT_LT(b.samples.back().gf99_percent, b.surface_gf_percent);
  // A record that ends below the surface: its last sample against the surface.
  ProfileState w3 = environment();
  replay::rest(w3);
  const replay::DiveAnalysis c = replay::analyse_dive(w3, dive_of({{0, 0}, {120, 30}, {1200, 30}, {1380, 3}}), {});
  EXPECT_DOUBLE_EQ(c.surfaced_at_min, 23);
  EXPECT_GT(c.surface_gf_percent, c.samples.back().gf99_percent);
}

TEST(Replay, TimeAboveTheCeiling) {
  struct {
    const char* what;
    std::vector<std::pair<double, double>> points;
    double gf_lo, gf_hi;
    bool broken;
  } cases[] = {
      {"40 m for 30 min, straight up", {{0, 0}, {120, 40}, {1800, 40}, {1920, 0}}, 1, 1, true},
      {"18 m for 30 min, slowly up", {{0, 0}, {60, 18}, {1800, 18}, {1920, 0}}, 1, 1, false},
      {"30 m for 15 min, up in 3.5 min", {{0, 0}, {90, 30}, {900, 30}, {1110, 0}}, 1, 1, false},
      {"the same at GF 30/70", {{0, 0}, {90, 30}, {900, 30}, {1110, 0}}, 0.3, 0.7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileState w = environment();
    replay::rest(w);
    replay::Settings s;
    s.gf_lo = c.gf_lo;
    s.gf_hi = c.gf_hi;
    const replay::DiveAnalysis a = replay::analyse_dive(w, dive_of(c.points), s);
    EXPECT_EQ(!a.violations.empty(), c.broken) << a.surface_gf_percent << " " << a.max_gf99_percent;
    for (const replay::CeilingViolation& v : a.violations) {
      EXPECT_LT(v.start_min, v.end_min);
      EXPECT_GT(v.max_excess_m, 0);
    }
    // Every sample above its ceiling lies in an interval.
    for (const replay::SampleResult& r : a.samples) {
      if (r.ceiling_m > r.depth_m) {
        EXPECT_TRUE(std::any_of(a.violations.begin(), a.violations.end(),
                                [&](const replay::CeilingViolation& v) { return r.time_min >= v.start_min && r.time_min <= v.end_min; }));
      }
    }
  }
}

// A sample 1e-308 s after the one before (a damaged time) is the same
// moment: the dive reads as with both samples at 0 s, never with NaN
// tensions that would show no ceiling and no risk.
TEST(Replay, ASampleAMomentAfterTheOneBeforeTakesNoTime) {
  auto analysed = [](double t) {
    ProfileState w = environment();
    replay::rest(w);
    return replay::analyse_dive(w, dive_of({{0, 0}, {t, 20}, {1500, 45}, {1560, 0}}), {});
  };
  const replay::DiveAnalysis tiny = analysed(1e-308), same = analysed(0);
  EXPECT_TRUE(std::isfinite(tiny.max_gf99_percent));
  EXPECT_EQ(tiny.max_gf99_percent, same.max_gf99_percent);
  EXPECT_EQ(tiny.surface_gf_percent, same.surface_gf_percent);
  EXPECT_FALSE(tiny.violations.empty());  // 25 min at 45 m, then a minute to the surface
  ASSERT_TRUE(tiny.risk && same.risk);
  EXPECT_TRUE(std::isfinite(tiny.risk->estimators.eod.central));
  EXPECT_EQ(tiny.risk->estimators.eod.central, same.risk->estimators.eod.central);
}

TEST(Replay, StraightUpBreaksTheCeilingOnTheWayToTheSurface) {
  ProfileState w = environment();
  replay::rest(w);
  const replay::DiveAnalysis a = replay::analyse_dive(w, dive_of({{0, 0}, {120, 40}, {1800, 40}, {1920, 0}}), {});
  ASSERT_EQ(a.violations.size(), 1u);
  // The last sample, at the surface, is above a ceiling below it.
  EXPECT_DOUBLE_EQ(a.violations[0].end_min, 32);
  EXPECT_DOUBLE_EQ(a.violations[0].max_excess_m, a.samples.back().ceiling_m);
  EXPECT_GT(a.surface_gf_percent, 100);
}

TEST(Replay, CutAtATimeInterpolatesTheDepth) {
  const RecordedDive d = dive_of({{0, 0}, {120, 40}, {1800, 40}, {1920, 0}});
  const RecordedDive c = replay::cut_at(d, 1860);
  ASSERT_EQ(c.samples.size(), 4u);
  EXPECT_DOUBLE_EQ(c.samples.back().time_s, 1860);
  EXPECT_DOUBLE_EQ(c.samples.back().depth_m, 20);
  EXPECT_EQ(replay::cut_at(d, 5000).samples.size(), 4u);
}

TEST(Replay, ValidateNamesTheSample) {
  RecordedDive d = dive_of({{0, 0}, {60, 10}, {50, 10}});
  std::size_t where = 0;
  EXPECT_EQ(replay::validate(d, where), "the time goes backwards");
  EXPECT_EQ(where, 2u);
  d = dive_of({{0, 0}, {60, std::nan("")}});
  EXPECT_EQ(replay::validate(d, where), "the depth is not a number");
  EXPECT_EQ(where, 1u);
  d.samples.clear();
  EXPECT_EQ(replay::validate(d, where), "the dive has no samples");
}

TEST(Replay, TwoHoursOfOneSecondSamplesInUnder20Ms) {
  // 2 h, 1-second samples: down to 45 m, a multilevel wander, stops up.
  RecordedDive d;
  d.name = "long";
  d.gases = {plan::Mix::of(0.21, 0.35), plan::Mix::of(0.5, 0)};
  for (int t = 0; t <= 7200; ++t) {
    double z = t < 150 ? t * 0.3 : t < 3600 ? 40 + 5 * std::sin(t / 300.0) : std::max(0.0, 45 - (t - 3600) * 0.0125);
    d.samples.push_back({static_cast<double>(t), z, z < 21 && t > 3600 ? 1 : 0, 0});
  }
  ProfileState env = environment();
  replay::Settings gf;
  gf.gf_lo = 0.3;
  gf.gf_hi = 0.8;
  // The processor time of this thread: on a machine shared with other work
  // the wall clock also counts the time the thread waits for a processor.
  auto cpu_ms = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  std::vector<double> ms, wall;
  for (int run = 0; run < 7; ++run) {
    ProfileState w = env;
    replay::rest(w);
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = cpu_ms();
    const replay::DiveAnalysis a = replay::analyse_dive(w, d, gf);
    const double c1 = cpu_ms();
    const auto w1 = std::chrono::steady_clock::now();
    ASSERT_EQ(a.samples.size(), 7201u);
    ms.push_back(c1 - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(w1 - w0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::sort(wall.begin(), wall.end());
  RecordProperty("median_cpu_ms", std::to_string(ms[ms.size() / 2]));
  RecordProperty("median_wall_ms", std::to_string(wall[wall.size() / 2]));
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  GTEST_SKIP() << "timed in optimised builds only; median here " << ms[ms.size() / 2] << " ms";
#else
  EXPECT_LT(ms[ms.size() / 2], 20.0) << "median processor time of 7 runs; wall " << wall[wall.size() / 2] << " ms";
#endif
}

}  // namespace
}  // namespace kelp
