// The readers of recorded dives: the same profile in UDDF, the logbook's XML
// and CSV gives the same numbers; the closed loop in two formats; the
// repetitive pair of one UDDF file; and bad files, each one line naming the
// file, the dive and the place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <utility>
#include <string>
#include <vector>

#include "base/stop.hpp"
#include "output/log_readers.hpp"
#include "replay/replay.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

// The fixtures are read from the source tree named by KELP_SOURCE_DIR, so the tests find them
// whatever directory they run from.
std::string fixture(const std::string& name) { return std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/" + name; }

// Each log is analysed from a fresh ProfileState that program_start has set up, so the formats are
// compared from one starting state and differ only in what the readers gave.
std::vector<replay::DiveAnalysis> analysed(const LogRead& r) {
  ProfileState env;
  program_start(env);
  return replay::analyse_log(env, r.log, {});
}

// Values read straight from the file (depth, duration, density, sample times) must match exactly.
// Figures the analysis computes are compared within 1e-9, and the air pressure within 1e-12.
// Violations are compared only by their count.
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
  // Asserted rather than expected, so the loop below never indexes past the end of the shorter
  // sample list.
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    EXPECT_DOUBLE_EQ(a.samples[i].time_min, b.samples[i].time_min);
    EXPECT_NEAR(a.samples[i].ceiling_m, b.samples[i].ceiling_m, 1e-9);
    EXPECT_NEAR(a.samples[i].gf99_percent, b.samples[i].gf99_percent, 1e-9);
  }
}

// One profile written in UDDF, the logbook's XML and CSV. The reader must report the format of
// each, and the three analyses must agree figure for figure.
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
  // The switch to EAN50 lies between the third and fourth samples: sample 2 is still on air,
  // sample 3 breathes the second gas.
  EXPECT_EQ(a[0].gases[1].name(), "EAN50");
  EXPECT_EQ(a[0].samples[3].gas.name(), "EAN50");
  EXPECT_EQ(a[0].samples[2].gas.name(), "air");
  EXPECT_DOUBLE_EQ(a[0].water_density, 1030);
  expect_same_numbers(a[0], b[0]);
  expect_same_numbers(a[0], c[0]);
  // Names follow each format and are left out of expect_same_numbers. The UDDF dive takes its id
  // "d1", and the logbook dive takes its number "7".
  EXPECT_EQ(a[0].name, "d1");
  EXPECT_EQ(b[0].name, "7");
  EXPECT_EQ(b[0].datetime, "2026-06-01 10:00:00");
}

// The loop's setpoint is carried per sample: 1.3 bar at sample 1 and 0.7 at sample 5, with 21/35
// as the gas. The two formats must agree on every figure.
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

// The file holds two dives. Only the second has a surface interval (90 min), and the first has
// none.
TEST(LogReaders, ARepetitivePairCarriesTheTissues) {
  const LogRead r = read_log_file(fixture("repetitive.uddf"));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.log.dives.size(), 2u);
  EXPECT_FALSE(r.log.dives[0].surface_interval);
  ASSERT_TRUE(r.log.dives[1].surface_interval);
  EXPECT_DOUBLE_EQ(*r.log.dives[1].surface_interval, 90);
  const auto pair = analysed(r);
  // The second dive is copied into a log of its own. With its interval reset it is analysed as a
  // first dive, with nothing carried over.
  replay::RecordedLog alone;
  alone.dives.push_back(r.log.dives[1]);
  alone.dives[0].surface_interval.reset();
  ProfileState env;
  program_start(env);
  const auto second_alone = replay::analyse_log(env, alone, {});
  // The second dive starts with the nitrogen of the first.
  EXPECT_GT(pair[1].surface_gf_percent, second_alone[0].surface_gf_percent + 1);
  // The compartment at index 15 must end the paired dive with more nitrogen than the same dive
  // analysed alone.
  EXPECT_GT(pair[1].end.PN2[15], second_alone[0].end.PN2[15]);
  ASSERT_TRUE(pair[1].surface_interval);
}

