#include "tissue/dive.hpp"

#include "base/ask.hpp"
#include "base/fixed_format.hpp"
#include "tissue/kernel.hpp"

namespace kelp {

namespace tissue {

SegmentPressures dive_segment(ProfileState& st, char bsafe) {
  SegmentPressures shown;
  shown.pamb = st.pamb(st.DEPTH);
  shown.inspired = inspired_at(st, shown.pamb);
  InspiredPair used = shown.inspired;
  if (bsafe == 'Y') used = inspired_at(st, table_corrected_pamb(st.DEPTH, st.RHO, st.GACC, st.PAIR));
  st.PINSPHE = used.he;
  haldane_update(st, used, st.SEGTIME);
  return shown;
}

std::string compartment_row(const ProfileState& st, int i, const RowLayout& l) {
  return " Nr.: " + I(i + 1, 2) + F(st.PN2[i], l.tension_w, l.tension_d) + " P N2" +
         F(st.PHE[i], l.tension_w, l.tension_d) + " P HE" + " Sum.= " + F(st.PSUM[i], l.tension_w, l.tension_d) +
         " Ceil. m= " + F(st.CEIL[i], l.ceil_w, l.ceil_d) + l.ptol_label + F(st.PTOL[i], l.ptol_w, l.ptol_d);
}

}  // namespace tissue

namespace {

const char* const kSeparator = " - - - - - - - - - - - - - - - - - - - - - - - -";

// Depth and time of the step; a new dive starts when none is under way.
void dive_input(Session& s) {
  ProfileState& st = s.st;
  ask_real(s.con, " Input of BOTTOM DEPTH in [meter & cm] (m.cm): ", Answer::SameLine, 5, 1, st.DEPTH);
  if (st.MAXDEPTH == 0) {
    st.MAXDEPTH = st.DEPTH;
    st.DIVETIME = 0;
  } else if (st.DEPTH > st.MAXDEPTH) {
    st.MAXDEPTH = st.DEPTH;
  }
  ask_real(s.con, " Input of DIVE TIME in minutes (min.): ", Answer::SameLine, 7, 1, st.SEGTIME);
  st.DIVETIME += st.SEGTIME;
  // The record sees the new depth and time with the tensions of the last step.
  protocol_notify(s, 'D');
}

}  // namespace

void cmd_dive(Session& s) {
  dive_input(s);
  ProfileState& st = s.st;
  const tissue::SegmentPressures p = tissue::dive_segment(st, st.BSAFE);
  Console& c = s.con;
  c.line(" P amb: " + F(p.pamb, 6, 3) + " P insp N2: " + F(p.inspired.n2, 6, 3) + " P insp He: " +
         F(p.inspired.he, 6, 3));
  c.line(" maximal depth= " + F(st.MAXDEPTH, 5, 1) + " m" + "    total dive time= " + F(st.DIVETIME, 8, 1) + " ");
  c.line("  current depth: " + F(st.DEPTH, 5, 1) + " m" + "    current time: " + "   " + F(st.SEGTIME, 8, 1));
  c.line(kSeparator);
  for (int i = 0; i < kCompartments; ++i) c.line(tissue::compartment_row(st, i, tissue::kDiveRows));
}

}  // namespace kelp
