/*
 * Reads a file of recorded dives into a replay::RecordedLog. The first non-blank character of the
 * text picks XML (UDDF, or a logbook with a divelog or dives root) or a plain CSV of
 * time,depth[,o2,he]. Each reader builds samples alongside a parallel vector of source line
 * numbers, so a parse error, unit error, limit or replay::validate failure becomes one message of
 * file, dive, line and reason. The first failure ends the read, and the result then carries the
 * error with no dives. Limits on dives, samples and gases bound the work, and stop_point in each
 * sample loop lets a stop request end a long read.
 */
#include "output/log_readers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "base/printable.hpp"
#include "base/stop.hpp"
#include "output/read_file.hpp"
#include "replay/replay.hpp"

namespace kelp {

namespace {

using replay::RecordedDive;
using replay::Sample;

// UDDF gives pressures in pascals; dividing by this gives bar, e.g. 101325 Pa becomes 1.01325 bar.
constexpr double kPaPerBarValue = 100000.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kPercent = 100.0;
// Older logbook files name a gas change's mix as O2 percent + 65536 x He percent.
constexpr long kHeliumShift = 65536;
// Two gases closer than this in both fractions are the same.
constexpr double kSameFraction = 0.0005;

// A failure: the dive (empty when none is known yet), the line and why.
struct Failure {
  // Empty when the failure comes before any dive is known; message then leaves out the dive part.
  std::string dive;
  // 0 means no line is known, and message leaves the line part out.
  long line = 0;
  std::string reason;
};

// The one line of a failure; the bytes the file gave that a terminal would
// act on are shown escaped.
std::string message(const std::string& file, const Failure& f) {
  std::string m = file + ":";
  if (!f.dive.empty()) m += " dive " + f.dive + ":";
  if (f.line > 0) m += " line " + std::to_string(f.line) + ":";
  // printable covers the whole message, including the file name and any text quoted from the file.
  return printable(m + " " + f.reason);
}

// "more than 100 gases in the dive".
std::string more_than(std::size_t limit, const char* what) { return "more than " + std::to_string(limit) + " " + what; }

// Returns an empty string when the text is all blanks, e.g. "  21.0 m\r" becomes "21.0 m".
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// A real number and nothing else ("nan" and "inf" are not depths).
std::optional<double> number(std::string_view text) {
  const std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod must consume the whole trimmed text, so "12abc" is refused.
  const double v = std::strtod(t.c_str(), &end);
  // isfinite also refuses an overflow such as "1e400", which strtod turns into infinity.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The line of an offset in the text: the line ends found once, each line
// then a binary search among them (a file of a million samples is read in
// one pass, not a pass per sample).
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) {
    // The newline offsets are stored in ascending order, which is what lower_bound in line needs.
    for (std::size_t p = text.find('\n'); p != std::string_view::npos; p = text.find('\n', p + 1)) newlines_.push_back(p);
  }
  // 1 + the line ends before the offset; 0 for no offset.
  long line(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto before = std::lower_bound(newlines_.begin(), newlines_.end(), static_cast<std::size_t>(offset));
    return 1 + static_cast<long>(before - newlines_.begin());
  }

