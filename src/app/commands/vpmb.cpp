#include "app/commands/vpmb.hpp"

#include <cmath>

#include "base/fixed_format.hpp"
#include "vpmb/live.hpp"

namespace kelp {

const char* const kVpmUsage[] = {
    " VPM  = VPM-B deco prognosis from the live tensions and depth (deeper than 4 m),",
    "   conservatism +0, with the crushing pressures of the dive walked with D so far,",
    "   on the mix of M at the ascent rate AR, 3 m stops and the last stop LS.",
    "   Prints the stops, run times and TTS. Asks nothing; changes nothing.",
    nullptr,
};

namespace {
// The prompt's VPM-B plans at conservatism +0.
constexpr int kPromptConservatism = 0;
}  // namespace

void vpm_after_dive_input(Session& s, double from, bool new_dive) {
  vpmb::record_dive_step(s.vpm, s.st, from, new_dive, vpmb::with_conservatism(kPromptConservatism));
}

void vpm_dive_ended(Session& s) { s.vpm = vpmb::Walk{}; }

void cmd_vpm(Session& s) {
  const vpmb::Settings set = vpmb::with_conservatism(kPromptConservatism);
  const vpmb::Schedule sc = vpmb::live_schedule(s.st, s.vpm, set);
  Console& c = s.con;
  c.line(" VPM-B deco prognosis, conservatism +" + I(kPromptConservatism, 1) + ", radii N2" +
         F(set.radius_n2, 6, 3) + " He" + F(set.radius_he, 6, 3) + " micron:");
  if (!sc.status.ok()) {
    c.line(" VPM-B: no schedule, " + sc.status.text);
    return;
  }
  c.line(" deco zone from " + F(sc.deco_zone, 6, 1) + " m");
  if (sc.above_first_stop)
    c.line(" the diver is above the model's first stop (" + F(sc.model_first_stop, 5, 1) + " m): stops from" +
           F(sc.first_stop, 5, 1) + " m");
  for (std::size_t n = 0; n < sc.rows.size(); ++n) {
    const dive::Segment& r = sc.rows[n];
    if (r.kind != dive::SegmentKind::Stop) continue;
    c.line(X(1) + I(std::lround(r.depth), 3) + "m stop " + "VPM-B deco time: " + F(sc.printed_time[n], 6, 1) +
           "  run time: " + F(r.runtime, 7, 1));
  }
  c.line(X(1) + "TTS = " + F(sc.tts, 7, 1));
}

}  // namespace kelp
