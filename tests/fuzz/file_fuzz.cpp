/*
 * Builds and judges fuzz cases for the two file-reading commands, plan input and log. A case
 * starts from a seed file, either plan JSON made by running the plan command with fixed options or
 * a recorded dive written here as text. The seed is damaged byte-wise or by a format-aware
 * mutator, and random command-line options are drawn beside it. run_file_case writes the file into
 * a scratch directory, runs the command in-process and judges the exit status, the error line, the
 * JSON nulls, and the NaN, infinity or *** in text. For an exception, blame names what changed
 * against the seed, and minimise_file_case shrinks a failing case under a budget of tries.
 */
#include "fuzz/file_fuzz.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/log_cli.hpp"
#include "app/plan_cli.hpp"
#include "fuzz/rng.hpp"

namespace kelp::fuzz {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The seed files.

// The plans whose JSON files the input mode damages: one of each kind a
// diver writes, with most options given somewhere.
const std::vector<std::pair<std::string, std::vector<std::string>>>& plan_table() {
  // Built once on first use. Each entry pairs a seed file name with the plan options that produce
  // it; make_plan_seeds throws if any entry is refused.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> t = {
      {"air.json", {"--level", "30:25"}},
      {"trimix-deco.json", {"--level", "60:20", "--gas", "18/45", "--deco", "50@21", "--deco", "100@6"}},
      {"multi-level.json", {"--level", "40:15", "--level", "25:30", "--level", "12:45", "--gas", "32"}},
      {"level-gases.json", {"--level", "40:20:21/35", "--level", "20:40:50", "--gf", "40/85"}},
      {"repetitive.json", {"--level", "30:25", "--surface", "60", "--level", "25:20", "--surface", "90", "--level", "18:40"}},
      {"vpmb.json", {"--model", "vpmb", "--level", "50:20", "--gas", "21/35", "--deco", "50@21", "--conservatism", "2"}},
      {"vpmb-radii.json", {"--model", "vpmb", "--level", "40:25", "--vpm-radii", "0.6/0.5", "--deco", "100@6"}},
      {"rebreather.json",
       {"--diluent", "10/50", "--bailout", "21/35", "--bailout", "50@21", "--level", "60:30", "--setpoint", "0.7/1.3@10",
        "--deco-setpoint", "1.6@6", "--bailout-gf", "40/80", "--bailout-sac", "30", "--bailout-thirds"}},
      {"rebreather-plain.json", {"--diluent", "21/35", "--setpoint", "1.3", "--level", "30:40", "--bailout", "21/35"}},
      {"imperial.json", {"--units", "imperial", "--level", "100:25", "--gas", "32", "--cylinder", "32=80@3000"}},
      {"every-option.json",
       {"--level", "45:20", "--gas", "21/35", "--travel", "32@30", "--deco", "50@21", "--cylinder", "21/35=24@232",
        "--cylinder", "50=11@200", "--gf", "30/85", "--water", "fresh", "--air-pressure", "0.9", "--last-stop", "6",
        "--ascent-shallow", "3", "--sac", "20", "--deco-sac", "15", "--tissues", "start-up", "--descent", "15",
        "--ascent", "10", "--stop-step", "3"}},
  };
  return t;
}

// Runs the plan command in-process with each option list plus --format json and keeps its standard
// output as the seed text. A nonzero status throws with the command's error stream, so the fuzzer
// stops at once instead of mutating an error message.
std::vector<SeedFile> make_plan_seeds() {
  std::vector<SeedFile> seeds;
  for (const auto& [name, options] : plan_table()) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--format", "json"});
    std::ostringstream out, err;
    if (run_plan_command(args, out, err) != 0)
      throw std::runtime_error("the seed plan " + name + " is refused: " + err.str());
    seeds.push_back({name, out.str()});
  }
  return seeds;
}