// Every error must be a single line that starts with the file name, the dive and the line. The
// dive is named by its UDDF id, its logbook number, or "dive 1" where neither is given (CSV, and
// XML that cannot be parsed).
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
      // Values no dive has: deeper than 1000 m, longer than a week (604,800 s),
      // before its start, a surface pressure of 1e30 Pa (1e25 bar), 5 g/l of water.
      {"depth beyond any dive", "l.csv", "time_s,depth_m\n0,0\n60,1e30\n", "l.csv: dive 1: line 3: the depth 1e+30 m is out of range (0 to 1000 m)"},
      {"time beyond a week", "m.csv", "time_s,depth_m\n0,0\n1e308,10\n", "m.csv: dive 1: line 3: the time is beyond a week"},
      {"time before the start", "n.csv", "time_s,depth_m\n-60,0\n0,10\n", "n.csv: dive 1: line 2: the time is negative"},
      {"surface pressure", "o.uddf",
       "<uddf><profiledata><repetitiongroup><dive id='p'>\n<informationbeforedive><surfacepressure>1e30</surfacepressure>"
       "</informationbeforedive>\n<samples><waypoint><divetime>0</divetime><depth>0</depth></waypoint></samples></dive>"
       "</repetitiongroup></profiledata></uddf>\n",
       "o.uddf: dive p: line 2: the surface pressure 1e+25 bar is out of range (0.5 to 1.2 bar)"},
      {"salinity", "q.xml", log_head + "<water salinity='5 g/l' />\n<sample time='0:10 min' depth='1.0 m' />\n" + log_tail,
       "q.xml: dive 4: line 5: the water density 5 kg/m3 is out of range (950 to 1100 kg/m3)"},
      // The bytes a terminal would act on, escaped in the line.
      {"form feed", "r.csv", "time_s,depth_m\n0,0\n60,1\f\n", "r.csv: dive 1: line 3: depth '1\\x0c' is not a number"},
      {"NUL", "s.csv", std::string("time_s,depth_m\n0,0\n60,") + '\0' + "\n", "s.csv: dive 1: line 3: depth '\\x00' is not a number"},
  };
  // read_log_text takes the text together with the name to report, so no file is written. A
  // matching prefix is enough, since the message may go on after the expected part.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LogRead r = read_log_text(c.text, c.name);
    EXPECT_EQ(r.error.rfind(c.want, 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    // A bad file yields no dives at all, not the ones read before the fault.
    EXPECT_TRUE(r.log.dives.empty());
  }
}

// The three bytes EF BB BF are the UTF-8 byte order mark. The header after them must still be
// recognised. The first sample is at 0 s, so no surface sample is added and there are exactly 3.
TEST(LogReaders, ACsvAfterAByteOrderMarkIsRead) {
  const LogRead r = read_log_text("\xEF\xBB\xBFtime_s,depth_m\n0,0\n60,10\n120,0\n", "bom.csv");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.log.dives.size(), 1u);
  ASSERT_EQ(r.log.dives[0].samples.size(), 3u);
  EXPECT_DOUBLE_EQ(r.log.dives[0].samples[1].depth_m, 10);
}

