#include "vpmb/live.hpp"

#include <string>

#include "state/depth_limits.hpp"
#include "state/queries.hpp"

namespace kelp::vpmb {

namespace {
constexpr double kLiveStep = 3.0;  // m between stops
}  // namespace

Settings with_conservatism(int level) {
  Settings s;
  const Radii r = conservatism_radii(level);
  s.radius_n2 = r.n2;
  s.radius_he = r.he;
  return s;
}

Environment environment_of(const ProfileState& st) { return {st.PAIR, st.bar_per_metre()}; }

Diver diver_of(const ProfileState& st, const Settings& s) {
  Diver d = surface_diver(s, environment_of(st));
  for (int i = 0; i < kCompartments; ++i) {
    d.he[i] = st.PHE[i] * kUnitsPerBar;
    d.n2[i] = st.PN2[i] * kUnitsPerBar;
  }
  return d;
}

void record_dive_step(Walk& record, const ProfileState& st, double from, bool new_dive, const Settings& s) {
  if (new_dive) record = Walk{};
  record.depth = from;
  instant_descent(diver_of(st, s), record, st.DEPTH, environment_of(st), s);
}

Schedule live_schedule(const ProfileState& st, const Walk& record, const Settings& s) {
  // No stop grid reaches below the deepest stop, and tensions a negative time
  // made infinite give no gradients: one reason instead of an endless search.
  if (!(st.DEPTH <= kDeepestStop) || !tensions_real(st)) {
    Schedule none;
    none.status = Status::error(StatusCode::OutOfRange, tensions_real(st) ? "the diver is deeper than " +
                                                                               std::to_string(kDeepestStop) + " m"
                                                                         : "tissue tensions out of range");
    return none;
  }
  Walk w = record;
  w.depth = st.DEPTH;
  w.run_time = st.DIVETIME;
  const std::vector<Mix> mixes{{st.FO2, st.FHE, st.FN2}};
  return decompress(diver_of(st, s), w, ascent_rows(st.DEPTH, 0, {}, st.AR, kLiveStep, st.LS), mixes,
                    environment_of(st), s);
}

}  // namespace kelp::vpmb