// Recorded dives written for the fuzzer from the formats docs/logs.md
// describes: two repetitive UDDF dives with a switch to a deco gas, a UDDF
// rebreather dive with a bailout, logbook XML with a trip, an older dive
// without a dive computer and a rebreather dive, and two CSV files.
const std::vector<SeedFile>& log_seeds() {
  // Kept as written. generate_file_case picks the mutator by the name's suffix (.json, .csv,
  // anything else XML), so each name's extension has to match the text's format.
  static const std::vector<SeedFile> seeds = {
      {"two-dives.uddf", R"(<?xml version="1.0" encoding="UTF-8"?>
<uddf version="3.2.1">
  <gasdefinitions>
    <mix id="bottom"><name>air</name><o2>0.21</o2><he>0.0</he></mix>
    <mix id="deco"><name>EAN50</name><o2>0.50</o2><he>0.0</he></mix>
  </gasdefinitions>
  <profiledata>
    <repetitiongroup id="day1">
      <dive id="morning">
        <informationbeforedive>
          <datetime>2026-06-01T09:30:00</datetime>
          <surfaceintervalbeforedive><infinity/></surfaceintervalbeforedive>
          <surfacepressure>101300</surfacepressure>
        </informationbeforedive>
        <samples>
          <waypoint><divetime>0</divetime><depth>0</depth><switchmix ref="bottom"/></waypoint>
          <waypoint><divetime>60</divetime><depth>12.5</depth></waypoint>
          <waypoint><divetime>120</divetime><depth>24.0</depth></waypoint>
          <waypoint><divetime>1200</divetime><depth>24.0</depth></waypoint>
          <waypoint><divetime>1320</divetime><depth>9.0</depth><switchmix ref="deco"/></waypoint>
          <waypoint><divetime>1500</divetime><depth>6.0</depth></waypoint>
          <waypoint><divetime>1800</divetime><depth>3.0</depth></waypoint>
          <waypoint><divetime>1860</divetime><depth>0</depth></waypoint>
        </samples>
      </dive>
      <dive id="afternoon">
        <informationbeforedive>
          <surfaceintervalbeforedive><passedtime>7200</passedtime></surfaceintervalbeforedive>
        </informationbeforedive>
        <samples>
          <waypoint><divetime>0</divetime><depth>0</depth></waypoint>
          <waypoint><divetime>90</divetime><depth>18.0</depth></waypoint>
          <waypoint><divetime>1500</divetime><depth>15.0</depth></waypoint>
          <waypoint><divetime>1680</divetime><depth>5.0</depth></waypoint>
          <waypoint><divetime>1860</divetime><depth>5.0</depth></waypoint>
          <waypoint><divetime>1920</divetime><depth>0</depth></waypoint>
        </samples>
      </dive>
    </repetitiongroup>
  </profiledata>
</uddf>
)"},
      {"loop.uddf", R"(<?xml version="1.0" encoding="UTF-8"?>
<uddf version="3.2.1">
  <gasdefinitions>
    <mix id="dil"><o2>0.18</o2><he>0.45</he></mix>
    <mix id="bail"><o2>0.50</o2></mix>
  </gasdefinitions>
  <profiledata>
    <repetitiongroup id="g">
      <dive id="loop">
        <samples>
          <waypoint><divetime>0</divetime><depth>0</depth><switchmix ref="dil"/><divemode type="closedcircuit"/><setpo2>70000</setpo2></waypoint>
          <waypoint><divetime>120</divetime><depth>20</depth><setpo2>130000</setpo2></waypoint>
          <waypoint><divetime>240</divetime><depth>45</depth></waypoint>
          <waypoint><divetime>1500</divetime><depth>45</depth></waypoint>
          <waypoint><divetime>1800</divetime><depth>21</depth><divemode type="opencircuit"/><switchmix ref="bail"/></waypoint>
          <waypoint><divetime>2400</divetime><depth>6</depth></waypoint>
          <waypoint><divetime>3000</divetime><depth>0</depth></waypoint>
        </samples>
      </dive>
    </repetitiongroup>
  </profiledata>
</uddf>
)"},
      {"logbook.xml", R"(<divelog program='handmade' version='3'>
<dives>
<trip date='2026-06-01' location='quarry'>
<dive number='7' date='2026-06-01' time='10:00:00' duration='41:00 min'>
  <cylinder size='12.0 l' workpressure='232.0 bar' o2='32.0%' />
  <cylinder size='7.0 l' workpressure='200.0 bar' o2='80.0%' />
  <divecomputer model='hand'>
    <surface pressure='0.98 bar' />
    <water salinity='1000 g/l' />
    <event time='33:00 min' type='25' name='gaschange' cylinder='1' />
    <sample time='0:00 min' depth='0.0 m' />
    <sample time='1:30 min' depth='15.2 m' />
    <sample time='3:00 min' depth='30.4 m' />
    <sample time='25:00 min' depth='29.0 m' />
    <sample time='30:00 min' depth='12.0 m' />
    <sample time='36:00 min' depth='6.0 m' />
    <sample time='40:00 min' depth='3.0 m' />
    <sample time='41:00 min' depth='0.0 m' />
  </divecomputer>
</dive>
</trip>
<dive number='8' date='2026-06-01' time='13:30:00'>
  <cylinder o2='32.0%' />
  <sample time='0:00 min' depth='0.0 m' />
  <sample time='2:00 min' depth='20.0 m' />
  <sample time='30:00 min' />
  <sample time='35:00 min' depth='5.0 m' />
  <sample time='38:00 min' depth='0.0 m' />
</dive>
</dives>
</divelog>
)"},
      // The change at 30 minutes names its gas by value: 21 % O2 + 35 % He x 65536 = 2293781.
      {"loop.xml", R"(<divelog program='handmade' version='3'>
<dives>
<dive number='1' date='2026-06-02' time='09:00:00'>
  <cylinder size='3.0 l' o2='21.0%' he='35.0%' use='diluent' />
  <cylinder size='3.0 l' o2='100.0%' use='oxygen' />
  <cylinder size='11.0 l' o2='21.0%' he='35.0%' />
  <divecomputer model='hand' dctype='CCR'>
    <event time='30:00 min' type='25' name='gaschange' value='2293781' />
    <sample time='0:00 min' depth='0.0 m' po2='0.7 bar' />
    <sample time='2:00 min' depth='20.0 m' setpoint='1.3 bar' />
    <sample time='4:00 min' depth='50.0 m' />
    <sample time='28:00 min' depth='50.0 m' />
    <sample time='34:00 min' depth='21.0 m' />
    <sample time='50:00 min' depth='6.0 m' />
    <sample time='60:00 min' depth='0.0 m' />
  </divecomputer>
</dive>
</dives>
</divelog>
)"},
      {"square.csv", "time_s,depth_m,o2,he\n# a square dive\n0,0\n60,10.5\n120,21\n\n1500,21\n1620,9,0.5,0\n1800,6\n2100,3\n2160,0\n"},
      {"plain.csv", "0,0\n30,5\n600,5\n660,0\n"},
  };
  return seeds;
}