 private:
  std::vector<std::size_t> newlines_;
};

// Index of a mix among the gases, added when new; -1 when the dive has
// kMaxDiveGases already.
int gas_index(std::vector<plan::Mix>& gases, const plan::Mix& m) {
  // The first earlier mix within kSameFraction in both O2 and helium is reused, e.g. 0.32 and
  // 0.3204 are one gas.
  for (std::size_t i = 0; i < gases.size(); ++i)
    if (std::fabs(gases[i].fo2 - m.fo2) < kSameFraction && std::fabs(gases[i].fhe - m.fhe) < kSameFraction)
      return static_cast<int>(i);
  // The limit is checked only after the search, so a mix already known is still found when the
  // list is full.
  if (gases.size() >= kMaxDiveGases) return -1;
  gases.push_back(m);
  return static_cast<int>(gases.size() - 1);
}

std::optional<std::string> bad_fractions(double fo2, double fhe) {
  // The 1e-9 slack lets fractions that sum to 1 through rounding pass, e.g. 0.21 + 0.79.
  if (fo2 < 0 || fo2 > 1 || fhe < 0 || fhe > 1 || fo2 + fhe > 1 + 1e-9) return std::string("the gas fractions are not a mix");
  return std::nullopt;
}

// The dive starts at the surface: a first sample later than 0 s gets one at
// 0 s and 0 m before it.
void start_at_surface(RecordedDive& d, std::vector<long>& lines) {
  // Only the time and depth of the copy are zeroed, so the added sample keeps the first sample's
  // gas and setpoint. Example: a first sample at 20 s and 3 m gets one at 0 s and 0 m before it.
  if (!d.samples.empty() && d.samples.front().time_s > 0) {
    Sample s = d.samples.front();
    s.time_s = 0;
    s.depth_m = 0;
    d.samples.insert(d.samples.begin(), s);
    // The added sample takes the first sample's line, keeping lines parallel to the samples.
    lines.insert(lines.begin(), lines.front());
  }
}

// The checks of the replay, with the line of the sample.
std::optional<Failure> check(const RecordedDive& d, const std::vector<long>& lines, long dive_line) {
  std::size_t where = 0;
  // validate puts the index of the offending sample in where, and lines maps that index to its
  // source line.
  const std::string why = replay::validate(d, where);
  if (why.empty()) return std::nullopt;
  // With no samples, or an index beyond the line list, the failure points at the dive's own line.
  return Failure{d.name, d.samples.empty() || where >= lines.size() ? dive_line : lines[where], why};
}

// ---------------------------------------------------------------- XML ----

struct Xml {
  // Holds a reference only, so the LineIndex must outlive this Xml.
  const LineIndex& lines;
  long line(const pugi::xml_node& n) const { return lines.line(n.offset_debug()); }
};

// A number in the text of a child element (SI units, UDDF).
std::optional<double> child_number(const pugi::xml_node& n, const char* child, const Xml& x, const std::string& dive,
                                   std::optional<Failure>& fail) {
  // A missing child gives nothing and leaves fail untouched, so the caller can use a default. A
  // child that is not a number gives nothing and sets fail. Callers must therefore test fail after
  // each call.
  const pugi::xml_node c = n.child(child);
  if (!c) return std::nullopt;
  const auto v = number(c.text().get());
  if (!v) fail = Failure{dive, x.line(c), std::string(child) + " '" + trim(c.text().get()) + "' is not a number"};
  return v;
}

// Gas definitions are read once and shared by every dive in the file. ids runs parallel to gases,
// so a switchmix reference resolves to a gas index.
std::optional<Failure> read_uddf(const pugi::xml_document& doc, const Xml& x, replay::RecordedLog& log) {
  const pugi::xml_node root = doc.child("uddf");
  std::vector<plan::Mix> gases;
  std::vector<std::string> ids;
  std::optional<Failure> fail;
  for (const pugi::xml_node& mix : root.child("gasdefinitions").children("mix")) {
    if (gases.size() >= kMaxDiveGases) return Failure{"", x.line(mix), more_than(kMaxDiveGases, "mixes defined")};
    const std::string id = mix.attribute("id").value();
    const auto o2 = child_number(mix, "o2", x, "", fail);
    const auto he = child_number(mix, "he", x, "", fail);
    if (fail) return fail;
    // A mix with no o2 or he element is taken as 0.21 O2 and no helium.
    const double fo2 = o2.value_or(0.21), fhe = he.value_or(0.0);
    if (auto why = bad_fractions(fo2, fhe)) return Failure{"", x.line(mix), "mix '" + id + "': " + *why};
    gases.push_back(plan::Mix::of(fo2, fhe));
    ids.push_back(id);
  }
  // With no definitions the dives breathe air. Its empty id can never be chosen by switchmix,
  // because an empty ref is refused.
  if (gases.empty()) {
    gases.push_back(plan::Mix::of(0.21, 0));
    ids.emplace_back();
  }
  // Counts dives across all repetition groups; the count names a dive that has no id attribute.
  int ordinal = 0;
  for (const pugi::xml_node& group : root.child("profiledata").children("repetitiongroup")) {
    // The first dive of a group has no interval from an earlier dive, so its
    // surfaceintervalbeforedive is ignored.
    bool first_in_group = true;
    for (const pugi::xml_node& dv : group.children("dive")) {
      if (log.dives.size() >= kMaxLogDives) return Failure{"", x.line(dv), more_than(kMaxLogDives, "dives in the file")};
      ++ordinal;
      RecordedDive d;
      d.name = dv.attribute("id") ? dv.attribute("id").value() : std::to_string(ordinal);
      d.gases = gases;
      const pugi::xml_node before = dv.child("informationbeforedive");
      d.datetime = trim(before.child_value("datetime"));
      if (const auto p = child_number(before, "surfacepressure", x, d.name, fail)) {
        d.surface_pressure = *p / kPaPerBarValue;
        if (std::string why = replay::check_surface_pressure(*d.surface_pressure); !why.empty())
          return Failure{d.name, x.line(before.child("surfacepressure")), why};
      }
      // This also catches a surfacepressure that is not a number, since child_number then gives
      // nothing and the block above is skipped.
      if (fail) return fail;
      const pugi::xml_node si = before.child("surfaceintervalbeforedive");
      // An infinity element means no dive came before. A negative passedtime (seconds) leaves the
      // interval unknown.
      if (si && !si.child("infinity") && !first_in_group) {
        const auto t = child_number(si, "passedtime", x, d.name, fail);
        if (fail) return fail;
        if (t && *t >= 0) d.surface_interval = *t / kSecondsPerMinute;
      }
      first_in_group = false;
      std::vector<long> lines;
      // Gas, loop mode and setpoint carry from waypoint to waypoint until a later waypoint changes
      // them.
      int gas = 0;
      bool loop = false;
      double setpoint = 0;
      for (const pugi::xml_node& wp : dv.child("samples").children("waypoint")) {
        stop_point();
        if (d.samples.size() >= kMaxDiveSamples) return Failure{d.name, x.line(wp), more_than(kMaxDiveSamples, "samples in the dive")};
        Sample s;
        const auto t = child_number(wp, "divetime", x, d.name, fail);
        const auto z = child_number(wp, "depth", x, d.name, fail);
        if (fail) return fail;
        if (!t) return Failure{d.name, x.line(wp), "a waypoint without divetime"};
        if (!z) return Failure{d.name, x.line(wp), "a waypoint without depth"};
        if (const pugi::xml_node sw = wp.child("switchmix")) {
          const std::string ref = sw.attribute("ref").value();
          const auto it = std::find(ids.begin(), ids.end(), ref);
          // The empty-ref check also keeps the id-less air fallback, or a mix defined without an
          // id, from being chosen.
          if (it == ids.end() || ref.empty()) return Failure{d.name, x.line(sw), "switchmix names no mix defined ('" + ref + "')"};
          gas = static_cast<int>(it - ids.begin());
        }
        if (const pugi::xml_node mode = wp.child("divemode")) {
          const std::string type = mode.attribute("type").value();
          if (type == "closedcircuit") loop = true;
          else if (type == "opencircuit") loop = false;
          else return Failure{d.name, x.line(mode), "unknown dive mode '" + type + "'"};
        }
        // The setpoint is kept even while on open circuit, so it applies again when the loop
        // resumes.
        if (const auto sp = child_number(wp, "setpo2", x, d.name, fail)) setpoint = *sp / kPaPerBarValue;
        if (fail) return fail;
        s.time_s = *t;
        s.depth_m = *z;
        s.gas = gas;
        // A setpoint of 0 marks an open-circuit sample.
        s.setpoint = loop ? setpoint : 0;
        d.samples.push_back(s);
        lines.push_back(x.line(wp));
      }
      start_at_surface(d, lines);
      if (auto f = check(d, lines, x.line(dv))) return f;
      log.dives.push_back(std::move(d));
    }
  }
  // A file with a uddf root but no dive under profiledata is a failure, not an empty log.
  if (log.dives.empty()) return Failure{"", x.line(root), "no dive in the file"};
  return std::nullopt;
}

// A value with its unit suffix ("21.0 m", "1.013 bar", "50.0%").
std::optional<double> with_unit(const char* text, const char* unit, const char* what, const std::string& dive, long line,
                                std::optional<Failure>& fail) {
  // Splits the text into a numeric prefix (digits, signs, point, exponent letters) and the rest,
  // which must equal the unit exactly. Both "21.0 m" and "21.0m" give 21 with unit "m", while "70
  // ft" fails where "m" is expected.
  const std::string t = trim(text);
  std::size_t n = 0;
  while (n < t.size() && (std::isdigit(static_cast<unsigned char>(t[n])) || t[n] == '.' || t[n] == '-' || t[n] == '+' || t[n] == 'e' ||
                          t[n] == 'E'))
    ++n;
  const std::string unit_seen = trim(std::string_view(t).substr(n));
  const auto v = number(std::string_view(t).substr(0, n));
  if (!v) {
    fail = Failure{dive, line, std::string(what) + " '" + t + "' is not a number"};
    return std::nullopt;
  }
  if (unit_seen != unit) {
    fail = Failure{dive, line, "unknown unit '" + unit_seen + "' in " + what + " '" + t + "' (" + unit + " expected)"};
    return std::nullopt;
  }
  return v;
}

// "m:ss min" (also "h:mm:ss min" and whole minutes), seconds.
std::optional<double> logbook_time(const char* text, const std::string& dive, long line, std::optional<Failure>& fail) {
  // The value and its unit are split at the first space, and the unit must be "min". Examples: "45
  // min" is 2700 s, "45:30 min" is 2730 s and "1:02:03 min" is 3723 s. Negative parts are refused;
  // fractional parts such as "0:30.5" pass.
  const std::string t = trim(text);
  const std::size_t sp = t.find(' ');
  const std::string value = t.substr(0, sp), unit = sp == std::string::npos ? "" : trim(t.substr(sp));
  if (unit != "min") {
    fail = Failure{dive, line, "unknown unit '" + unit + "' in time '" + t + "' (min expected)"};
    return std::nullopt;
  }
  std::vector<double> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = value.find(':', from);
    const auto p = number(std::string_view(value).substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (!p || *p < 0) {
      fail = Failure{dive, line, "time '" + t + "' is not a number"};
      return std::nullopt;
    }
    parts.push_back(*p);
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  if (parts.size() == 1) return parts[0] * kSecondsPerMinute;
  if (parts.size() == 2) return parts[0] * kSecondsPerMinute + parts[1];
  if (parts.size() == 3) return parts[0] * kSecondsPerHour + parts[1] * kSecondsPerMinute + parts[2];
  // Four or more colon-separated parts are refused.
  fail = Failure{dive, line, "time '" + t + "' is not m:ss"};
  return std::nullopt;
}

// Days since 1970-01-01 of a civil date.
long days_from_civil(long y, long m, long d) {
  // Counts in 400-year eras of 146097 days, with years beginning in March so that February's leap
  // day falls at the year's end. The constant 719468 moves day 0 to 1970-01-01. Traced for
  // 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 x 146097 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "YYYY-MM-DD" and "HH:MM[:SS]" as minutes since 1970, or nothing.
std::optional<double> minutes_of(const std::string& date, const std::string& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &mo, &d) != 3) return std::nullopt;
  // Seconds are optional: with only HH:MM, sscanf returns 2 and s stays 0. The date's fields are
  // not range-checked.
  if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &mi, &s) < 2) return std::nullopt;
  // Example: "1970-01-02" at "01:30" gives 1440 + 90 = 1530 minutes.
  return static_cast<double>(days_from_civil(y, mo, d)) * 24 * 60 + h * 60 + mi + s / kSecondsPerMinute;
}

