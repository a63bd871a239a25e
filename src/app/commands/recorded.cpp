/*
 * Loads a recorded dive into the session's live state. It looks for the typed file, reads it and
 * asks which dive to use and up to which minute. It then fills in the water density and air
 * pressure the file leaves out and replays every dive up to the chosen one through
 * replay::analyse_log. The end state of the last analysis replaces the session state, and the
 * VPM-B walk is rebuilt from one step at the deepest point. If the file is missing or unreadable,
 * one line is printed before anything is analysed and the state keeps its old values.
 */
#include "app/commands/recorded.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/ask.hpp"
#include "app/commands/vpmb.hpp"
#include "app/protocol_writer.hpp"
#include "base/fixed_format.hpp"
#include "base/printable.hpp"
#include "output/log_readers.hpp"
#include "replay/replay.hpp"
#include "vpmb/live.hpp"

namespace kelp {

// The nullptr entry marks the end of the usage lines.
const char* const kLogUsage[] = {
    " LOG  = a recorded dive (UDDF, the logbook's XML or a CSV of time_s,depth_m[,o2,he])",
    "   loaded into the live state as if it had been walked: compartments, depth, run time,",
    "   mix and oxygen accounts, up to the end of the dive or the minute typed. Asks for the",
    "   file (as typed, or in PROT), the dive and the minute. The protocol records the load;",
    "   a bad file is named in one line and the state stays as it was.",
    nullptr,
};

namespace {

constexpr double kSecondsPerMinute = 60.0;
// The prompt's VPM-B record at conservatism +0, as the dive steps keep it.
constexpr int kPromptConservatism = 0;

// The file as typed (absolute, or from the working directory), else in the
// data directory's PROT; only regular files (the reader refuses one too large).
std::optional<std::filesystem::path> find_log(const Session& s, const std::string& typed) {
  if (typed.empty()) return std::nullopt;
  // Passing ec makes a filesystem error count as "not this candidate" instead of throwing.
  std::error_code ec;
  // The typed path is tried before PROT, so a file of the same name in the working directory wins.
  for (const std::filesystem::path& p : {std::filesystem::path(typed), s.prot_dir() / typed})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return std::nullopt;
}

// Fixed decimals with no padding, as the prompts need: decimal(47.53, 1) gives "47.5".
std::string decimal(double v, int d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  return buf;
}

}  // namespace

void cmd_log(Session& s) {
  Console& c = s.con;
  c.prompt("  Recorded dive (UDDF, logbook XML or CSV), file = ?");
  const std::string typed = c.read_line();
  const auto path = find_log(s, typed);
  if (!path) {
    c.line(" no such file: \"" + printable(typed) + "\"; the state is unchanged");
    return;
  }
  const LogRead read = read_log_file(*path);
  if (!read.error.empty()) {
    c.line(" " + read.error + "; the state is unchanged");
    return;
  }
  const auto count = static_cast<long long>(read.log.dives.size());
  long long n = 1;
  // With one dive in the file, the dive number is 1 and nothing is asked.
  if (count > 1)
    n = ask_int(c, "  Dive number (1 to " + std::to_string(count) + ") = ?", Answer::SameLine, 5,
                [&](long long v) { return v >= 1 && v <= count; });
  replay::RecordedLog log;
  // The dives before the chosen one are copied as well, so the analysis walks them first and the
  // chosen dive starts from what they left.
  for (long long k = 0; k < n; ++k) log.dives.push_back(read.log.dives[static_cast<std::size_t>(k)]);
  replay::RecordedDive& dive = log.dives.back();
  // The span runs from the first sample to the last: samples from 0 s to 2850 s give 47.5 min.
  const double minutes = (dive.samples.back().time_s - dive.samples.front().time_s) / kSecondsPerMinute;
  c.prompt("  Up to minute (ENTER: the whole dive of " + decimal(minutes, 1) + " min) = ?");
  for (;;) {
    const std::string t = c.read_line();
    // An empty or all-blank answer keeps the whole dive.
    if (t.find_first_not_of(' ') == std::string::npos) break;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole answer must parse and lie within 0 to the dive's length. With 47.5 min, "20" cuts
    // the dive 1200 s after its first sample, while "20x" or "50" asks again with the range shown.
    if (end != t.c_str() && *end == '\0' && v >= 0 && v <= minutes) {
      dive = replay::cut_at(dive, dive.samples.front().time_s + v * kSecondsPerMinute);
      break;
    }
    c.prompt("  Up to minute (0 to " + decimal(minutes, 1) + ") = ?");
  }
  // Where the file is silent, the session's water and air pressure.
  for (replay::RecordedDive& d : log.dives) {
    if (!d.water_density) d.water_density = s.st.RHO;
    if (!d.surface_pressure) d.surface_pressure = s.st.PAIR;
  }
  // Every copied dive is analysed, and the last result belongs to the chosen dive.
  const std::vector<replay::DiveAnalysis> a = replay::analyse_log(s.st, log, {});
  const replay::DiveAnalysis& last = a.back();
  s.st = last.end;
  // The VPM-B record: one descent to the deepest point stands for the dive.
  s.vpm = vpmb::Walk{};
  {
    // A copy at the maximum depth, recorded as a new dive from 0 m, gives the crushing pressures
    // of a single descent.
    ProfileState at_depth = s.st;
    at_depth.DEPTH = s.st.MAXDEPTH;
    vpmb::record_dive_step(s.vpm, at_depth, 0, true, vpmb::with_conservatism(kPromptConservatism));
  }
  // The protocol record is written only after the state has been replaced.
  protocol_record_only(s, 'L');
  c.line(" dive " + last.name + " of " + path->filename().string() + " loaded: max. depth" + F(last.max_depth_m, 6, 1) + " m, dive time" +
         F(s.st.DIVETIME, 7, 1) + " min, now at" + F(s.st.DEPTH, 6, 1) + " m on " + plan::mix_of(s.st).name());
  c.line(" water" + F(s.st.RHO, 7, 1) + " kg/m3, air pressure" + F(s.st.PAIR, 7, 4) + " bar, CNS" + F(s.st.CNS, 6, 1) + " %, OTU" +
         F(s.st.OTU, 6, 1) + ", deepest ceiling" + F(*std::max_element(s.st.CEIL.begin(), s.st.CEIL.end()), 6, 1) + " m");
}

}  // namespace kelp
