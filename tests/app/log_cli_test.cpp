// `kelp log`: a `kelp plan` written out as 1-second samples replays to the
// plan's ceilings and never lies above them; the JSON holds the summary the
// issue names; bad options and files are one line and exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/log_cli.hpp"
#include "app/plan_cli.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

using nlohmann::json;

// Fixtures are read from the source tree named by the compile-time KELP_SOURCE_DIR, so the tests
// do not depend on the working directory.
std::string fixture(const std::string& name) { return std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/" + name; }

struct LogRun {
  int status;
  std::string out, err;
};

// Runs the log command in-process with string streams as its standard output and error, so a test
// checks both as plain strings together with the returned status.
LogRun log_run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run_log_command(args, out, err);
  return {status, out.str(), err.str()};
}

// O2 and He fractions of a gas as the plan names it: air, O2, EANxx, O2/He.
std::pair<double, double> fractions(const std::string& name) {
  // Examples: "EAN50" gives {0.50, 0}; "18/45" finds the slash at 2 and gives {0.18, 0.45}.
  if (name == "air") return {0.21, 0};
  if (name == "O2") return {1, 0};
  if (name.rfind("EAN", 0) == 0) return {std::stod(name.substr(3)) / 100, 0};
  const std::size_t slash = name.find('/');
  return {std::stod(name.substr(0, slash)) / 100, std::stod(name.substr(slash + 1)) / 100};
}