struct GasChange {
  double time_s;
  // An index into cylinder_gas, not into the dive's gases.
  int cylinder;
  long line;
};

// Reads every dive element anywhere in the document through XPath. Cylinders map to gas indices;
// gas-change events and samples come from the divecomputer element when it holds samples, else
// from the dive itself. The changes are then merged into the samples before gases and setpoints
// are assigned.
std::optional<Failure> read_logbook(const pugi::xml_document& doc, const Xml& x, replay::RecordedLog& log) {
  int ordinal = 0;
  // While this is NaN, the comparison below is false, so the next dive gets no surface interval.
  double previous_end = std::nan("");  // min since 1970; not a number when unknown
  for (const pugi::xpath_node& xn : doc.select_nodes("//dive")) {
    const pugi::xml_node dv = xn.node();
    if (log.dives.size() >= kMaxLogDives) return Failure{"", x.line(dv), more_than(kMaxLogDives, "dives in the file")};
    ++ordinal;
    RecordedDive d;
    d.name = dv.attribute("number") ? dv.attribute("number").value() : std::to_string(ordinal);
    const std::string date = dv.attribute("date").value(), time = dv.attribute("time").value();
    d.datetime = trim(date + " " + time);
    std::optional<Failure> fail;
    int diluent = -1;
    std::vector<int> cylinder_gas;
    for (const pugi::xml_node& cyl : dv.children("cylinder")) {
      const long line = x.line(cyl);
      if (cylinder_gas.size() >= kMaxDiveGases) return Failure{d.name, line, more_than(kMaxDiveGases, "cylinders in the dive")};
      // These defaults are in percent, like the attributes; they are divided by kPercent below.
      double fo2 = 21, fhe = 0;
      // value_or(0) only fills the optional; fail is tested on the next line before the value is
      // used.
      if (cyl.attribute("o2")) fo2 = with_unit(cyl.attribute("o2").value(), "%", "o2", d.name, line, fail).value_or(0);
      if (cyl.attribute("he")) fhe = with_unit(cyl.attribute("he").value(), "%", "he", d.name, line, fail).value_or(0);
      if (fail) return fail;
      if (auto why = bad_fractions(fo2 / kPercent, fhe / kPercent)) return Failure{d.name, line, *why};
      cylinder_gas.push_back(gas_index(d.gases, plan::Mix::of(fo2 / kPercent, fhe / kPercent)));  // never -1: a gas per cylinder at most
      // When several cylinders are marked diluent, the last one wins.
      if (std::string(cyl.attribute("use").value()) == "diluent") diluent = static_cast<int>(cylinder_gas.size() - 1);
    }
    // Without cylinders the dive breathes air from cylinder 0, so index 0 is always valid below.
    if (cylinder_gas.empty()) cylinder_gas.push_back(gas_index(d.gases, plan::Mix::of(0.21, 0)));
    const pugi::xml_node dc = dv.child("divecomputer");
    pugi::xml_node box = dc && dc.child("sample") ? dc : dv;
    // When there is no divecomputer element, dc is empty and its dctype reads as "", so the dive
    // counts as open circuit.
    const bool ccr = std::string(dc.attribute("dctype").value()) == "CCR";
    // The sample-holding element is searched first, then the dive; the first value found wins.
    // When box is the dive, the same element is simply looked at twice.
    for (const pugi::xml_node& where : {box, dv}) {
      if (const pugi::xml_attribute p = where.child("surface").attribute("pressure"); p && !d.surface_pressure) {
        // with_unit gives nothing only after setting fail, so the dereference below runs only on a
        // real value.
        d.surface_pressure = with_unit(p.value(), "bar", "surface pressure", d.name, x.line(where.child("surface")), fail);
        if (fail) return fail;
        if (std::string why = replay::check_surface_pressure(*d.surface_pressure); !why.empty())
          return Failure{d.name, x.line(where.child("surface")), why};
      }
      if (const pugi::xml_attribute w = where.child("water").attribute("salinity"); w && !d.water_density) {
        d.water_density = with_unit(w.value(), "g/l", "salinity", d.name, x.line(where.child("water")), fail);
        if (fail) return fail;
        if (std::string why = replay::check_water_density(*d.water_density); !why.empty())
          return Failure{d.name, x.line(where.child("water")), why};
      }
    }
    // Gas changes.
    std::vector<GasChange> changes;
    for (const pugi::xml_node& ev : box.children("event")) {
      stop_point();
      if (std::string(ev.attribute("name").value()) != "gaschange") continue;
      const long line = x.line(ev);
      if (!ev.attribute("time")) return Failure{d.name, line, "a gas change without a time"};
      const auto t = logbook_time(ev.attribute("time").value(), d.name, line, fail);
      if (fail) return fail;
      int cyl = -1;
      if (ev.attribute("cylinder")) {
        const auto c = number(ev.attribute("cylinder").value());
        // The cylinder must be a whole number within the cylinders known so far.
        if (!c || *c < 0 || *c >= static_cast<double>(cylinder_gas.size()) || *c != std::floor(*c))
          return Failure{d.name, line, "the gas change names no cylinder of the dive"};
        cyl = static_cast<int>(*c);
      } else if (ev.attribute("value")) {
        const auto v = number(ev.attribute("value").value());
        if (!v || *v < 0) return Failure{d.name, line, "the gas change value is not a mix"};
        // Example: 21 + 35 x 65536 = 2293781 gives O2 0.21 and helium 0.35, while a plain 32 gives
        // 0.32 O2 and no helium.
        const long code = std::lround(*v);
        const double fo2 = static_cast<double>(code % kHeliumShift) / kPercent, fhe = static_cast<double>(code / kHeliumShift) / kPercent;
        if (auto why = bad_fractions(fo2, fhe)) return Failure{d.name, line, *why};
        const int g = gas_index(d.gases, plan::Mix::of(fo2, fhe));
        if (g < 0) return Failure{d.name, line, more_than(kMaxDiveGases, "gases in the dive")};
        const auto it = std::find(cylinder_gas.begin(), cylinder_gas.end(), g);
        // A mix that no cylinder holds gets a cylinder slot of its own, so the search after it
        // always finds an index.
        if (it == cylinder_gas.end()) cylinder_gas.push_back(g);
        cyl = static_cast<int>(std::find(cylinder_gas.begin(), cylinder_gas.end(), g) - cylinder_gas.begin());
      } else {
        return Failure{d.name, line, "the gas change names no cylinder"};
      }
      changes.push_back({*t, cyl, line});
    }
    // stable_sort keeps file order for changes at equal times, so the change later in the file
    // holds.
    std::stable_sort(changes.begin(), changes.end(), [](const GasChange& a, const GasChange& b) { return a.time_s < b.time_s; });
    // Samples.
    std::vector<long> lines;
    std::vector<double> po2s;  // the sample's recorded pO2 / setpoint, or -1
    // A sample without a depth repeats the last depth, or 0 before any depth is given.
    double depth = 0;
    for (const pugi::xml_node& sn : box.children("sample")) {
      stop_point();
      const long line = x.line(sn);
      if (d.samples.size() >= kMaxDiveSamples) return Failure{d.name, line, more_than(kMaxDiveSamples, "samples in the dive")};
      if (!sn.attribute("time")) return Failure{d.name, line, "a sample without a time"};
      const auto t = logbook_time(sn.attribute("time").value(), d.name, line, fail);
      if (fail) return fail;
      if (sn.attribute("depth")) {
        depth = with_unit(sn.attribute("depth").value(), "m", "depth", d.name, line, fail).value_or(0);
        if (fail) return fail;
      }
      double po2 = -1;
      // setpoint is looked at before po2, and once either gives a value the other is skipped.
      for (const char* a : {"setpoint", "po2"})
        if (po2 < 0 && sn.attribute(a)) {
          po2 = with_unit(sn.attribute(a).value(), "bar", a, d.name, line, fail).value_or(0);
          if (fail) return fail;
        }
      Sample s;
      s.time_s = *t;
      s.depth_m = depth;
      d.samples.push_back(s);
      lines.push_back(line);
      po2s.push_back(po2);
    }
    // Unlike start_at_surface, this adds a default Sample rather than a copy, and gives it no
    // recorded pO2.
    if (!d.samples.empty() && d.samples.front().time_s > 0) {
      d.samples.insert(d.samples.begin(), Sample{});
      lines.insert(lines.begin(), lines.front());
      po2s.insert(po2s.begin(), -1.0);
    }
    // Times out of order are reported before gas changes are placed.
    if (auto f = check(d, lines, x.line(dv))) return f;
    // A gas change between two samples gets a sample of its own; a change
    // at a sample's time (or before the first) is made at that sample, and
    // of two changes at one moment the later one holds. One pass over the
    // samples and the changes in time order.
    std::vector<Sample> samples;
    std::vector<long> sample_lines;
    std::vector<double> sample_po2s;
    std::vector<int> switch_to;
    // Indexed by recorded sample; -1 means no change is made there.
    std::vector<int> switch_at(d.samples.size(), -1);  // a change made at a recorded sample
    std::size_t next = 0;                              // the first recorded sample not yet taken
    // Copies recorded sample k into the merged lists together with its line, pO2 and any change
    // marked at it.
    auto take = [&](std::size_t k) {
      samples.push_back(d.samples[k]);
      sample_lines.push_back(lines[k]);
      sample_po2s.push_back(po2s[k]);
      switch_to.push_back(switch_at[k]);
    };
    for (const GasChange& c : changes) {
      while (next < d.samples.size() && d.samples[next].time_s < c.time_s) take(next++);
      // This change, and every later one in the sorted list, comes after the last sample and is
      // dropped.
      if (next == d.samples.size()) break;  // after the last sample
      // Only a sample made earlier for a change at this same moment can match here, so the later
      // change replaces it.
      if (!samples.empty() && samples.back().time_s == c.time_s) {
        switch_to.back() = c.cylinder;  // a sample of its own made for a change at this moment
      } else if (d.samples[next].time_s > c.time_s && !samples.empty()) {
        const Sample p = samples.back();
        const Sample& n = d.samples[next];
        Sample s = p;
        s.time_s = c.time_s;
        s.depth_m = p.depth_m + (n.depth_m - p.depth_m) * (c.time_s - p.time_s) / (n.time_s - p.time_s);
        samples.push_back(s);
        sample_lines.push_back(c.line);
        sample_po2s.push_back(-1.0);
        switch_to.push_back(c.cylinder);
      } else {
        // The change is at the next sample's time, or before the first sample, so it is marked on
        // that recorded sample; a later change at the same moment overwrites the mark.
        switch_at[next] = c.cylinder;
      }
    }
    while (next < d.samples.size()) take(next++);
    // The samples added for gas changes can push the count past the limit that was checked while
    // reading.
    if (samples.size() > kMaxDiveSamples) return Failure{d.name, x.line(dv), more_than(kMaxDiveSamples, "samples in the dive")};
    d.samples = std::move(samples);
    lines = std::move(sample_lines);
    po2s = std::move(sample_po2s);
    // The first cylinder (on the rebreather: the diluent) from the start.
    int cyl = ccr && diluent >= 0 ? diluent : 0;
    double setpoint = 0;
    for (std::size_t k = 0; k < d.samples.size(); ++k) {
      if (switch_to[k] >= 0) cyl = switch_to[k];
      // The setpoint carries from the last sample that recorded one.
      if (po2s[k] >= 0) setpoint = po2s[k];
      d.samples[k].gas = cylinder_gas[static_cast<std::size_t>(cyl)];
      // On the rebreather the loop holds the setpoint while the diluent is
      // breathed; a change to another cylinder is a bailout.
      const bool on_loop = ccr && (diluent < 0 || cyl == diluent);
      d.samples[k].setpoint = on_loop ? setpoint : 0;
    }
    // Checked again, now with gases, setpoints and the added samples in place.
    if (auto f = check(d, lines, x.line(dv))) return f;
    // The surface interval since the dive before, from the dates and times.
    const auto start = minutes_of(date, time);
    // An interval is set only when the start is known, is not before the previous dive's end, and
    // an earlier dive exists.
    if (start && *start >= previous_end && !log.dives.empty()) d.surface_interval = *start - previous_end;
    // The end is the start plus the last sample's time, e.g. a start at 600 min with a last sample
    // at 3600 s gives 660. An unknown start makes the end NaN.
    previous_end = start ? *start + d.samples.back().time_s / kSecondsPerMinute : std::nan("");
    log.dives.push_back(std::move(d));
  }
  if (log.dives.empty()) return Failure{"", x.line(doc.first_child()), "no dive in the file"};
  return std::nullopt;
}

