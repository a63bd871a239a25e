// One row of what a plan or a schedule produces: a descent, a stay at a
// level, an ascent, a gas switch or a stop, with its depth, time and gas, and
// what the plan shows beside it (pO2, END, ceiling). The plan engine, the
// VPM-B schedule and every front end that prints, draws or exports a plan
// read this one type.
#pragma once

#include <optional>

#include "dive/mix.hpp"

namespace kelp::dive {

enum class SegmentKind { Descent, Level, Ascent, Switch, Stop };
// "descent", "level", "ascent", "switch", "stop".
const char* kind_name(SegmentKind k);

struct Segment {
  SegmentKind kind = SegmentKind::Level;
  double depth = 0;     // m, at the end of the segment
  double duration = 0;  // min (0 for a switch: its minute counts to the stop after it)
  double runtime = 0;   // min, run time at the end of the segment
  Mix gas;              // breathed during the segment (after the change for a switch)
  double po2 = 0;       // bar, inspired pO2 at depth (no water vapour), the deepest point of the segment
  double end = 0;       // m, equivalent narcotic depth at depth (O2 and N2 narcotic)
  double ceiling = 0;   // m, deepest ceiling at the segment's end
  double density = 0;   // g/L, density of the gas breathed at depth
  std::optional<double> setpoint = {};  // bar: on a rebreather's loop, its setpoint (gas is the diluent)

  // A row with its place and time; the figures beside it come later.
  static Segment of(SegmentKind kind, double depth, double duration, double runtime, const Mix& gas) {
    Segment s;
    s.kind = kind;
    s.depth = depth;
    s.duration = duration;
    s.runtime = runtime;
    s.gas = gas;
    return s;
  }
};

}  // namespace kelp::dive
