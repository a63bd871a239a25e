/*
 * Holds the stop request in one sig_atomic_t flag, which is set, cleared and tested here.
 */
#include "base/stop.hpp"

#include <csignal>

namespace kelp {

namespace {
volatile std::sig_atomic_t g_stop = 0;
}  // namespace

void post_stop() noexcept { g_stop = 1; }
void clear_stop() noexcept { g_stop = 0; }
bool stop_posted() noexcept { return g_stop != 0; }

}  // namespace kelp