// The ordinal of the dive an offset lies in ("<dive" openings before it).
std::string dive_at(std::string_view text, std::size_t offset) {
  int n = 0;
  for (std::size_t p = text.find("<dive"); p != std::string_view::npos && p < offset; p = text.find("<dive", p + 1)) {
    // At the end of the text, a missing character counts as a blank.
    const char c = p + 5 < text.size() ? text[p + 5] : ' ';
    if (c == ' ' || c == '>' || c == '\t' || c == '\n' || c == '\r' || c == '/') ++n;
  }
  return n > 0 ? std::to_string(n) : std::string();
}

LogRead read_xml(std::string_view text, const std::string& name) {
  LogRead r;
  pugi::xml_document doc;
  const pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size());
  // Built once and shared by the parse-error message and every reader's line lookups.
  const LineIndex lines(text);
  if (!res) {
    // A negative parse offset is clamped to 0 before it is used as a position.
    const auto off = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, res.offset));
    r.error = message(name, {dive_at(text, off), lines.line(res.offset), std::string("malformed XML: ") + res.description()});
    return r;
  }
  const Xml x{lines};
  std::optional<Failure> f;
  if (doc.child("uddf")) {
    r.format = LogFormat::Uddf;
    f = read_uddf(doc, x, r.log);
  } else if (doc.child("divelog") || doc.child("dives")) {
    r.format = LogFormat::Logbook;
    f = read_logbook(doc, x, r.log);
  } else {
    f = Failure{"", x.line(doc.document_element()), "neither UDDF nor a logbook (root <" + std::string(doc.document_element().name()) + ">)"};
  }
  // Dives read before the failure are dropped, so a failed read never returns part of a log.
  if (f) {
    r.log.dives.clear();
    r.error = message(name, *f);
  }
  return r;
}

