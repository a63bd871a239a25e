/*
 * Reduces a plan to a comparison row: stop count, first, deepest and longest stop depths rounded
 * to whole metres, and the TTS.
 */
#include "plan/summary.hpp"

#include <algorithm>
#include <cmath>

namespace kelp::plan {

prognosis::ScheduleSummary plan_summary(const DivePlan& dive, std::string name) {
  prognosis::ScheduleSummary sum;
  sum.name = std::move(name);
  sum.tts = dive.totals.tts;
  // This sits below any duration, so even a zero-length first stop counts as the longest; it is
  // reset when there are no stops.
  sum.longest = -1;
  for (const Segment& seg : dive.segments) {
    if (seg.kind != SegmentKind::Stop) continue;
    const int depth = static_cast<int>(std::lround(seg.depth));
    if (sum.stops++ == 0) sum.first_stop = depth;
    sum.deepest = std::max(sum.deepest, depth);
    if (seg.duration > sum.longest) {
      sum.longest = seg.duration;
      sum.longest_depth = depth;
    }
  }
  if (sum.stops == 0) sum.longest = 0;
  return sum;
}

}  // namespace kelp::plan