// For each limit, a file exactly at the limit must read without error, and one item more must be
// refused with the line where the excess item starts.
TEST(LogReaders, MoreThanAFileMayHoldIsRefused) {
  // One beyond each limit; the limit itself is read.
  auto csv = [](std::size_t samples, std::size_t gases) {
    std::string t = "time_s,depth_m,o2,he\n";
    for (std::size_t i = 0; i < samples; ++i) {
      // Gases of 21 % oxygen with 0, 0.1, 0.2 ... % helium, one per sample.
      const std::string he = i < gases ? std::to_string(static_cast<double>(i) / 1000) : "";
      t += std::to_string(i) + ",10" + (he.empty() ? "" : ",0.21," + he) + "\n";
    }
    return t;
  };
  auto logbook = [](std::size_t dives) {
    std::string t = "<divelog><dives>\n";
    for (std::size_t i = 0; i < dives; ++i) t += "<dive><sample time='0:00 min' depth='0 m'/><sample time='1:00 min' depth='5 m'/></dive>\n";
    return t + "</dives></divelog>\n";
  };
  auto uddf = [](std::size_t mixes) {
    std::string t = "<uddf><gasdefinitions>\n";
    for (std::size_t i = 0; i < mixes; ++i) t += "<mix id='m" + std::to_string(i) + "'><o2>0.21</o2></mix>\n";
    return t + "</gasdefinitions><profiledata><repetitiongroup><dive><samples><waypoint><divetime>0</divetime><depth>0</depth>"
               "</waypoint></samples></dive></repetitiongroup></profiledata></uddf>\n";
  };
  struct {
    const char* what;
    std::string at_limit, beyond, want;
  } cases[] = {
      {"samples", csv(kMaxDiveSamples, 0), csv(kMaxDiveSamples + 1, 0), "t: dive 1: line 200002: more than 200000 samples in the dive"},
      {"gases", csv(kMaxDiveGases, kMaxDiveGases), csv(kMaxDiveGases + 1, kMaxDiveGases + 1),
       "t: dive 1: line 102: more than 100 gases in the dive"},
      {"dives", logbook(kMaxLogDives), logbook(kMaxLogDives + 1), "t: line 10002: more than 10000 dives in the file"},
      {"mixes", uddf(kMaxDiveGases), uddf(kMaxDiveGases + 1), "t: line 102: more than 100 mixes defined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_log_text(c.at_limit, "t").error, "");
    const LogRead r = read_log_text(c.beyond, "t");
    EXPECT_EQ(r.error, c.want);
    EXPECT_TRUE(r.log.dives.empty());
  }
}

// Both inputs are built in memory and read with read_log_text, so only the parsing is timed.
TEST(LogReaders, ReadingTakesTimeInProportionToTheFile) {
  // 40,000 waypoints of one UDDF dive and a logbook of 4,000 dives: each
  // line found anew from the start of the file made these take seconds
  // (the time grew with the square of the file); read in one pass they take
  // milliseconds. Processor time, in optimised builds.
  std::string uddf = "<uddf><profiledata><repetitiongroup><dive id='long'><samples>\n";
  for (int t = 0; t < 40000; ++t) uddf += "<waypoint><divetime>" + std::to_string(t) + "</divetime><depth>10</depth></waypoint>\n";
  uddf += "</samples></dive></repetitiongroup></profiledata></uddf>\n";
  std::string logbook = "<divelog><dives>\n";
  for (int n = 0; n < 4000; ++n)
    logbook += "<dive number='" + std::to_string(n + 1) +
               "'>\n<cylinder o2='21.0%' />\n<sample time='0:00 min' depth='0.0 m' />\n<sample time='1:00 min' depth='10.0 m' />\n"
               "<sample time='9:00 min' depth='10.0 m' />\n<sample time='10:00 min' depth='0.0 m' />\n</dive>\n";
  logbook += "</dives></divelog>\n";
  // This measures the CPU time of this thread in milliseconds, so time spent waiting or in other
  // processes does not count toward the limit.
  auto cpu_ms = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  // The UDDF text must give 1 dive and the logbook 4000.
  for (const auto& [text, dives] : {std::pair{&uddf, 1u}, std::pair{&logbook, 4000u}}) {
    const double c0 = cpu_ms();
    const LogRead r = read_log_text(*text, "big");
    const double ms = cpu_ms() - c0;
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.log.dives.size(), dives);
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    (void)ms;
#else
    // The one-second bound is checked only in optimised builds without AddressSanitizer. In other
    // builds the time is taken but not judged.
    EXPECT_LT(ms, 1000.0) << dives << " dive(s)";
#endif
  }
}

// The stop is cleared before each read, so the unstopped read is valid. It is cleared again after
// the throw, so no stop stays posted for the next format or the tests that follow.
TEST(LogReaders, AStopRequestEndsTheReading) {
  // The readers pass the stop point: with a stop posted each format ends at
  // once (StopRequested), without one it is read.
  for (const char* name : {"multigas.uddf", "multigas.xml", "multigas.csv"}) {
    SCOPED_TRACE(name);
    clear_stop();
    EXPECT_EQ(read_log_file(fixture(name)).error, "");
    post_stop();
    EXPECT_THROW((void)read_log_file(fixture(name)), StopRequested);
    clear_stop();
  }
}

