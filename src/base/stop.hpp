// Long work listens: a loop that can run for more than a moment (a schedule,
// the stepped schedule, a plan, VPM-B, a table) passes a stop point now and
// then. A signal handler posts a stop request (app/signals.hpp); the next
// stop point throws StopRequested, which unwinds the computation (it works
// on private copies) up to the command loop, and the loop decides whether
// the run ends or only the command under way is abandoned.
//
// The request is one flag of type sig_atomic_t: the only thing a signal
// handler may write, and so the one piece of process-wide state the model
// library reads. Nothing else is kept here.
#pragma once

namespace kelp {

// Thrown at a stop point while a stop request is posted.
struct StopRequested {};

// Posts the request (async-signal-safe: one store).
void post_stop() noexcept;
// Takes it back once the one who handles it has done so.
void clear_stop() noexcept;
bool stop_posted() noexcept;

// A point in a long loop where the computation may end: throws StopRequested
// when a stop is posted, costs one load otherwise.
inline void stop_point() {
  if (stop_posted()) throw StopRequested{};
}

}  // namespace kelp