// ---------------------------------------------------------------------------
// The options beside the file.

std::vector<std::string> plan_options(Rng& r) {
  std::vector<std::string> o;
  // f runs from 0 to 99. Below 35 it asks for JSON, 35 to 54 for CSV, and 55 to 57 for the joined
  // --format= spelling with json or xml; the rest keep the default table.
  const std::size_t f = r.below(100);
  if (f < 35) o.insert(o.end(), {"--format", "json"});
  else if (f < 55) o.insert(o.end(), {"--format", "csv"});
  else if (f < 58) o.emplace_back(r.chance(50) ? "--format=json" : "--format=xml");
  if (r.chance(15)) o.insert(o.end(), {"--units", r.pick(std::vector<std::string>{"imperial", "metric", "furlongs"})});
  if (r.chance(12)) {
    o.emplace_back("--contingency");
    // --deeper and --longer appear only together with --contingency, each in 30 % of those cases,
    // with values from zero and negative to NaN and 1e308.
    static const std::vector<std::string> v = {"3", "0", "10", "-1", "nan", "1e308", "200"};
    if (r.chance(30)) o.insert(o.end(), {"--deeper", r.pick(v)});
    if (r.chance(30)) o.insert(o.end(), {"--longer", r.pick(v)});
  }
  // Values starting with @/ stand for the scratch directory: file_case_args puts the directory in
  // place of the @, so image files land in the box that run_file_case removes.
  if (r.chance(3)) o.insert(o.end(), {"--png", "@/profile.png"});
  if (r.chance(2)) o.insert(o.end(), {"--slate", r.chance(50) ? "@/slate.pdf" : "@/slate.png"});
  return o;
}

