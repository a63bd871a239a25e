/*
 * Connects the prompt to the VPM-B model. Dive steps are recorded into the session's walk at
 * conservatism +0, and the walk is cleared when a dive ends. The live schedule is built from the
 * state, that walk and the travel and deco gases of GAS. vpm_summary condenses a schedule into the
 * figures a comparison row needs. A refusal text can gain advice about a last stop that would
 * plan.
 */
#include "app/commands/vpmb.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_format.hpp"
#include "plan/plan.hpp"
#include "state/prompt_ranges.hpp"
#include "vpmb/live.hpp"

namespace kelp {

const char* const kVpmUsage[] = {
    " VPM  = VPM-B deco prognosis from the live tensions and depth (deeper than 4 m),",
    "   conservatism +0, with the crushing pressures of the dive walked with D so far,",
    "   on the mix of M and the travel and deco gases of GAS (the richest whose switch",
    "   depth is reached), at the ascent rate AR, 3 m stops and the last stop LS.",
    "   Prints the stops, run times and TTS; CMP's VPM-B row is this schedule.",
    "   Asks nothing; changes nothing.",
    nullptr,
};

namespace {
// The prompt's VPM-B plans at conservatism +0.
constexpr int kPromptConservatism = 0;

// A depth as short as it reads (21, 4.5).
std::string trimmed_number(double v) {
  // trimmed_number(21) gives "21" and trimmed_number(4.5) gives "4.5": the leading blanks and a
  // trailing ".0" are dropped.
  const std::string f = F(v, 8, 1);
  std::string t = f.substr(f.find_first_not_of(' '));
  if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}
}  // namespace

void vpm_after_dive_input(Session& s, double from, bool new_dive) {
  vpmb::record_dive_step(s.vpm, s.st, from, new_dive, vpmb::with_conservatism(kPromptConservatism));
}

void vpm_dive_ended(Session& s) { s.vpm = vpmb::Walk{}; }

std::vector<dive::GasAt> live_ascent_gases(const Session& s) {
  const double step = plan::plan_settings_from_state(s.st).stop_step;
  std::vector<dive::GasAt> gases;
  for (const plan::Gas& g : s.plan_gases)
    if (g.role == plan::GasRole::Travel || g.role == plan::GasRole::Deco) gases.push_back({g.mix, dive::switch_depth_of(g, step)});
  return gases;
}

vpmb::Schedule live_vpm_schedule(const Session& s) {
  return vpmb::live_schedule(s.st, s.vpm, vpmb::with_conservatism(kPromptConservatism), live_ascent_gases(s));
}

prognosis::ScheduleSummary vpm_summary(const vpmb::Schedule& sc, std::string name) {
  prognosis::ScheduleSummary sum;
  sum.name = std::move(name);
  sum.tts = sc.tts;
  for (std::size_t n = 0; n < sc.rows.size(); ++n) {
    const dive::Segment& r = sc.rows[n];
    if (r.kind != dive::SegmentKind::Stop) continue;
    const int depth = static_cast<int>(std::lround(r.depth));
    // The printed stop time is used where the schedule has one for the row, else the row's
    // duration.
    const double minutes = n < sc.printed_time.size() ? sc.printed_time[n] : r.duration;
    // The first stop sets first_stop and resets longest to -1, so any stop time beats it.
    if (sum.stops++ == 0) {
      sum.first_stop = depth;
      sum.longest = -1;
    }
    sum.deepest = std::max(sum.deepest, depth);
    // A strict comparison keeps the earliest of equal stops. Stops of 2, 4 and 4 min at 9, 6 and 3
    // m give first_stop 9, deepest 9 and the longest at 6 m.
    if (minutes > sum.longest) {
      sum.longest = minutes;
      sum.longest_depth = depth;
    }
  }
  return sum;
}

std::string last_stop_advice(const plan::VpmRefusal& r, const std::function<bool(double last_stop)>& plans) {
  if (plan::remedy_of(r) != plan::Remedy::LastStop) return {};
  // Whole metres from just above the stop that never clears; LS's own range decides.
  for (double v = std::ceil(r.stop - 1e-9) - 1; v > 0; --v)
    if (last_stop_accepted(v) && plans(v)) return "; a last stop of " + trimmed_number(v) + " m works (LS)";
  return {};
}

std::string live_vpm_refusal(const Session& s, const vpmb::Schedule& sc) {
  const plan::VpmRefusal r{sc.refusal, sc.refused_stop, sc.refused_next, false};
  // Each trial plans from a copy of the state with LS replaced; the live state and walk stay as
  // they are.
  return sc.status.text + last_stop_advice(r, [&](double last_stop) {
           ProfileState st = s.st;
           st.LS = last_stop;
           return vpmb::live_schedule(st, s.vpm, vpmb::with_conservatism(kPromptConservatism), live_ascent_gases(s)).status.ok();
         });
}

void cmd_vpm(Session& s) {
  const vpmb::Settings set = vpmb::with_conservatism(kPromptConservatism);
  const vpmb::Schedule sc = live_vpm_schedule(s);
  Console& c = s.con;
  c.line(" VPM-B deco prognosis, conservatism +" + I(kPromptConservatism, 1) + ", radii N2" +
         F(set.radius_n2, 6, 3) + " He" + F(set.radius_he, 6, 3) + " micron:");
  // The gases of GAS beside the mix of M, when there are any.
  const std::vector<dive::GasAt> gases = live_ascent_gases(s);
  if (!gases.empty()) {
    std::string line = " on " + plan::mix_of(s.st).name();
    for (const dive::GasAt& g : gases) line += ", " + g.mix.name() + " from " + trimmed_number(g.depth) + " m";
    c.line(line);
  }
  if (!sc.status.ok()) {
    c.line(" VPM-B: no schedule, " + live_vpm_refusal(s, sc));
    return;
  }
  c.line(" deco zone from " + F(sc.deco_zone, 6, 1) + " m");
  if (sc.above_first_stop)
    c.line(" the diver is above the model's first stop (" + F(sc.model_first_stop, 5, 1) + " m): stops from" +
           F(sc.first_stop, 5, 1) + " m");
  for (std::size_t n = 0; n < sc.rows.size(); ++n) {
    const dive::Segment& r = sc.rows[n];
    if (r.kind != dive::SegmentKind::Stop) continue;
    // printed_time is indexed by the row's position among all rows, stops or not.
    c.line(X(1) + I(std::lround(r.depth), 3) + "m stop " + "VPM-B deco time: " + F(sc.printed_time[n], 6, 1) +
           "  run time: " + F(r.runtime, 7, 1));
  }
  c.line(X(1) + "TTS = " + F(sc.tts, 7, 1));
}

}  // namespace kelp