// ---------------------------------------------------------------- CSV ----

std::vector<std::string> split_fields(std::string_view line) {
  // Every comma splits, with no quoting: "a,,b" gives three fields with an empty middle one, and a
  // trailing comma gives a trailing empty field.
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    out.push_back(trim(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return out;
}

// The whole text is one dive named "1". The first data line may instead be a heading that begins
// with "time", and blank lines and lines starting with '#' are skipped but still counted for line
// numbers.
LogRead read_csv(std::string_view text, const std::string& name) {
  LogRead r;
  r.format = LogFormat::Csv;
  RecordedDive d;
  d.name = "1";
  std::vector<long> lines;
  long line = 0;
  bool first = true;
  int gas = -1;
  // Returns a copy of r holding the error and no dives, so every failure path can return it
  // directly.
  auto fail = [&](const std::string& why) {
    r.error = message(name, {d.name, line, why});
    r.log.dives.clear();
    return r;
  };
  for (std::size_t from = 0; from < text.size();) {
    stop_point();
    // When there is no newline, find gives npos, and min turns that into the end of the text for
    // the last line.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string l = trim(text.substr(from, end - from));
    from = end + 1;
    ++line;
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> f = split_fields(l);
    if (first) {
      first = false;
      if (!number(f[0])) {
        // rfind with position 0 tests whether the field starts with "time".
        if (f[0].rfind("time", 0) != 0) return fail("'" + f[0] + "' is neither a time nor the heading time_s");
        continue;
      }
    }
    if (f.size() < 2 || f.size() > 4) return fail("expected time_s,depth_m[,o2,he], found " + std::to_string(f.size()) + " fields");
    if (d.samples.size() >= kMaxDiveSamples) return fail(more_than(kMaxDiveSamples, "samples in the dive"));
    const auto t = number(f[0]);
    if (!t) return fail("time '" + f[0] + "' is not a number");
    const auto z = number(f[1]);
    if (!z) return fail("depth '" + f[1] + "' is not a number");
    // A row with an empty or missing o2 field keeps the previous row's gas. Rows before the first
    // named mix breathe air.
    if (f.size() >= 3 && !f[2].empty()) {
      const auto o2 = number(f[2]);
      if (!o2) return fail("o2 '" + f[2] + "' is not a number");
      double he = 0;
      if (f.size() == 4 && !f[3].empty()) {
        const auto h = number(f[3]);
        if (!h) return fail("he '" + f[3] + "' is not a number");
        he = *h;
      }
      // Here o2 and he are fractions; a percent such as 32 fails this check.
      if (auto why = bad_fractions(*o2, he)) return fail(*why + " (o2 and he are fractions from 0 to 1)");
      gas = gas_index(d.gases, plan::Mix::of(*o2, he));
      if (gas < 0) return fail(more_than(kMaxDiveGases, "gases in the dive"));
    } else if (gas < 0) {
      gas = gas_index(d.gases, plan::Mix::of(0.21, 0));
    }
    Sample s;
    s.time_s = *t;
    s.depth_m = *z;
    s.gas = gas;
    d.samples.push_back(s);
    lines.push_back(line);
  }
  start_at_surface(d, lines);
  // The number of the last line read is the fallback line for a failure not tied to a sample.
  if (auto f = check(d, lines, line)) {
    r.error = message(name, *f);
    return r;
  }
  r.log.dives.push_back(std::move(d));
  return r;
}

}  // namespace

LogRead read_log_text(const std::string& text, const std::string& name) {
  // A byte-order mark (UTF-8) before the text is no part of it.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view body = text;
  // An XML body is given to pugixml without the mark.
  if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
  const std::size_t p = body.find_first_not_of(" \t\r\n\f\v");
  // Any text that does not start with '<', including an empty or all-blank one, is read as CSV.
  if (p != std::string_view::npos && body[p] == '<') return read_xml(body, name);
  return read_csv(body, name);
}

LogRead read_log_file(const std::filesystem::path& file) {
  // A file that cannot be read, or is over kMaxLogBytes, gives only read_regular_file's error and
  // no dives.
  const FileText f = read_regular_file(file, kMaxLogBytes, "a file of recorded dives");
  if (!f.ok()) {
    LogRead r;
    r.error = f.error;
    return r;
  }
  return read_log_text(f.text, file.string());
}

}  // namespace kelp