std::vector<std::string> log_options(Rng& r, bool tame) {
  std::vector<std::string> o;
  // Below 30 the case gets JSON, 30 to 54 CSV, and the rest the default table; no joined --format=
  // spelling is drawn here.
  const std::size_t f = r.below(100);
  if (f < 30) o.insert(o.end(), {"--format", "json"});
  else if (f < 55) o.insert(o.end(), {"--format", "csv"});
  if (r.chance(15)) o.insert(o.end(), {"--dive", r.pick(std::vector<std::string>{"1", "2", "3", "0", "-1", "99", "x", "1.5"})});
  if (r.chance(10)) o.insert(o.end(), {"--gf", r.pick(std::vector<std::string>{"30/85", "100/100", "0/0", "50/40", "-5/50", "1/1"})});
  if (r.chance(8)) o.insert(o.end(), {"--water", r.pick(std::vector<std::string>{"salt", "fresh", "en13319", "1000", "949", "x"})});
  if (r.chance(8)) {
    static const std::vector<std::string> wild = {"1.0", "0.5", "1.2", "nan", "inf", "1e308", "-1"};
    static const std::vector<std::string> mild = {"1.0", "0.5", "1.2", "0.49", "-1", "x"};
    // With tame set, the values are picked from a list without NaN, infinity and 1e308, but 0.49,
    // -1 and x are kept.
    o.insert(o.end(), {"--air-pressure", r.pick(tame ? mild : wild)});
  }
  if (r.chance(3)) o.insert(o.end(), {"--png", "@/dive.png"});
  return o;
}

// Reads the format back as the command gets it, the first match winning. That is the value after
// --format, or the text after --format= (9 characters), so {"--format=xml"} gives "xml". A
// --format with no value after it is passed over, and with neither form the result is "table".
std::string format_of(const FuzzCase& c) {
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    if (c.lines[i] == "--format" && i + 1 < c.lines.size()) return c.lines[i + 1];
    if (c.lines[i].rfind("--format=", 0) == 0) return c.lines[i].substr(9);
  }
  return "table";
}

bool has(const FuzzCase& c, const std::string& option) {
  return std::find(c.lines.begin(), c.lines.end(), option) != c.lines.end();
}

// Each byte goes through unsigned char before tolower, so bytes above 0x7f don't reach it as
// negative values.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// ---------------------------------------------------------------------------
// The checks.

// Keys the writers leave null on purpose: an option not given, a diver off
// the loop, no gas of its own on a level, a rested diver, no risk estimate.
bool null_allowed(Mode mode, const std::string& key) {
  // Matched on the key name alone, so a listed key may be null at any depth. Every mode other than
  // PlanInput uses the log set.
  static const std::set<std::string> plan = {"ascent_shallow_m_min", "rebreather",  "setpoint_deco",
                                             "bailout_gf_low_percent", "bailout_gf_high_percent",
                                             "bailout_sac_l_min",    "setpoint",    "lost_gas", "gas"};
  static const std::set<std::string> log = {"surface_interval_min", "risk", "box_profile"};
  return (mode == Mode::PlanInput ? plan : log).count(key) != 0;
}

// The first null where a number belongs, as a path with the array indices
// left out ("dives[].segments[].po2").
std::optional<std::string> null_number(Mode mode, const nlohmann::json& j, const std::string& path) {
  // Depth-first in the library's key order. A null array element is always reported, because the
  // allow-list holds only keys. E.g. {"dives":[{"po2":null}]} gives "dives[].po2".
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.value().is_null() && !null_allowed(mode, it.key())) return path + (path.empty() ? "" : ".") + it.key();
      if (auto bad = null_number(mode, it.value(), path + (path.empty() ? "" : ".") + it.key())) return bad;
    }
  } else if (j.is_array()) {
    for (const nlohmann::json& e : j) {
      if (e.is_null()) return path + "[]";
      if (auto bad = null_number(mode, e, path + "[]")) return bad;
    }
  }
  return std::nullopt;
}

// Dive names and dates a recorded dive's file holds that themselves read as
// NaN, infinity or asterisks: shown as they are written, they are not
// numbers the program printed.
std::vector<std::string> odd_names_in(const std::string& file) {
  std::vector<std::string> out;
  static const char* const keys[] = {"id=\"", "number='", "number=\"", "date='", "date=\"", "time='", "time=\"", "<datetime>"};
  for (const char* key : keys) {
    const std::string k = key;
    // A <datetime> value ends at the next '<'; a quoted value ends at the same kind of quote that
    // opened it. E.g. date='Inf' gives "Inf", which is taken since matching of nan and inf ignores
    // case.
    const char close = k.back() == '>' ? '<' : k.back();
    for (std::size_t at = file.find(k); at != std::string::npos; at = file.find(k, at + 1)) {
      const std::size_t from = at + k.size(), to = file.find(close, from);
      // With no closing delimiter after this opener there is none after any later one either, so
      // the scan of this key ends.
      if (to == std::string::npos) break;
      const std::string v = file.substr(from, to - from);
      const std::string low = lower(v);
      if (!v.empty() && (low.find("nan") != std::string::npos || low.find("inf") != std::string::npos || v.find('*') != std::string::npos))
        out.push_back(v);
    }
  }
  return out;
}

