#include "app/front_end.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "app/command_loop.hpp"
#include "app/signals.hpp"
#include "base/stop.hpp"

namespace kelp {

namespace {

// Flushes standard output to the end; the errno of a failure (EIO when the
// stream failed earlier without one), 0 when everything reached it.
int flush_out(std::ostream& out, std::FILE* stream) {
  errno = 0;
  out.flush();
  int error = out ? 0 : (errno != 0 ? errno : EIO);
  if (stream != nullptr) {
    errno = 0;
    if (std::fflush(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (std::ferror(stream) != 0 && error == 0) error = EIO;
  }
  return error;
}

}  // namespace

int run_front_end(const char* name, FrontEnd run, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err, std::FILE* stream) {
  int status = 0;
  try {
    status = run(args, out, err);
  } catch (const StopRequested&) {
    // A signal: the work and the file under way were abandoned.
    clear_stop();
    return kSignalStatusBase + pending_signal();
  }
  if (const int error = flush_out(out, stream); error != 0) {
    // A signal that interrupted the write is the reason, not the write.
    if (const int signo = pending_signal(); signo != 0) return kSignalStatusBase + signo;
    err << name << ": standard output: write failed: " << std::strerror(error) << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace kelp
