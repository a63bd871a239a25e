/*
 * Runs the profile steps and the surface questions on the shared ProfileState: D, A and E move
 * depth and the clocks, O reports desaturation and N the NDL of a repetitive dive. Each step asks
 * its numbers and rejects what it cannot use. It updates DEPTH, SEGTIME, DIVETIME and MAXDEPTH,
 * and calls protocol_notify before the tissue kernel changes the tensions. Then it prints the
 * compartment rows or times. MAXDEPTH of 0 means no dive is under way.
 */
#include "app/commands/profile.hpp"

#include "app/ask.hpp"
#include "app/protocol_writer.hpp"
#include "app/commands/vpmb.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "output/compartment_rows.hpp"
#include "tissue/ascent.hpp"
#include "tissue/deco_stop.hpp"
#include "tissue/dive.hpp"
#include "tissue/surface.hpp"

namespace kelp {


namespace {

const char* const kSeparator = " - - - - - - - - - - - - - - - - - - - - - - - -";

// The fields of the step prompts, in the words of the notes (any number is
// taken; the steps judge the depths themselves).
const Field kBottomDepth{"bottom depth", "m", "", "", false, 0, "a depth"};
const Field kDiveTime{"dive time", "min", "", "", false, 0, "a dive time"};
const Field kStage{"deco stage", "m", "", "", false, 0, "a stage depth"};
const Field kTarget{"target deco stage", "m", "", "", false, 0, "a target stage"};
const Field kStopTime{"stop time", "min", "", "", false, 0, "a stop time"};
const Field kRepetitiveDepth{"depth of the repetitive dive", "m", "", "", false, 0, "a depth"};

// Depth and time of the step; a new dive starts when none is under way.
void dive_input(Session& s) {
  ProfileState& st = s.st;
  ask_real(s.con, " Input of BOTTOM DEPTH in [meter & cm] (m.cm): ", Answer::SameLine, 5, 1, st.DEPTH, {},
          kBottomDepth);
  // A MAXDEPTH of 0 starts a new dive: for a first step of 30 m and 20 min, MAXDEPTH becomes 30
  // and DIVETIME restarts at 0, then reaches 20.
  if (st.MAXDEPTH == 0) {
    st.MAXDEPTH = st.DEPTH;
    st.DIVETIME = 0;
  } else if (st.DEPTH > st.MAXDEPTH) {
    st.MAXDEPTH = st.DEPTH;
  }
  ask_real(s.con, " Input of DIVE TIME in minutes (min.): ", Answer::SameLine, 7, 1, st.SEGTIME, {},
          kDiveTime);
  st.DIVETIME += st.SEGTIME;
  // The record sees the new depth and time with the tensions of the last step.
  protocol_notify(s, 'D');
}

}  // namespace

void cmd_dive(Session& s) {
  // Depth and new-dive flag are read before dive_input, which overwrites DEPTH and MAXDEPTH; the
  // VPM hook needs the values from before.
  const double from = s.st.DEPTH;
  const bool new_dive = s.st.MAXDEPTH == 0;
  dive_input(s);
  vpm_after_dive_input(s, from, new_dive);
  ProfileState& st = s.st;
  // The segment is run after the protocol record, with the BSAFE correction flag.
  const tissue::SegmentPressures p = tissue::dive_segment(st, st.BSAFE);
  Console& c = s.con;
  c.line(" P amb: " + F(p.pamb, 6, 3) + " P insp N2: " + F(p.inspired.n2, 6, 3) + " P insp He: " +
         F(p.inspired.he, 6, 3));
  c.line(" maximal depth= " + F(st.MAXDEPTH, 5, 1) + " m" + "    total dive time= " + F(st.DIVETIME, 8, 1) + " ");
  c.line("  current depth: " + F(st.DEPTH, 5, 1) + " m" + "    current time: " + "   " + F(st.SEGTIME, 8, 1));
  c.line(kSeparator);
  for (int i = 0; i < kCompartments; ++i) c.line(compartment_row(st, i, kDiveRows));
}




namespace {

void print_proposals(Console& c, const tissue::AscentProposals& p) {
  c.line(" maximal ceiling: " + F(p.ceilmax, 6, 2));
  // Without proposals only the ceiling is printed.
  if (!p.shown) return;
  c.line(" Proposal Haldane 2:1 [m] = " + F(p.haldane, 6, 2));
  c.line(" Proposal Hills, B. A.: DEEP STOP [m] = " + I(p.hills, 5));
  if (p.air_pdis)
    for (std::size_t j = 0; j < p.pdis.size(); ++j)
      c.line(" PDIS for TAU = " + I(static_cast<long long>(tissue::kPdisHalfTimes[j]), 2) +
             " min: " + F(p.pdis[j], 6, 2) + " [m]");
  if (p.mixed_pdis)
    for (std::size_t j = 0; j < p.mixed_stop.size(); ++j)
      c.line(" PDIS for TAU = " + F(p.mixed_tau[j], 6, 2) + " min: " + F(p.mixed_stop[j], 6, 2) + " [m]");
}

}  // namespace

void cmd_ascent(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  const tissue::AscentProposals p = tissue::ascent_proposals(st);
  print_proposals(c, p);
  const double stage = ask_real(c, " Input of deco stage in meter & cm (m.cm): ", Answer::SameLine, 4, 1, {}, kStage);
  // The stage is judged against the maximal ceiling just printed; a rejected stage leaves the
  // state untouched.
  switch (tissue::check_stage(st, stage, p.ceilmax)) {
    case tissue::StageCheck::NotShallower:
      c.line(" stage too close to surface, use \"D\" to descent!!");
      return;
    case tissue::StageCheck::AboveCeiling:
      c.line("          deco stage too close to surface: ");
      c.line("          go below ceiling! ");
      return;
    case tissue::StageCheck::Accepted:
      break;
  }
  // Ascent time is the depth change over the ascent rate: from 30 m to 12 m at AR 10 it is 1.8
  // min.
  st.SEGTIME = (st.DEPTH - stage) / st.AR;
  st.DIVETIME += st.SEGTIME;
  // Ambient pressure at the starting depth is taken before DEPTH is set to the stage, since
  // ascent_segment needs it.
  const double p0 = st.pamb(st.DEPTH);
  st.DEPTH = stage;
  // The record describes the finished ascent with the tensions from before it.
  protocol_notify(s, 'A');
  const tissue::AscentStart a = tissue::ascent_segment(st, p0);
  c.line(" deco stage:  " + F(stage, 6, 2) + "   ascent time: ," + F(st.SEGTIME, 8, 1) + "  P insp N2: " +
         F(a.start.n2, 6, 3) + "  P insp He: " + F(a.start.he, 6, 3));
  for (int i = 0; i < kCompartments; ++i) c.line(compartment_row(st, i, kAscentRows));
}




void cmd_stop(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  const double target = ask_real(c, " Input of target deco stage [meter & centimeter]:  (m.cm): ",
                                 Answer::SameLine, 4, 1, {}, kTarget);
  // A stop cannot be deeper than the current depth; the state is unchanged.
  if (target > st.DEPTH) {
    c.line("  take target deco stage lower!");
    return;
  }
  // Zeroing MAXDEPTH also makes the next D step start a new dive.
  if (is_zero_q(st.DEPTH) && is_zero_q(target)) {
    // Target 0 at the surface ends the dive; the stop is then a surface interval.
    st.SEGTIME = st.DIVETIME = st.MAXDEPTH = 0;
    vpm_dive_ended(s);
  }
  const tissue::StopTimes t = tissue::required_stop_times(st, target);
  for (int i = 0; i < t.rows; ++i)
    c.line(" I:" + I(i + 1, 2) + " TAU N2: " + F(half_time_of(st.KN2[i]), 4, 0) + " TAU He: " +
           F(half_time_of(st.KHE[i]), 4, 0) + " TAU sum: " + F(half_time_of(t.row[i].kmix), 6, 2) +
           "  deco time: " + F(t.row[i].time, 8, 1));
  // The stop times are printed before the reachability check, so the rows show even when the stage
  // is rejected.
  if (t.unreachable) {
    c.line(" Error: deco stage too close to surface!");
    return;
  }
  ask_real(c, " deco stop: how long? (min): ", Answer::SameLine, 4, 0, st.SEGTIME, {}, kStopTime);
  // A stop of 0 min changes nothing: no time, no record, no tissue update.
  if (st.SEGTIME == 0) return;
  st.DIVETIME += st.SEGTIME;
  protocol_notify(s, 'E');
  tissue::hold_stop(st, t.inspired);
}




void cmd_desaturation(Session& s) {
  Console& c = s.con;
  // Desaturation is only computed at the surface.
  if (!is_zero_q(s.st.DEPTH)) {
    c.line("  at first: complete ascent!");
    return;
  }
  const auto rows = tissue::desaturation_times(s.st);
  for (int i = 0; i < kCompartments; ++i) {
    const tissue::Desaturation& r = rows[i];
    c.line(" I:" + I(i + 1, 2) + "  desaturation time: " + F(r.desaturation.value, 8, 2) + " " +
           A(tissue::unit_text(r.desaturation.unit), 4) + "        time to fly: " + F(r.fly.value, 8, 2) + " " +
           A(tissue::unit_text(r.fly.unit), 4));
  }
}

void cmd_repetitive_ndl(Session& s) {
  ProfileState& st = s.st;
  Console& c = s.con;
  if (!is_zero_q(st.DEPTH)) {
    c.line(" at first: complete ascent! ");
    return;
  }
  ask_real(c, " Input depth of repetitive dive (m.cm): ", Answer::SameLine, 4, 1, st.DEPTH, {},
          kRepetitiveDepth);
  // Depths below kUnlimitedBelow have no NDL; DEPTH goes back to 0.
  if (lt_q(st.DEPTH, q(tissue::kUnlimitedBelow))) {
    st.DEPTH = 0;
    c.line(" NDL: unlimited!");
    return;
  }
  const tissue::RepetitiveNdl r = tissue::repetitive_ndl(st, st.DEPTH, st.BSAFE);
  c.line(" rep. depth: " + F(st.DEPTH, 4, 1) + "  comp.:" + I(r.lead, 2) + "   NDL: " + F(r.ndl, 7, 3));
  // The repetitive depth is only a question; DEPTH returns to the surface afterwards.
  st.DEPTH = 0;
}

}  // namespace kelp