// This runs in a child process. If opening the FIFO blocks for want of a writer, alarm(10) kills
// the child, and the test fails instead of hanging. Exit code 0 comes only from the exact message.
TEST(LogReadersDeathTest, APipeIsRefusedNotWaitedOn) {
  // A pipe without a writer: the reading says what it is at once (the alarm
  // ends a reader that waits).
  test::TempHome home;
  const std::string fifo = (home.path() / "dive.csv").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        alarm(10);
        const LogRead r = read_log_file(fifo);
        std::exit(r.error == fifo + ": is not a regular file (a device or a pipe is not read)" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The change to cylinder 1 (50 % oxygen) at 90 s falls between samples at 60 s (20 m) and 120 s
// (10 m). Its depth comes from the straight line: 20 + (10 - 20) x 30 / 60 = 15 m.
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
  // The sample at 60 s is still on cylinder 0. The added sample at 90 s carries the change.
  EXPECT_EQ(s[1].gas, 0);
  EXPECT_EQ(s[2].gas, 1);
  EXPECT_EQ(r.log.dives[0].gases[1].name(), "EAN50");
}

// The changes are listed out of time order in the file (1:40 before 1:20), yet the samples come
// out sorted by time. The depth at 80 s is 20 - 10 x 20 / 60 = 16.67 m, and at 100 s it is 20 - 10
// x 40 / 60 = 13.33 m.
TEST(LogReaders, GasChangesBetweenAtAndOnTheSameMomentAsSamples) {
  // Two changes between the samples at 60 s (20 m) and 120 s (10 m) each get
  // a sample on the straight line: 80 s at 16.67 m, 100 s at 13.33 m; a
  // change at 120 s is made at that sample; of two changes at 150 s the
  // later one in the file holds, on one sample of its own (10 m).
  const std::string text =
      "<divelog><dives><dive number='1'>\n<cylinder o2='21.0%' />\n<cylinder o2='50.0%' />\n<cylinder o2='100.0%' />\n"
      "<event time='1:40 min' name='gaschange' cylinder='2' />\n<event time='1:20 min' name='gaschange' cylinder='1' />\n"
      "<event time='2:00 min' name='gaschange' cylinder='0' />\n<event time='2:30 min' name='gaschange' cylinder='1' />\n"
      "<event time='2:30 min' name='gaschange' cylinder='2' />\n"
      "<sample time='1:00 min' depth='20.0 m' />\n<sample time='2:00 min' depth='10.0 m' />\n<sample time='3:00 min' depth='10.0 m' />\n"
      "</dive></dives></divelog>\n";
  const LogRead r = read_log_text(text, "changes.xml");
  ASSERT_EQ(r.error, "");
  const auto& s = r.log.dives[0].samples;
  const struct {
    double t, depth;
    int gas;
  } want[] = {{0, 0, 0}, {60, 20, 0}, {80, 20 - 10.0 / 3, 1}, {100, 20 - 20.0 / 3, 2}, {120, 10, 0}, {150, 10, 2}, {180, 10, 2}};
  ASSERT_EQ(s.size(), std::size(want));
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(s[i].time_s, want[i].t);
    EXPECT_NEAR(s[i].depth_m, want[i].depth, 1e-12);
    EXPECT_EQ(s[i].gas, want[i].gas);
  }
}

// UDDF gives setpo2 in pascals: 120000 Pa is read as 1.2 bar. The switch to opencircuit sets the
// setpoint to 0 and moves to mix 'b', index 1.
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
  // This dive has no id, so it is named by its place in the file.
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
  // The changes at 20:00 and 25:00 coincide with samples, and the first sample is at 0 s, so no
  // sample is added and there are 4.
  ASSERT_EQ(d.samples.size(), 4u);
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[0].gas)].name(), "18/45");
  // The older value 50 decodes as 50 % oxygen with no helium, which gives EAN50.
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[1].gas)].name(), "EAN50");
  // 2949141 = 21 + 65536 x 45: a 21/45 no cylinder holds is added to the gases.
  EXPECT_EQ(d.gases[static_cast<std::size_t>(d.samples[2].gas)].name(), "21/45");
}

}  // namespace
}  // namespace kelp
