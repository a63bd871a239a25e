// The surface calculations: desaturation time and time to fly (O), and the
// no-decompression limit of a repetitive dive (N), including the cases where
// the logarithm has no value, against hand calculations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/commands.hpp"
#include "tissue/kernel.hpp"
#include "tissue/surface.hpp"

namespace kelp {
namespace {

using test::StringSession;
using tissue::TimeUnit;

TEST(Desaturation, RightAfterStartUp) {
  StringSession rig;
  const auto out = rig.run(cmd_desaturation, "");
  ASSERT_EQ(out.size(), 16u);
  // PS = 0.7902405 * 1.013 = 0.800478, PI = 0.790205 * 0.95 = 0.750695;
  // -ln((0.8 - PI) / (PS - PI)) = -ln(0.049305 / 0.049783) = 0.009648.
  // Compartment 1: / (ln 2 / 4) = 0.056 min; compartment 16: / (ln 2 / 635) = 8.83 min.
  EXPECT_EQ(out[0], " I: 1  desaturation time:     0.06 min.        time to fly:     0.00  -- ");
  EXPECT_EQ(out[15], " I:16  desaturation time:     8.83 min.        time to fly:     0.00  -- ");
  // 0.58 / b + a lies above the tension everywhere: every time to fly is 0.
  for (const auto& l : out) EXPECT_EQ(l.substr(47), "time to fly:     0.00  -- ") << l;
  // The tensions stay.
  EXPECT_EQ(rig.st().PN2[0], 0.7902 * 1.013);
}

TEST(Desaturation, OnGassingHoursAndNever) {
  struct {
    const char* what;
    double fn2, pn2;
    double desat;
    TimeUnit desat_unit;
    double fly;
    TimeUnit fly_unit;
  } cases[] = {
      // still taking up gas: PS 0.5 <= PI 0.750695
      {"on-gassing", 0.7902, 0.5, 99.99, TimeUnit::Minutes, 99.99, TimeUnit::Minutes},
      // PS = PI + (0.8 - PI) e^(180 ln2 / 635) = 0.810706: 180 minutes, shown as 3.00 h;
      // 0.58 / 0.9653 + 0.2327 = 0.833549 lies above PS: time to fly 0.
      {"hours", 0.7902, 0.8107059023, 3.0, TimeUnit::Hours, 0, TimeUnit::None},
      // FN2 0.95 breathes 0.9025 bar at the surface, more than 0.8 and more than
      // 0.833549: neither tension can be reached.
      {"never", 0.95, 1.2, 99.99, TimeUnit::None, 99.99, TimeUnit::None},
  };
  for (const auto& c : cases) {
    StringSession rig;
    ProfileState& st = rig.st();
    st.FHE = 0;
    st.PHE.fill(0);
    st.FN2 = c.fn2;
    st.PN2[15] = c.pn2;
    const auto r = tissue::desaturation_times(st)[15];
    EXPECT_NEAR(r.desaturation.value, c.desat, 1e-6) << c.what;
    EXPECT_EQ(r.desaturation.unit, c.desat_unit) << c.what;
    EXPECT_NEAR(r.fly.value, c.fly, 1e-6) << c.what;
    EXPECT_EQ(r.fly.unit, c.fly_unit) << c.what;
  }
}

TEST(Desaturation, NotBelowTheSurface) {
  StringSession rig;
  rig.st().DEPTH = 0.1;
  EXPECT_EQ(rig.run(cmd_desaturation, ""), std::vector<std::string>{"  at first: complete ascent!"});
}

TEST(RepetitiveNdl, FromSurfaceSaturation) {
  struct {
    const char* typed;
    bool bsafe;
    std::string line;
  } cases[] = {
      // 30 m: PI = 0.790205 * 3.887297 = 3.071761; compartment 2 limits with
      // MVAL = 1.013 / 0.6514 + 1.0 = 2.555112 (He-weighted by a hair):
      // -ln((2.555 - 3.0718) / (0.8005 - 3.0718)) / (ln 2 / 8) = 17.090 min.
      {"30.\n", false, " rep. depth: 30.0  comp.: 2   NDL:  17.090"},
      // 20 m: compartment 4, MVAL = 1.013 / 0.7825 + 0.7562 = 2.050, 48.068 min.
      {"20.\n", false, " rep. depth: 20.0  comp.: 4   NDL:  48.068"},
      // table correction: the inspired pressures of 31.9 m, 14.924 min.
      {"30.\n", true, " rep. depth: 30.0  comp.: 2   NDL:  14.924"},
      // 6 m: PI 1.2149 stays below every surface limit (the lowest, 1.2821 of
      // compartment 16): no compartment limits the dive.
      {"6.\n", false, " rep. depth:  6.0  comp.:**   NDL: 999.990"},
      {"5.9\n", false, " NDL: unlimited!"},
      {"59\n", false, " NDL: unlimited!"},  // 5.9 m
  };
  for (const auto& c : cases) {
    StringSession rig;
    rig.st().BSAFE = c.bsafe;
    const auto out = rig.run(cmd_repetitive_ndl, c.typed);
    ASSERT_EQ(out.size(), 2u);
    const std::string typed = c.typed;
    EXPECT_EQ(out[0], " Input depth of repetitive dive (m.cm): " + typed.substr(0, typed.size() - 1));
    EXPECT_EQ(out[1], c.line);
    EXPECT_EQ(rig.st().DEPTH, 0.0);
  }
}

TEST(RepetitiveNdl, CompartmentsAboveTheirSurfaceLimit) {
  struct {
    const char* what;
    double pn2;
    double ndl;
  } cases[] = {
      // MVAL 2.555 < PS 2.8 < PI 3.0717 (pure N2 at 30 m): the time is negative,
      // -ln((2.555112 - 3.071742) / (2.8 - 3.071742)) / (ln 2 / 8) = -7.415.
      {"still taking up gas", 2.8, -7.415153404},
      // PS 3.5 > PI > MVAL: may not surface even now: 0.
      {"giving off gas", 3.5, 0.0},
      // PS exactly PI (> MVAL): the tension stays above the surface limit: 0.
      {"in balance", tissue::inspired(0.7902, 998.403 * 9.80665 / 100000 * 30 + 1.013, 1.0), 0.0},
  };
  for (const auto& c : cases) {
    StringSession rig;
    ProfileState& st = rig.st();
    st.FHE = 0;
    st.PHE.fill(0);
    st.PN2[1] = c.pn2;
    const tissue::RepetitiveNdl r = tissue::repetitive_ndl(st, 30, false);
    EXPECT_NEAR(r.ndl, c.ndl, 1e-8) << c.what;
    EXPECT_EQ(r.lead, 2) << c.what;
  }
}

TEST(RepetitiveNdl, NotBelowTheSurface) {
  StringSession rig;
  rig.st().DEPTH = 3;
  EXPECT_EQ(rig.run(cmd_repetitive_ndl, ""), std::vector<std::string>{" at first: complete ascent! "});
  EXPECT_EQ(rig.st().DEPTH, 3.0);
}

}  // namespace
}  // namespace kelp
