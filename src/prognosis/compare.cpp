/*
 * Builds one comparison row per decompression variant for the same profile state. Each variant's
 * policy goes through run_schedule, and summarise reduces the result to its stop count, first,
 * deepest and longest stop, and a TTS. Most rows take that TTS as ascent_minutes plus the
 * schedule's own tts. The ASY and numerical rows reckon theirs differently. Rows come out in a
 * fixed order.
 */
#include "prognosis/compare.hpp"

#include <cmath>

#include "base/quad.hpp"
#include "prognosis/variants.hpp"

namespace kelp::prognosis {

namespace {

// Step of the stepped schedule when nobody typed one, min.
constexpr double kCompareStep = 0.01;
// The stepped schedule's rounded TTS carries two minutes more.
constexpr quad kRoundedTtsExtra = 2;
// Percent of conservatism per scenario run (run i raises the tension by i/20).
constexpr int kScenarioPercentStep = 5;

// Both factors are rounded to whole percent, so GFLO 0.3 and GFHI 0.85 give "GF 30/85".
std::string gf_name(const ProfileState& st) {
  return "GF " + std::to_string(static_cast<int>(std::lround(st.GFLO * 100))) + "/" +
         std::to_string(static_cast<int>(std::lround(st.GFHI * 100)));
}

}  // namespace

ScheduleSummary summarise(std::string name, const Schedule& sc, double tts) {
  ScheduleSummary s;
  s.name = std::move(name);
  s.stops = static_cast<int>(sc.stops.size());
  s.tts = tts;
  // An empty schedule returns with only name, stops (0) and tts set; the stop fields keep their
  // defaults.
  if (sc.stops.empty()) return s;
  s.first_stop = sc.stops.front().label;
  s.deepest = sc.stops.front().label;
  // Starting at -1 lets a stop with any time above -1 become the longest; on ties the earlier stop
  // stays.
  s.longest = -1;
  for (const Stop& stop : sc.stops) {
    if (stop.label > s.deepest) s.deepest = stop.label;
    if (stop.time > s.longest) {
      s.longest = stop.time;
      s.longest_depth = stop.label;
    }
  }
  return s;
}

double numerical_rounded_tts(const ProfileState& st, const Schedule& sc) {
  // For example, ascent 4 min plus schedule tts 10.5 gives 16.5, and the extra 2 makes 18.5.
  return dbl(q(ascent_minutes(st) + sc.tts) + kRoundedTtsExtra);
}

std::vector<ScheduleSummary> compare_variants(const ProfileState& st) {
  std::vector<ScheduleSummary> out;
  const double ascent = ascent_minutes(st);
  auto add = [&](std::string name, const Policy& p) {
    const Schedule sc = run_schedule(st, p);
    out.push_back(summarise(std::move(name), sc, ascent + sc.tts));
  };

  add("standard", standard_policy(st));
  for (int i = 0; i < kScenarioRuns; ++i)
    add("S " + std::to_string(i * kScenarioPercentStep) + "%", scenario_policy(st, i));
  add(gf_name(st), gradient_factor_policy(st));
  add("PMRC", pmrc_policy(st));
  {
    const Schedule sc = run_schedule(st, asymmetric_policy(st));
    // Here the ascent part is trunc(DEPTH / kAsyAscentRate) instead of ascent_minutes.
    out.push_back(summarise("ASY", sc, dbl(trunc_q(q(st.DEPTH) / kAsyAscentRate)) + sc.tts));
  }
  const TunnelFactors least;  // the smallest factors the TBM prompts accept
  const struct {
    Member m;
    const char* name;
  } members[] = {{Member::OxygenCorrected, "OC"}, {Member::Accelerated, "AD"}, {Member::TunnelWork, "TBM"}};
  for (const auto& mb : members) {
    add(mb.name, two_pass_policy(st, mb.m, 1, least));
    // The same member run with 2 passes instead of 1.
    add(std::string(mb.name) + " corr.", two_pass_policy(st, mb.m, 2, least));
  }
  add("AD GF", oxygen_gf_policy(st, Member::Accelerated));
  add("TBM GF", oxygen_gf_policy(st, Member::TunnelWork));
  add("VGM", vgm_policy(st));
  {
    const Schedule sc = run_schedule(st, numerical_policy(st, kCompareStep));
    out.push_back(summarise("numerical", sc, numerical_rounded_tts(st, sc)));
  }
  return out;
}

}  // namespace kelp::prognosis
