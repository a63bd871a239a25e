// The segment log of a plan: the run time of the dive and the segments made
// so far. It owns the clock (the dive time of the walker's profile state) and
// joins consecutive legs of one move (an ascent at two rates, an ascent
// through several stations without a stop) into one segment, closed as soon
// as anything else happens. Internal to the plan engine.
#pragma once

#include <functional>
#include <vector>

#include "dive/segment.hpp"

namespace kelp::plan {

// The depths a segment passed through, for the checks made when it closes.
struct Span {
  double deepest = 0, shallowest = 0;  // m
};

class SegmentLog {
 public:
  // `clock` is the run time the log owns. `closed` is called for every
  // finished segment while the walker's compartments are as at its end
  // (the ceiling, pO2, END and the warnings of its span are filled in
  // there): a move stays open until the next leg of another kind, a stay or
  // a segment of its own, and those close it before they change anything.
  using Closed = std::function<void(dive::Segment&, const Span&)>;
  SegmentLog(double& clock, Closed closed) : clock_(clock), closed_(std::move(closed)) {}

  double runtime() const { return clock_; }
  void start(double runtime);

  // A leg of a descent or an ascent of `minutes` from `from` to `to`,
  // joined to the move before it when that is of the same kind.
  void move(dive::SegmentKind kind, double from, double to, double minutes, const dive::Mix& gas);
  // Time at the present depth that belongs to a segment added afterwards.
  void pass(double minutes);
  // Rounds the run time to the whole minute a stop ends on.
  void round_runtime();
  // Sets the run time forward to `runtime` (never back).
  void advance_to(double runtime);

  // A finished segment at one depth of `duration` ending now.
  void add(dive::SegmentKind kind, double depth, double duration, const dive::Mix& gas);
  // A stop at `depth` from run time `arrival` to now; it extends the stop
  // just made at the same depth (a switch stop that has to last longer).
  void stop(double depth, double arrival, const dive::Mix& gas);

  // Closes the open move; the segments of the dive so far.
  std::vector<dive::Segment> take();

 private:
  void close_move();

  double& clock_;
  Closed closed_;
  std::vector<dive::Segment> done_;
  bool open_ = false;
  dive::Segment move_;
  double move_start_ = 0;  // run time at the start of the open move
  Span span_;
};

}  // namespace kelp::plan
