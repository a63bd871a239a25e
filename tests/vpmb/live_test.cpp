// VPM-B beside the live dive: the crushing record kept by the D steps (an
// instant descent against unchanged tensions) and the schedule from the live
// state.
#include <gtest/gtest.h>

#include <cmath>

#include "state/profile_state.hpp"
#include "support/dive_state.hpp"
#include "vpmb/live.hpp"

namespace {

using namespace kelp;
using namespace kelp::vpmb;

// Other gases in the tissue, 102 mmHg in units of 10 kPa.
constexpr double kOtherGases = 102.0 / 760.0 * 10.1325;
// Onset of impermeability, 8.2 atm in units.
constexpr double kImpermeable = 8.2 * 10.1325;

ProfileState start_on_trimix() {
  ProfileState st;
  program_start(st);
  st.FO2 = 0.18;
  st.FHE = 0.45;
  st.FN2 = 0.37;
  return st;
}

// Steps the state to `depth` with the record, as D does.
void dive_step(ProfileState& st, Walk& rec, double depth, double minutes, const Settings& s) {
  const double from = st.DEPTH;
  const bool new_dive = st.MAXDEPTH == 0;
  st.DEPTH = depth;
  record_dive_step(rec, st, from, new_dive, s);
  test::soak(st, depth, minutes);
}

TEST(VpmbLive, ShallowJumpCrushesByTheWholeGradient) {
  // Below the onset of impermeability the crushing pressure is the gradient
  // itself: ambient at the new depth minus the unchanged total tension.
  ProfileState st = start_on_trimix();
  const Settings s = with_conservatism(0);
  Walk rec;
  st.DEPTH = 40;
  record_dive_step(rec, st, 0, true, s);
  for (int i = 0; i < kCompartments; ++i) {
    const double ambient = (st.PAIR + st.RHO * st.GACC / 100000 * 40) * 10;
    const double tension = (st.PN2[i] + st.PHE[i]) * 10 + kOtherGases;
    ASSERT_LT(ambient - tension, kImpermeable);
    EXPECT_NEAR(rec.crush_n2[i], ambient - tension, 1e-9) << i + 1;
    EXPECT_NEAR(rec.crush_he[i], ambient - tension, 1e-9) << i + 1;
  }
}

TEST(VpmbLive, DeepJumpIsImpermeableAndTheRecordKeepsTheLargest) {
  ProfileState st = start_on_trimix();
  const Settings s = with_conservatism(0);
  Walk rec;
  const CompArray tension_before = st.PSUM;
  dive_step(st, rec, 100, 10, s);
  const Walk after_100 = rec;
  for (int i = 0; i < kCompartments; ++i) {
    // Past the onset the nuclei resist: less than the whole gradient, more
    // than the onset gradient; the two gases differ by their radii.
    const double ambient = (st.PAIR + st.bar_per_metre() * 100) * 10;
    const double whole = ambient - (tension_before[i] * 10 + kOtherGases);
    ASSERT_GT(whole, kImpermeable);
    EXPECT_GT(rec.crush_n2[i], kImpermeable) << i + 1;
    EXPECT_LT(rec.crush_n2[i], whole) << i + 1;
    EXPECT_GT(rec.crush_he[i], kImpermeable) << i + 1;
    EXPECT_LT(rec.crush_he[i], whole) << i + 1;
    EXPECT_NE(rec.crush_he[i], rec.crush_n2[i]) << i + 1;
  }
  // Shallower, then a small step deeper after the soak: nothing larger.
  dive_step(st, rec, 60, 10, s);
  dive_step(st, rec, 70, 10, s);
  EXPECT_EQ(rec.crush_n2, after_100.crush_n2);
  EXPECT_EQ(rec.crush_he, after_100.crush_he);
  // A new dive starts a new record.
  st.MAXDEPTH = 0;
  st.DEPTH = 0;
  dive_step(st, rec, 20, 10, s);
  for (int i = 0; i < kCompartments; ++i) EXPECT_LT(rec.crush_n2[i], after_100.crush_n2[i]) << i + 1;
}

TEST(VpmbLive, ScheduleFromTheLiveStateEndsAtTheSurface) {
  ProfileState st = start_on_trimix();
  const Settings s = with_conservatism(0);
  Walk rec;
  dive_step(st, rec, 60, 25, s);
  const Schedule sc = live_schedule(st, rec, s);
  ASSERT_TRUE(sc.status.ok()) << sc.status.text;
  ASSERT_FALSE(sc.rows.empty());
  EXPECT_GT(sc.first_stop, 0);
  EXPECT_DOUBLE_EQ(sc.rows.back().depth, 0);
  EXPECT_NEAR(sc.tts, sc.surface_time - st.DIVETIME, 1e-9);
  // Every stop on the 3 m grid, the last one at LS.
  double last = 0;
  for (const dive::Segment& r : sc.rows) {
    if (r.kind != dive::SegmentKind::Stop) continue;
    EXPECT_NEAR(std::fmod(r.depth + 1e-9, 3.0), 0.0, 1e-6) << r.depth;
    last = r.depth;
  }
  EXPECT_DOUBLE_EQ(last, st.LS);
}

TEST(VpmbLive, DiverAboveTheFirstStopIsPlannedFromWhereHeIs) {
  // An hour at 60 m on trimix, then the diver put at 5 m (or 2 m, above the
  // 3 m last stop) without an ascent: the fast compartments carry some 58
  // units against an allowable gradient of about 6, so the ceiling lies
  // near 40 m, deeper than the diver.
  static const struct {
    double depth, first_stop;
  } cases[] = {{5, 3}, {2, 2}};
  for (const auto& c : cases) {
    ProfileState st = start_on_trimix();
    const Settings s = with_conservatism(0);
    Walk rec;
    dive_step(st, rec, 60, 60, s);
    st.DEPTH = c.depth;
    const Schedule sc = live_schedule(st, rec, s);
    ASSERT_TRUE(sc.status.ok()) << sc.status.text;
    // The model would start deeper; the stops start at the grid depth at or
    // above the diver (3 m; at 2 m, where he is), and the schedule says so.
    EXPECT_TRUE(sc.above_first_stop) << c.depth;
    EXPECT_GT(sc.model_first_stop, 5.0) << c.depth;
    EXPECT_DOUBLE_EQ(sc.first_stop, c.first_stop) << c.depth;
  }
}

}  // namespace