// The leading part of an error line, before the first quoted value it
// repeats, digits left out: the same for the same refusal.
std::string error_signature(const std::string& line) {
  // The line is cut at its first single or double quote, so a value quoted from the file can't
  // split one refusal into many signatures; line_signature then leaves the digits out. With no
  // quote, npos makes substr keep the whole line.
  std::size_t q = line.find_first_of("'\"");
  return line_signature(line.substr(0, q));
}

// The line reaching here has already lost its newline, so any byte below 0x20, or DEL, counts.
bool has_control_byte(const std::string& s) {
  for (unsigned char ch : s)
    if (ch < 0x20 || ch == 0x7f) return true;
  return false;
}

// Texts of the library underneath that mean an error was passed on instead
// of named.
bool internal_text(const std::string& line) {
  // Plain substring tests, so a line that mentions any of these anywhere, even inside a quoted
  // value, is judged internal.
  static const char* const marks[] = {"exception", "std::", "what()", "stod", "stoi", "basic_string", "terminate",
                                      "type_error", "out_of_range", "parse_error", "CLI::"};
  for (const char* m : marks)
    if (line.find(m) != std::string::npos) return true;
  return false;
}

// A refusal must be exactly one newline-ended line that starts with "kelp plan: " or "kelp log: ".
// A log refusal may instead start with the file's name and ": ". The first check that fails sets
// the verdict.
Verdict error_line_verdict(const FuzzCase& c, const std::string& err, const std::string& path) {
  Verdict v;
  const std::size_t lines = static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n'));
  const std::string line = err.substr(0, err.find('\n'));
  auto fail = [&](const std::string& what, const std::string& sig) {
    v = {Verdict::Kind::ErrorLine, what + ": " + line.substr(0, 300), "error line: " + what + ": " + sig};
  };
  // An empty stream has 0 lines, so the count test is true first and err.back() is never reached
  // on an empty string.
  if (lines != 1 || err.back() != '\n' || line.empty()) {
    fail(std::to_string(lines) + " lines on the error stream", line_signature(line.substr(0, 60)));
    return v;
  }
  const std::string prefix = c.mode == Mode::PlanInput ? "kelp plan: " : "kelp log: ";
  const bool named = line.rfind(prefix, 0) == 0 || (c.mode == Mode::Log && line.rfind(path + ": ", 0) == 0);
  // Letters are counted past the prefix's length even when the file name opened the line. A line
  // that is only a prefix and punctuation, or has fewer than three letters, fails.
  std::size_t letters = 0;
  for (char ch : line.substr(std::min(line.size(), prefix.size())))
    letters += std::isalpha(static_cast<unsigned char>(ch)) != 0 ? 1 : 0;
  if (!named || letters < 3) fail("names neither the command nor the file", error_signature(line));
  else if (internal_text(line)) fail("an internal message", error_signature(line));
  else if (has_control_byte(line)) fail("raw control bytes", error_signature(line));
  return v;
}

}  // namespace

// The plan seeds are made on the first PlanInput call and kept for the rest of the process; any
// mode other than PlanInput or Log gets the empty list.
const std::vector<SeedFile>& seed_files(Mode mode) {
  static const std::vector<SeedFile> none;
  if (mode == Mode::PlanInput) {
    static const std::vector<SeedFile> plans = make_plan_seeds();
    return plans;
  }
  return mode == Mode::Log ? log_seeds() : none;
}

FuzzCase generate_file_case(Mode mode, std::uint64_t seed, std::uint64_t index, const MutationOptions& opt) {
  // The start of the generator depends only on seed, index and mode, so any case can be made again
  // from those three values alone.
  Rng r(seed * 0x9E3779B97F4A7C15ULL ^ (index + 0xF17E5EEDULL) * 0x100000001B3ULL ^ static_cast<std::uint64_t>(mode));
  r.next();
  const std::vector<SeedFile>& seeds = seed_files(mode);
  const SeedFile& s = r.pick(seeds);
  FuzzCase c;
  c.mode = mode;
  c.base = s.name;
  // The suffix keeps the dot, e.g. ".json", and the file is written as F plus it.
  const std::string suffix = s.name.substr(s.name.rfind('.'));
  std::string bytes;
  // In 8 % of cases the bytes are damaged whatever the format, with false passed to mutate_bytes
  // only for tame CSV cases. All other cases go to the mutator for the seed's format.
  if (r.chance(8)) bytes = mutate_bytes(r, s.text, !(opt.tame && suffix == ".csv"));
  else if (suffix == ".json") bytes = mutate_json(r, s.text, opt);
  else if (suffix == ".csv") bytes = mutate_csv(r, s.text, opt);
  else bytes = mutate_xml(r, s.text, opt);
  c.files.push_back({"F" + suffix, std::move(bytes)});
  // The options are drawn after the file from the same generator, so moving this draw would change
  // every case a seed gives.
  c.lines = mode == Mode::PlanInput ? plan_options(r) : log_options(r, opt.tame);
  return c;
}

