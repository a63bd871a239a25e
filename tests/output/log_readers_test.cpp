// The readers of recorded dives: the same profile in UDDF, the logbook's XML
// and CSV gives the same numbers; the closed loop in two formats; the
// repetitive pair of one UDDF file; and bad files, each one line naming the
// file, the dive and the place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/log_readers.hpp"
#include "replay/replay.hpp"

namespace kelp {
namespace {

std::string fixture(const std::string& name) { return std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/" + name; }

std::vector<replay::DiveAnalysis> analysed(const LogRead& r) {
  ProfileState env;
  program_start(env);
  return replay::analyse_log(env, r.log, {});
}

void expect_same_numbers(const replay::DiveAnalysis& a, const replay::DiveAnalysis& b) {
  EXPECT_DOUBLE_EQ(a.max_depth_m, b.max_depth_m);
  EXPECT_DOUBLE_EQ(a.duration_min, b.duration_min);
  EXPECT_DOUBLE_EQ(a.water_density, b.water_density);
  EXPECT_NEAR(a.air_pressure, b.air_pressure, 1e-12);
  ASSERT_EQ(a.gases.size(), b.gases.size());
  for (std::size_t i = 0; i < a.gases.size(); ++i) EXPECT_EQ(a.gases[i].name(), b.gases[i].name());
  EXPECT_NEAR(a.max_gf99_percent, b.max_gf99_percent, 1e-9);
  EXPECT_DOUBLE_EQ(a.max_gf99_at_min, b.max_gf99_at_min);
  EXPECT_NEAR(a.surface_gf_percent, b.surface_gf_percent, 1e-9);
  EXPECT_NEAR(a.cns_percent, b.cns_percent, 1e-9);
  EXPECT_NEAR(a.otu, b.otu, 1e-9);
  EXPECT_NEAR(a.time_to_fly_min, b.time_to_fly_min, 1e-9);
  EXPECT_EQ(a.violations.size(), b.violations.size());
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    EXPECT_DOUBLE_EQ(a.samples[i].time_min, b.samples[i].time_min);
    EXPECT_NEAR(a.samples[i].ceiling_m, b.samples[i].ceiling_m, 1e-9);
    EXPECT_NEAR(a.samples[i].gf99_percent, b.samples[i].gf99_percent, 1e-9);
  }
}

TEST(LogReaders, TheSameDiveInThreeFormatsGivesTheSameNumbers) {
  const LogRead uddf = read_log_file(fixture("multigas.uddf"));
  const LogRead xml = read_log_file(fixture("multigas.xml"));
  const LogRead csv = read_log_file(fixture("multigas.csv"));
  ASSERT_EQ(uddf.error, "");
  ASSERT_EQ(xml.error, "");
  ASSERT_EQ(csv.error, "");
  EXPECT_EQ(uddf.format, LogFormat::Uddf);
  EXPECT_EQ(xml.format, LogFormat::Logbook);
  EXPECT_EQ(csv.format, LogFormat::Csv);
  const auto a = analysed(uddf), b = analysed(xml), c = analysed(csv);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  // Air, then EAN50 from 21 m at 29 min.
  ASSERT_EQ(a[0].gases.size(), 2u);
  EXPECT_EQ(a[0].gases[1].name(), "EAN50");
  EXPECT_EQ(a[0].samples[3].gas.name(), "EAN50");
  EXPECT_EQ(a[0].samples[2].gas.name(), "air");
  EXPECT_DOUBLE_EQ(a[0].water_density, 1030);
  expect_same_numbers(a[0], b[0]);
  expect_same_numbers(a[0], c[0]);
  EXPECT_EQ(a[0].name, "d1");
  EXPECT_EQ(b[0].name, "7");
  EXPECT_EQ(b[0].datetime, "2026-06-01 10:00:00");
}

TEST(LogReaders, TheClosedLoopInTwoFormats) {
  const LogRead uddf = read_log_file(fixture("ccr.uddf"));
  const LogRead xml = read_log_file(fixture("ccr.xml"));
  ASSERT_EQ(uddf.error, "");
  ASSERT_EQ(xml.error, "");
  const auto a = analysed(uddf), b = analysed(xml);
  EXPECT_TRUE(a[0].closed_circuit);
  EXPECT_TRUE(b[0].closed_circuit);
  EXPECT_DOUBLE_EQ(a[0].samples[1].setpoint, 1.3);
  EXPECT_DOUBLE_EQ(a[0].samples[5].setpoint, 0.7);
  EXPECT_EQ(a[0].samples[1].gas.name(), "21/35");
  expect_same_numbers(a[0], b[0]);
  // 26 min at 50 m at 1.3 bar: the CNS clock runs at 100 / 180 % per
  // minute there (1.3 bar lies in the 1.25-1.3 atm bin).
  EXPECT_GT(a[0].cns_percent, 26 * 100.0 / 180);
}

TEST(LogReaders, ARepetitivePairCarriesTheTissues) {
  const LogRead r = read_log_file(fixture("repetitive.uddf"));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.log.dives.size(), 2u);
  EXPECT_FALSE(r.log.dives[0].surface_interval);
  ASSERT_TRUE(r.log.dives[1].surface_interval);
  EXPECT_DOUBLE_EQ(*r.log.dives[1].surface_interval, 90);
  const auto pair = analysed(r);
  replay::RecordedLog alone;
  alone.dives.push_back(r.log.dives[1]);
  alone.dives[0].surface_interval.reset();
  ProfileState env;
  program_start(env);
  const auto second_alone = replay::analyse_log(env, alone, {});
  // The second dive starts with the nitrogen of the first.
  EXPECT_GT(pair[1].surface_gf_percent, second_alone[0].surface_gf_percent + 1);
  EXPECT_GT(pair[1].end.PN2[15], second_alone[0].end.PN2[15]);
  ASSERT_TRUE(pair[1].surface_interval);
}

TEST(LogReaders, BadFilesAreOneLineNamingFileDiveAndPlace) {
  const std::string uddf_head =
      "<uddf version='3.2.1'>\n<gasdefinitions><mix id='air'><o2>0.21</o2></mix></gasdefinitions>\n"
      "<profiledata><repetitiongroup id='g'>\n<dive id='d1'>\n<samples>\n";
  const std::string uddf_tail = "</samples>\n</dive>\n</repetitiongroup></profiledata>\n</uddf>\n";
  const std::string log_head = "<divelog program='subsurface' version='3'>\n<dives>\n<dive number='4'>\n<divecomputer>\n";
  const std::string log_tail = "</divecomputer>\n</dive>\n</dives>\n</divelog>\n";
  struct {
    const char* what;
    std::string name, text, want;
  } cases[] = {
      {"malformed XML", "a.uddf", uddf_head + "<waypoint><divetime>0</divetime><depth>0</depth></waypont>\n" + uddf_tail,
       "a.uddf: dive 1: line 6: malformed XML"},
      {"truncated XML", "b.xml", log_head + "<sample time='0:10 min' depth='1.0 m' />\n<sample time='0:20",
       "b.xml: dive 1: line 6: malformed XML"},
      {"unknown unit", "c.xml", log_head + "<sample time='0:10 min' depth='1.0 m' />\n<sample time='0:20 min' depth='30 ft' />\n" + log_tail,
       "c.xml: dive 4: line 6: unknown unit 'ft' in depth '30 ft' (m expected)"},
      {"unknown time unit", "c2.xml", log_head + "<sample time='10 s' depth='1.0 m' />\n" + log_tail,
       "c2.xml: dive 4: line 5: unknown unit 's' in time '10 s' (min expected)"},
      {"no samples", "d.uddf", uddf_head + uddf_tail, "d.uddf: dive d1: line 4: the dive has no samples"},
      {"time backwards", "e.uddf",
       uddf_head + "<waypoint><divetime>0</divetime><depth>0</depth></waypoint>\n<waypoint><divetime>60</divetime><depth>9</depth></waypoint>\n"
                   "<waypoint><divetime>50</divetime><depth>9</depth></waypoint>\n" + uddf_tail,
       "e.uddf: dive d1: line 8: the time goes backwards"},
      {"depth not a number (XML)", "f.uddf", uddf_head + "<waypoint><divetime>0</divetime><depth>deep</depth></waypoint>\n" + uddf_tail,
       "f.uddf: dive d1: line 6: depth 'deep' is not a number"},
      {"depth not a number (CSV)", "g.csv", "time_s,depth_m\n0,0\n60,nan\n", "g.csv: dive 1: line 3: depth 'nan' is not a number"},
      {"time backwards (logbook)", "h.xml", log_head + "<sample time='1:10 min' depth='1.0 m' />\n<sample time='1:00 min' depth='2.0 m' />\n" + log_tail,
       "h.xml: dive 4: line 6: the time goes backwards"},
      {"sample without a time", "h2.xml", log_head + "<sample depth='2.0 m' />\n" + log_tail, "h2.xml: dive 4: line 5: a sample without a time"},
      {"empty CSV", "i.csv", "time_s,depth_m\n", "i.csv: dive 1: line 1: the dive has no samples"},
      {"unknown switch", "j.uddf", uddf_head + "<waypoint><divetime>0</divetime><depth>0</depth><switchmix ref='nx'/></waypoint>\n" + uddf_tail,
       "j.uddf: dive d1: line 6: switchmix names no mix defined ('nx')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LogRead r = read_log_text(c.text, c.name);
    EXPECT_EQ(r.error.rfind(c.want, 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    EXPECT_TRUE(r.log.dives.empty());
  }
}

TEST(LogReaders, AGasChangeBetweenSamplesGetsASampleOfItsOwn) {
  const std::string text =
      "<divelog><dives><dive number='1'>\n<cylinder o2='21.0%' />\n<cylinder o2='50.0%' />\n"
      "<event time='1:30 min' name='gaschange' cylinder='1' />\n"
      "<sample time='1:00 min' depth='20.0 m' />\n<sample time='2:00 min' depth='10.0 m' />\n</dive></dives></divelog>\n";
  const LogRead r = read_log_text(text, "k.xml");
  ASSERT_EQ(r.error, "");
  const auto& s = r.log.dives[0].samples;
  // 0 s at the surface (added), 60 s, the change at 90 s at 15 m, 120 s.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_DOUBLE_EQ(s[2].time_s, 90);
  EXPECT_DOUBLE_EQ(s[2].depth_m, 15);
  EXPECT_EQ(s[1].gas, 0);
  EXPECT_EQ(s[2].gas, 1);
  EXPECT_EQ(r.log.dives[0].gases[1].name(), "EAN50");
}

TEST(LogReaders, BailoutAndOlderGasChanges) {
  // UDDF: on the loop at 1.2 bar, then a bailout to open circuit on EAN50.
  const std::string uddf =
      "<uddf><gasdefinitions><mix id='dil'><o2>0.21</o2><he>0.35</he></mix><mix id='b'><o2>0.5</o2></mix></gasdefinitions>\n"
      "<profiledata><repetitiongroup><dive>\n<samples>\n"
      "<waypoint><divetime>0</divetime><depth>0</depth><divemode type='closedcircuit'/><setpo2>120000</setpo2></waypoint>\n"
      "<waypoint><divetime>600</divetime><depth>30</depth></waypoint>\n"
      "<waypoint><divetime>900</divetime><depth>21</depth><divemode type='opencircuit'/><switchmix ref='b'/></waypoint>\n"
      "<waypoint><divetime>1200</divetime><depth>0</depth></waypoint>\n"
      "</samples></dive></repetitiongroup></profiledata></uddf>\n";
  const LogRead u = read_log_text(uddf, "bailout.uddf");
  ASSERT_EQ(u.error, "");
  const auto& s = u.log.dives[0].samples;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_DOUBLE_EQ(s[1].setpoint, 1.2);
  EXPECT_EQ(s[1].gas, 0);
  EXPECT_DOUBLE_EQ(s[2].setpoint, 0);
  EXPECT_EQ(s[2].gas, 1);
  EXPECT_EQ(u.log.dives[0].name, "1");
  // The logbook's older gas change: value = O2 % + 65536 x He %.
  const std::string xml =
      "<divelog><dives><dive number='2'>\n<cylinder o2='18.0%' he='45.0%' />\n"
      "<sample time='0:00 min' depth='0.0 m' />\n<sample time='20:00 min' depth='60.0 m' />\n"
      "<event time='20:00 min' name='gaschange' value='50' />\n<sample time='25:00 min' depth='21.0 m' />\n"
      "<event time='25:00 min' name='gaschange' value='2949141' />\n<sample time='30:00 min' depth='0.0 m' />\n"
      "</dive></dives></divelog>\n";
  const LogRead x = read_log_text(xml, "old.xml");
  ASSERT_EQ(x.error, "");
  const auto& d = x.log.dives[0];
  ASSERT_EQ(d.samples.size(), 4u);
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[0].gas)].name(), "18/45");
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[1].gas)].name(), "EAN50");
  // 2949141 = 21 + 65536 x 45: a 21/45 no cylinder holds is added to the gases.
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[2].gas)].name(), "21/45");
}

}  // namespace
}  // namespace kelp
