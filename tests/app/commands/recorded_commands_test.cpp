// LOG at the prompt: a recorded dive loaded into the live state as the
// replay leaves it (the whole dive, or cut at a minute), the protocol's L
// record, O working from it, and a bad file leaving the state as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/commands/recorded.hpp"
#include "output/log_readers.hpp"
#include "replay/replay.hpp"
#include "support/commands.hpp"

namespace kelp {
namespace {

using test::StringSession;

std::string fixture(const std::string& name) { return std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/" + name; }

// The replay's end state of the dive, the session's water and air pressure
// where the file is silent.
ProfileState replayed(const ProfileState& session, replay::RecordedLog log) {
  for (replay::RecordedDive& d : log.dives) {
    if (!d.water_density) d.water_density = session.RHO;
    if (!d.surface_pressure) d.surface_pressure = session.PAIR;
  }
  return replay::analyse_log(session, log, {}).back().end;
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(LogCommand, LoadsTheSecondDiveOfARepetitivePair) {
  StringSession rig;
  const ProfileState before = rig.st();
  const auto out = rig.run(cmd_log, fixture("repetitive.uddf") + "\n2\n\n");
  EXPECT_TRUE(contains(out, " dive second of repetitive.uddf loaded: max. depth  18.0 m, dive time   45.3 min, now at   0.0 m on air"))
      << out.back();
  const LogRead r = read_log_file(fixture("repetitive.uddf"));
  const ProfileState want = replayed(before, r.log);
  const ProfileState& st = rig.st();
  for (int i = 0; i < kCompartments; ++i) {
    EXPECT_DOUBLE_EQ(st.PN2[i], want.PN2[i]);
    EXPECT_DOUBLE_EQ(st.PHE[i], want.PHE[i]);
    EXPECT_DOUBLE_EQ(st.CEIL[i], want.CEIL[i]);
  }
  EXPECT_DOUBLE_EQ(st.MAXDEPTH, 18);
  EXPECT_DOUBLE_EQ(st.DEPTH, 0);
  EXPECT_DOUBLE_EQ(st.CNS, want.CNS);
  EXPECT_GT(st.OTU, 0);
  // The session's settings stay.
  EXPECT_DOUBLE_EQ(st.RHO, before.RHO);
  EXPECT_DOUBLE_EQ(st.AR, before.AR);
  // The protocol records the load.
  const auto prot = rig.protocol();
  ASSERT_FALSE(prot.empty());
  EXPECT_EQ(prot.back().substr(0, 3), " L ");
  // O works from the loaded dive: the slow compartments need time.
  const auto o = rig.run(cmd_desaturation, "");
  ASSERT_EQ(o.size(), 16u);
  EXPECT_EQ(o[15].find("99.99"), std::string::npos) << o[15];
}

TEST(LogCommand, CutAtAMinuteLeavesTheDiverThere) {
  StringSession rig;
  const ProfileState before = rig.st();
  rig.run(cmd_log, fixture("multigas.xml") + "\n30\n");
  const ProfileState& st = rig.st();
  EXPECT_DOUBLE_EQ(st.DEPTH, 21);
  EXPECT_DOUBLE_EQ(st.DIVETIME, 30);
  EXPECT_DOUBLE_EQ(st.MAXDEPTH, 40);
  EXPECT_DOUBLE_EQ(st.FO2, 0.5);  // on EAN50 from 29 min
  EXPECT_DOUBLE_EQ(st.RHO, 1030);  // the file's water
  const LogRead r = read_log_file(fixture("multigas.xml"));
  replay::RecordedLog cut = r.log;
  cut.dives[0] = replay::cut_at(cut.dives[0], 1800);
  const ProfileState want = replayed(before, cut);
  for (int i = 0; i < kCompartments; ++i) EXPECT_DOUBLE_EQ(st.PN2[i], want.PN2[i]);
  // Deep enough for the ascent's prognosis commands to run from here.
  EXPECT_TRUE(deeper_than_4(st));
}

TEST(LogCommand, ABadFileLeavesTheStateAsItWas) {
  StringSession rig;
  rig.run(cmd_dive, "30.\n20.\n");
  const ProfileState before = rig.st();
  const auto bad = rig.home.path() / "bad.xml";
  std::ofstream(bad) << "<divelog><dives><dive number='9'>\n<sample time='0:10 min' depth='3 ft' />\n</dive></dives></divelog>\n";
  for (const std::string& typed : {bad.string(), (rig.home.path() / "missing.uddf").string()}) {
    const auto out = rig.run(cmd_log, typed + "\n");
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.back().find("the state is unchanged"), std::string::npos) << out.back();
    const ProfileState& st = rig.st();
    EXPECT_EQ(st.PN2, before.PN2);
    EXPECT_EQ(st.DEPTH, before.DEPTH);
    EXPECT_EQ(st.DIVETIME, before.DIVETIME);
    EXPECT_EQ(st.CNS, before.CNS);
  }
  const auto out = rig.run(cmd_log, bad.string() + "\n");
  EXPECT_NE(out.back().find("bad.xml: dive 9: line 2: unknown unit 'ft'"), std::string::npos) << out.back();
}

}  // namespace
}  // namespace kelp