// Plan takes the file after --input, and log takes it as its first argument. A value starting with
// @/ gets dir in place of the @, so @/slate.pdf with dir "." becomes ./slate.pdf.
std::vector<std::string> file_case_args(const FuzzCase& c, const std::string& path, const std::string& dir) {
  std::vector<std::string> args;
  if (c.mode == Mode::PlanInput) args = {"--input", path};
  else args = {path};
  for (const std::string& l : c.lines) args.push_back(l.rfind("@/", 0) == 0 ? dir + l.substr(1) : l);
  return args;
}

// The command line shown for a case: the file under its stored name and the directory as ".".
std::string file_case_command(const FuzzCase& c) {
  const std::string name = c.files.empty() ? "F" : c.files[0].path;
  std::string cmd = c.mode == Mode::PlanInput ? "kelp plan" : "kelp log";
  for (const std::string& a : file_case_args(c, name, ".")) cmd += " " + a;
  return cmd;
}

Verdict check_front_end_run(const FuzzCase& c, const FrontEndRun& run, const std::string& path, const std::string& dir) {
  const std::string name = c.files.empty() ? "F" : c.files[0].path;
  // The file path is replaced before its directory. Because the path starts with the directory,
  // the other order would leave ./F.json where F.json is wanted. Messages and signatures then
  // don't depend on where the box is.
  auto plain = [&](const std::string& s) { return replace_all(replace_all(s, path, name), dir, "."); };
  const std::string out = plain(run.out), err = plain(run.err);
  Verdict v;
  // Statuses 0, 1 and 2 are accepted; any other status is a fault of its own, whatever the streams
  // hold.
  if (run.status != 0 && run.status != 1 && run.status != 2)
    return {Verdict::Kind::ExitStatus, "exit status " + std::to_string(run.status) + ": " + err.substr(0, 200),
            "exit status " + std::to_string(run.status)};
  // On a refusal only the error stream is judged; standard output is not looked at.
  if (run.status != 0) return error_line_verdict(c, err, name);
  // On success, any text at all on the error stream is a fault.
  if (!err.empty())
    return {Verdict::Kind::ErrorLine, "exit status 0 with an error stream: " + err.substr(0, 200),
            "error line: written on success: " + error_signature(err.substr(0, err.find('\n')))};
  const std::string format = format_of(c);
  if (format == "json") {
    // Parsed without exceptions: bad JSON comes back as a discarded value, not a throw.
    const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_discarded()) return {Verdict::Kind::BadOutput, "standard output is not JSON: " + out.substr(0, 200), "output: not JSON"};
    if (const auto at = null_number(c.mode, j, ""))
      return {Verdict::Kind::NullNumber, "null at " + *at, "null-number: " + *at};
    // plan_json_fault is applied only when --contingency is absent.
    if (c.mode == Mode::PlanInput && !has(c, "--contingency"))
      if (const auto fault = plan_json_fault(out)) return {Verdict::Kind::BadPlanJson, *fault, "plan output: " + line_signature(*fault)};
    return v;
  }
  // Text: the file's dive names and dates shown as they are written (in the
  // table's line " dive NAME DATE", as the first field of a CSV row) are not
  // printed numbers.
  std::string shown = out;
  // Only log runs with a file have names to strip; otherwise the output is checked as it is.
  if (c.mode == Mode::Log && !c.files.empty()) {
    const std::vector<std::string> names = odd_names_in(c.files[0].bytes);
    std::istringstream lines(out);
    shown.clear();
    for (std::string l; std::getline(lines, l);) {
      for (const std::string& n : names) {
        // In the table only lines starting " dive " lose every occurrence of the name. In CSV only
        // a row starting with the name and a comma loses that leading name.
        if (l.rfind(" dive ", 0) == 0) l = replace_all(l, n, "");
        else if (l.rfind(n + ",", 0) == 0) l.erase(0, n.size());
      }
      shown += l + "\n";
    }
  }
  // NaN and infinity are looked for first; only when none is found is *** checked.
  if (const auto bad = nan_or_inf_line(shown, {})) return {Verdict::Kind::NanInf, *bad, nan_inf_signature(*bad)};
  std::istringstream in(shown);
  // Any line holding *** is reported as an overflow, with its digit-free signature.
  for (std::string l; std::getline(in, l);)
    if (l.find("***") != std::string::npos) return {Verdict::Kind::Overflow, l, "overflow: " + line_signature(l)};
  return v;
}

