/*
 * Builds the dive's segment list on a run-time clock that it shares by reference with the walker.
 * Legs of one kind passed to move grow a single open segment, and its span widens to cover every
 * depth crossed. pass, add, stop, take, or a move of another kind first closes that segment: it
 * goes to the closed callback and then into done_. stop can lengthen the stop just logged instead
 * of adding a new one.
 */
#include "plan/segment_log.hpp"

#include <algorithm>
#include <cmath>

#include "dive/rules.hpp"

namespace kelp::plan {

void SegmentLog::start(double runtime) {
  done_.clear();
  open_ = false;
  clock_ = runtime;
}

void SegmentLog::move(dive::SegmentKind kind, double from, double to, double minutes, const dive::Mix& gas) {
  if (open_ && move_.kind != kind) close_move();
  if (!open_) {
    open_ = true;
    move_start_ = clock_;
    move_ = dive::Segment{};
    move_.kind = kind;
    move_.gas = gas;
    // The span starts from this leg's two ends; the lines below widen it for the legs that follow.
    span_ = {std::max(from, to), std::min(from, to)};
  }
  clock_ += minutes;
  move_.depth = to;
  // Duration counts from the first leg's start. For example, legs of 1.5 and 2 min starting at run
  // time 20 give duration 3.5 and runtime 23.5.
  move_.duration = clock_ - move_start_;
  move_.runtime = clock_;
  span_.deepest = std::max({span_.deepest, from, to});
  span_.shallowest = std::min({span_.shallowest, from, to});
}

void SegmentLog::pass(double minutes) {
  close_move();
  clock_ += minutes;
}

void SegmentLog::round_runtime() { clock_ = std::round(clock_); }

void SegmentLog::advance_to(double runtime) { clock_ = std::max(clock_, runtime); }

void SegmentLog::add(dive::SegmentKind kind, double depth, double duration, const dive::Mix& gas) {
  close_move();
  dive::Segment s = dive::Segment::of(kind, depth, duration, clock_, gas);
  closed_(s, {depth, depth});
  done_.push_back(s);
}

void SegmentLog::stop(double depth, double arrival, const dive::Mix& gas) {
  close_move();
  if (!done_.empty()) {
    dive::Segment& last = done_.back();
    if (last.kind == dive::SegmentKind::Stop && std::fabs(last.depth - depth) < dive::kDepthTolerance &&
        std::fabs(last.runtime - arrival) < dive::kWholeMinuteSlack) {
      // The merged stop keeps its start, so it grows by exactly the time spent since arrival.
      last.duration += clock_ - arrival;
      last.runtime = clock_;
      closed_(last, {depth, depth});
      return;
    }
  }
  // A stop that took no time is no stop.
  if (clock_ - arrival > dive::kWholeMinuteSlack) add(dive::SegmentKind::Stop, depth, clock_ - arrival, gas);
}

std::vector<dive::Segment> SegmentLog::take() {
  close_move();
  return std::move(done_);
}

void SegmentLog::close_move() {
  if (!open_) return;
  open_ = false;
  closed_(move_, span_);
  done_.push_back(move_);
}

}  // namespace kelp::plan
