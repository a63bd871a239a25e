/*
 * Connects the live profile state to VPM-B. It converts the state's tensions from bar to model
 * units and builds the environment and diver from them. It keeps a crushing record in a Walk held
 * outside the state, and it computes the ascent schedule from the current depth. record_dive_step
 * must run while st still holds the tensions from before the step.
 */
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
  // conservatism_radii clamps the level to 0..4, so any other level gets the nearest end value.
  const Radii r = conservatism_radii(level);
  s.radius_n2 = r.n2;
  s.radius_he = r.he;
  return s;
}

Environment environment_of(const ProfileState& st) { return {st.PAIR, st.bar_per_metre()}; }

Diver diver_of(const ProfileState& st, const Settings& s) {
  Diver d = surface_diver(s, environment_of(st));
  // surface_diver supplies the radii from the settings; only the tensions are replaced by the live
  // ones.
  for (int i = 0; i < kCompartments; ++i) {
    d.he[i] = st.PHE[i] * kUnitsPerBar;
    d.n2[i] = st.PN2[i] * kUnitsPerBar;
  }
  return d;
}

void record_dive_step(Walk& record, const ProfileState& st, double from, bool new_dive, const Settings& s) {
  // An empty Walk drops the crushing pressures, onsets and any kept ascent of the previous dive.
  if (new_dive) record = Walk{};
  record.depth = from;
  instant_descent(diver_of(st, s), record, st.DEPTH, environment_of(st), s);
}

Schedule live_schedule(const ProfileState& st, const Walk& record, const Settings& s, const std::vector<dive::GasAt>& gases) {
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
  const dive::Mix breathing{st.FO2, st.FHE, st.FN2};
  std::vector<Mix> mixes{breathing};
  // The mix breathed from depth d up: its place in `mixes`, added when new.
  auto mix_at = [&](double d) {
    const Mix m = dive::best_gas(gases, d, breathing);
    for (std::size_t i = 0; i < mixes.size(); ++i)
      if (dive::same_mix(mixes[i], m)) return static_cast<int>(i);
    mixes.push_back(m);
    return static_cast<int>(mixes.size() - 1);
  };
  const int first = mix_at(st.DEPTH);
  std::vector<DecoGas> switches;
  for (const dive::GasAt& g : gases)
    if (g.depth > 0 && g.depth < st.DEPTH) switches.push_back({mix_at(g.depth), g.depth});
  return decompress(diver_of(st, s), w, ascent_rows(st.DEPTH, first, switches, st.AR, kLiveStep, st.LS), mixes,
                    environment_of(st), s);
}

}  // namespace kelp::vpmb