std::string blame(const FuzzCase& c) {
  if (c.files.empty()) return {};
  const std::string& bytes = c.files[0].bytes;
  // Deep nesting fails alike in whatever field it stands.
  constexpr std::size_t kDeep = 1000;
  // Depth is grouped down to 1000, 10000 or 100000, so 25000 levels reads "nested 10000 or more
  // deep" and all nesting faults of one size share a signature.
  if (const std::size_t depth = nesting_depth(bytes); depth >= kDeep)
    return "nested " + std::to_string(depth >= 100 * kDeep ? 100 * kDeep : depth >= 10 * kDeep ? 10 * kDeep : kDeep) + " or more deep";
  if (c.mode == Mode::Log) {
    // Leading whitespace and the UTF-8 byte order mark are skipped before the format is guessed
    // from the next 200 bytes.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    const std::string head = first == std::string::npos ? "" : bytes.substr(first, 200);
    // "<uddf" anywhere in that head means UDDF. Otherwise a leading '<' means XML, and anything
    // else, empty included, means CSV.
    const std::string format = head.find("<uddf") != std::string::npos      ? "UDDF"
                               : head.rfind("<", 0) == 0                     ? "XML"
                                                                              : "CSV";
    // Integer kilobytes: 5000 bytes is 4, "under 10 kB"; 1048576 bytes is 1024, "1 MB or more".
    const std::size_t kb = bytes.size() / 1024;
    return format + ", " + (kb < 10 ? "under 10 kB" : kb < 1024 ? "under 1 MB" : "1 MB or more");
  }
  if (c.mode != Mode::PlanInput) return {};
  const std::vector<SeedFile>& seeds = seed_files(c.mode);
  const auto seed = std::find_if(seeds.begin(), seeds.end(), [&c](const SeedFile& s) { return s.name == c.base; });
  if (seed == seeds.end()) return {};
  const nlohmann::json now = nlohmann::json::parse(bytes, nullptr, false);
  if (now.is_discarded()) return "not JSON";
  const nlohmann::json was = nlohmann::json::parse(seed->text);
  std::set<std::string> found;
  // Breadth-first pairs of the seed's and the case's values, paths without
  // array indices, as far as the seed goes (it is shallow).
  std::vector<std::tuple<const nlohmann::json*, const nlohmann::json*, std::string>> todo;
  // The comparison starts at settings. If either side lacks it, or the case's JSON is not an
  // object, blame is just "no settings object".
  if (was.contains("settings") && now.is_object() && now.contains("settings")) todo.emplace_back(&was["settings"], &now["settings"], "settings");
  else return "no settings object";
  for (std::size_t i = 0; i < todo.size(); ++i) {
    const auto [a, b, path] = todo[i];
    // Type names are compared, and the library names every kind of number "number", so 3 becoming
    // 3.5 is no change. A changed type is recorded and not descended into.
    if (std::string(a->type_name()) != b->type_name()) {
      found.insert(path + ": " + a->type_name() + " -> " + b->type_name());
    } else if (a->is_object()) {
      for (auto it = a->begin(); it != a->end(); ++it)
        if (!b->contains(it.key())) found.insert(path + "." + it.key() + ": missing");
        else todo.emplace_back(&it.value(), &(*b)[it.key()], path + "." + it.key());
    } else if (a->is_array()) {
      // Growth beyond the seed's size plus 8 is grouped, e.g. 600 elements give "100 or more";
      // only the common leading elements are paired further.
      if (b->size() > a->size() + 8) found.insert(path + "[]: " + std::to_string(b->size() < 1000 ? 100 : b->size() < 10000 ? 1000 : 10000) + " or more elements");
      const std::size_t n = std::min(a->size(), b->size());
      for (std::size_t k = 0; k < n; ++k) todo.emplace_back(&(*a)[k], &(*b)[k], path + "[]");
    }
  }
  // A key taken away matters only where nothing changed type: a shrunk
  // file lacks most keys.
  const bool changed = std::any_of(found.begin(), found.end(), [](const std::string& f) { return f.find(": missing") == std::string::npos; });
  std::string text;
  // The set keeps findings sorted, so the same differences always give the same text.
  for (const std::string& f : found)
    if (!changed || f.find(": missing") == std::string::npos) text += (text.empty() ? "" : "; ") + f;
  return text;
}