TEST(LogCommand, APlanReplaysToItsCeilings) {
  // The three plans cover one level with a nitrox deco gas, trimix with two deco gases, and a
  // two-level air dive with no deco gas.
  const std::vector<std::vector<std::string>> plans = {
      {"--level", "40:25", "--deco", "EAN50"},
      {"--level", "50:20", "--gas", "18/45", "--deco", "50", "--deco", "O2"},
      {"--level", "30:40", "--level", "18:55"},
  };
  for (const auto& args : plans) {
    SCOPED_TRACE(args[1]);
    std::vector<std::string> plan_args = args;
    // The water and air the log is replayed in below.
    plan_args.insert(plan_args.end(), {"--format", "json", "--water", "fresh", "--air-pressure", "1.013"});
    std::ostringstream pout, perr;
    // ASSERT leaves the whole test body, so a plan that fails ends the test, not just this
    // iteration.
    ASSERT_EQ(run_plan_command(plan_args, pout, perr), 0) << perr.str();
    const json plan = json::parse(pout.str());
    const json& segs = plan["dives"][0]["segments"];

    // The plan's depth is a straight line between segment ends; the gas of a
    // segment is breathed through it (a switch: from its time on).
    struct Point {
      double t, depth;
      std::string gas;
    };
    // A point at time 0 on the surface, carrying the first segment's gas, so the descent to the
    // first segment's end is breathed on it.
    std::vector<Point> points{{0, 0, segs[0]["gas"]}};
    // Segment runtimes are in minutes; points are kept in seconds to match the one-second samples
    // written below.
    for (const json& s : segs) points.push_back({s["runtime_min"].get<double>() * 60, s["depth_m"], s["gas"]});
    auto depth_at = [&](double t) {
      for (std::size_t i = 1; i < points.size(); ++i)
        if (t <= points[i].t) {
          const Point &a = points[i - 1], &b = points[i];
          // Linear interpolation: with a = (0 s, 0 m) and b = (120 s, 40 m), t = 60 gives 20 m; a
          // zero-length step (b.t equal to a.t) returns b's depth instead of dividing by zero.
          return b.t > a.t ? a.depth + (b.depth - a.depth) * (t - a.t) / (b.t - a.t) : b.depth;
        }
      return points.back().depth;
    };
    auto gas_from = [&](double t) {  // breathed over [t, t + 1 s)
      for (std::size_t i = 1; i < points.size(); ++i)
        if (t < points[i].t) return points[i].gas;
      return points.back().gas;
    };
    test::TempHome home;
    const auto csv = home.path() / "plan.csv";
    {
      std::ofstream f(csv);
      f << "time_s,depth_m,o2,he\n";
      // Rounded up so the last written sample is at or after the plan's final runtime.
      const int end = static_cast<int>(std::ceil(points.back().t));
      for (int t = 0; t <= end; ++t) {
        const auto [o2, he] = fractions(gas_from(t));
        f << t << "," << depth_at(t) << "," << o2 << "," << he << "\n";
      }
    }
    // Replayed in the same fresh water and 1.013 bar air pressure the plan was computed for, so
    // the two sets of ceilings are comparable.
    const LogRun r = log_run({csv.string(), "--water", "fresh", "--air-pressure", "1.013", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json dive = json::parse(r.out)["dives"][0];
    EXPECT_TRUE(dive["summary"]["ceiling_violations"].empty()) << dive["summary"]["ceiling_violations"].dump();
    const json& samples = dive["samples"];
    int compared = 0;
    for (const json& s : segs) {
      // Only rows other than gas switches are compared against the replayed ceilings.
      if (s["kind"] == "switch") continue;
      const double t = s["runtime_min"].get<double>() * 60;
      // The sample on each side of the segment's end.
      for (const double at : {std::floor(t), std::ceil(t)}) {
        // The index is taken as seconds, since the CSV above holds exactly one row per second
        // starting at 0.
        const auto i = static_cast<std::size_t>(at);
        if (i >= samples.size()) continue;
        // A tenth of a metre of slack between the plan's ceiling and the replayed sample next to
        // the segment end.
        EXPECT_NEAR(samples[i]["ceiling_m"].get<double>(), s["ceiling_m"].get<double>(), 0.1) << "at " << at << " s";
        ++compared;
      }
    }
    // At least five comparisons must have run, so an empty or fully skipped segment list cannot
    // pass.
    EXPECT_GT(compared, 4);
  }
}

TEST(LogCommand, JsonHoldsTheSummaryAndTheSamples) {
  // The fixture is read with gradient factors 30/85 and must still produce a summary with ceiling
  // violations.
  const LogRun r = log_run({fixture("broken_ceiling.csv"), "--format", "json", "--gf", "30/85"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  const json& s = j["dives"][0]["summary"];
  for (const char* k : {"max_depth_m", "duration_min", "max_gf99_percent", "max_gf99_at_min", "surface_gf_percent", "cns_percent", "otu",
                        "ceiling_violations", "time_to_fly_min", "desaturation_min", "risk"})
    EXPECT_TRUE(s.contains(k)) << k;
  EXPECT_DOUBLE_EQ(s["max_depth_m"].get<double>(), 40);
  EXPECT_DOUBLE_EQ(s["duration_min"].get<double>(), 32);
  ASSERT_FALSE(s["ceiling_violations"].empty());
  for (const char* k : {"start_min", "end_min", "max_excess_m"}) EXPECT_TRUE(s["ceiling_violations"][0].contains(k)) << k;
  const json& samples = j["dives"][0]["samples"];
  // The fixture's four rows come back as four samples, each carrying the keys checked below.
  ASSERT_EQ(samples.size(), 4u);
  for (const char* k : {"time_min", "depth_m", "gas", "ceiling_m", "gf99_percent"}) EXPECT_TRUE(samples[0].contains(k)) << k;
  EXPECT_EQ(samples[1]["gas"], "air");
}

TEST(LogCommand, TableAndDiveSelection) {
  // Selecting dive 2 prints only that dive together with its surface interval; the first dive's
  // name must not appear.
  const LogRun r = log_run({fixture("repetitive.uddf"), "--dive", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" dive second"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("after a surface interval of    90 min"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" dive first"), std::string::npos);
  const LogRun csv = log_run({fixture("multigas.csv"), "--format", "csv"});
  ASSERT_EQ(csv.status, 0);
  // Only the CSV header line is checked here.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "dive,time_min,depth_m,gas,ceiling_m,gf99_percent");
}

TEST(LogCommand, BadOptionsAndFilesAreOneLineAndStatus2) {
  test::TempHome home;
  const auto bad = home.path() / "bad.csv";
  std::ofstream(bad) << "time_s,depth_m\n0,0\n60,10\n30,12\n";
  struct {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{bad.string()}, bad.string() + ": dive 1: line 4: the time goes backwards"},
      {{(home.path() / "none.uddf").string()}, (home.path() / "none.uddf").string() + ": cannot be opened"},
      {{fixture("multigas.csv"), "--water", "brackish"}, "kelp log: --water: 'brackish' is not salt, fresh, en13319 or a density from 950 to 1100 kg/m3"},
      {{fixture("multigas.csv"), "--gf", "80/30"}, "kelp log: --gf: '80/30' is not LO/HI with 0 < LO <= HI <= 100"},
      {{fixture("multigas.csv"), "--dive", "3"}, "kelp log: --dive: a dive number from 1 to 1"},
      {{home.path().string()}, home.path().string() + ": is a directory, not a file of recorded dives"},
      {{fixture("multigas.csv"), "--format", "xml"}, "kelp log: "},
      {{}, "kelp log: "},
  };
  for (const auto& c : cases) {
    const LogRun r = log_run(c.args);
    EXPECT_EQ(r.status, 2);
    // Each message is checked only as a prefix; for the xml format and for no arguments, only the
    // "kelp log: " part is fixed.
    EXPECT_EQ(r.err.rfind(c.want, 0), 0u) << r.err;
    // Exactly one newline: every refusal is a single line, and nothing is written to standard
    // output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(LogCommand, NumbersAreReadAsKelpPlanReadsThem) {
  // Plain decimals within the ranges kelp plan takes; a dive number from 1
  // to the dives of the file (repetitive.uddf holds two).
  const std::string two = fixture("repetitive.uddf");
  struct {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{two, "--air-pressure", "nan"}, "kelp log: --air-pressure: 'nan' is not a pressure from 0.5 to 1.2 bar"},
      {{two, "--air-pressure", "inf"}, "kelp log: --air-pressure: 'inf' is not a pressure from 0.5 to 1.2 bar"},
      {{two, "--air-pressure", "1e0"}, "kelp log: --air-pressure: '1e0' is not a pressure from 0.5 to 1.2 bar"},
      {{two, "--air-pressure", "1.3"}, "kelp log: --air-pressure: '1.3' is not a pressure from 0.5 to 1.2 bar"},
      {{two, "--water", "1e3"}, "kelp log: --water: '1e3' is not salt, fresh, en13319 or a density from 950 to 1100 kg/m3"},
      {{two, "--gf", "0x1e/0x50"}, "kelp log: --gf: '0x1e/0x50' is not LO/HI with 0 < LO <= HI <= 100"},
  };
  for (const auto& c : cases) {
    const LogRun r = log_run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.want + "\n");
    EXPECT_EQ(r.out, "");
  }
  // Words, zero, negatives, infinities, fractions, hex, exponents and 3 (past the file's two
  // dives) all get the same range message, here given in the --dive= form.
  for (const std::string dive : {"x", "0", "-1", "inf", "1.5", "0x1", "3", "1e0"}) {
    SCOPED_TRACE(dive);
    const LogRun r = log_run({two, "--dive=" + dive});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kelp log: --dive: a dive number from 1 to 2\n");
    EXPECT_EQ(r.out, "");
  }
  // Within them: 1.2 bar, the second dive.
  const LogRun ok = log_run({two, "--air-pressure", "1.2", "--dive", "2", "--format", "json"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  const json d = json::parse(ok.out)["dives"];
  // Selecting a dive leaves only that dive in the JSON dives array.
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["name"], "second");
  // The accepted air pressure is echoed back in the dive's summary.
  EXPECT_EQ(d[0]["summary"]["air_pressure_bar"], 1.2);
}

}  // namespace
}  // namespace kelp