// Each case gets a fresh box named f under work_dir, removed before and after; filesystem errors
// go into ec and are not acted on.
Verdict run_file_case(const FuzzCase& c, const fs::path& work_dir, std::string* out) {
  const fs::path box = work_dir / "f";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(box, ec);
  // Only the last part of the stored path is used, so the file is written straight into the box;
  // an empty name, "." or ".." becomes F.
  std::string name = c.files.empty() ? "F" : fs::path(c.files[0].path).filename().string();
  if (name.empty() || name == "." || name == "..") name = "F";
  const fs::path file = box / name;
  std::ofstream(file, std::ios::binary) << (c.files.empty() ? std::string() : c.files[0].bytes);
  const std::vector<std::string> args = file_case_args(c, file.string(), box.string());
  std::ostringstream o, e;
  Verdict v;
  FrontEndRun run;
  std::string ending;
  try {
    // The command runs in this process, so an exception out of it is caught below and becomes the
    // verdict instead of ending the fuzzer.
    run.status = c.mode == Mode::PlanInput ? run_plan_command(args, o, e) : run_log_command(args, o, e);
    run.out = o.str();
    run.err = e.str();
    v = check_front_end_run(c, run, file.string(), box.string());
    ending = "[exit status " + std::to_string(run.status) + "]\n";
  } catch (const std::exception& x) {
    // A wrong type is one fault whatever the type ("..., but is string").
    const std::string what = x.what();
    v = {Verdict::Kind::Exception, what, "exception: " + what.substr(0, what.find(", but is "))};
    v.blame = blame(c);
    ending = "[exception: " + std::string(x.what()) + "]\n";
  } catch (...) {
    v = {Verdict::Kind::Exception, "unknown exception", "exception: unknown"};
    v.blame = blame(c);
    ending = "[exception]\n";
  }
  // The replay text is stdout, then the error stream under a marker if there is one, then a last
  // line with the status or the exception.
  if (out != nullptr)
    *out = o.str() + (e.str().empty() ? "" : "[error stream]\n" + e.str()) + ending;
  fs::remove_all(box, ec);
  return v;
}

// Session cases go to run_case with the line hook; file cases ignore the hook.
Verdict run_any_case(const FuzzCase& c, const fs::path& work_dir, const LineHook& on_line, std::string* out) {
  return c.mode == Mode::Sessions ? run_case(c, work_dir, on_line, out) : run_file_case(c, work_dir, out);
}

// Both passes share one budget of max_tries calls to still_fails. First the options are removed
// one at a time; then shrink_file gets whatever tries are left to cut down the file's bytes.
FuzzCase minimise_file_case(const FuzzCase& c, const std::function<bool(const FuzzCase&)>& still_fails, int max_tries) {
  FuzzCase best = c;
  int tries = 0;
  // The options: each one with its value left out, the last first.
  for (std::size_t i = best.lines.size(); i-- > 0 && tries < max_tries;) {
    // Walking from the end keeps the indices still to visit valid after an erase. Lines not
    // starting with -- are values, taken out with the option before them; "--deeper -1" goes as a
    // pair, because "-1" has one dash only.
    if (best.lines[i].rfind("--", 0) != 0) continue;
    std::size_t end = i + 1;
    while (end < best.lines.size() && best.lines[end].rfind("--", 0) != 0) ++end;
    FuzzCase t = best;
    t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(i), t.lines.begin() + static_cast<std::ptrdiff_t>(end));
    ++tries;
    if (still_fails(t)) best = t;
  }
  // Nothing is left to shrink when the case has no file or the options used up the budget.
  if (best.files.empty() || tries >= max_tries) return best;
  best.files[0].bytes = shrink_file(
      best.files[0].bytes,
      [&](const std::string& bytes) {
        // Each try copies best, so the file is shrunk together with the options the first pass
        // kept.
        FuzzCase t = best;
        t.files[0].bytes = bytes;
        return still_fails(t);
      },
      max_tries - tries);
  return best;
}

}  // namespace kelp::fuzz
