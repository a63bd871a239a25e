#include "app/front_end.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <streambuf>

#include "app/command_loop.hpp"
#include "app/signals.hpp"
#include "base/stop.hpp"

namespace kelp {

namespace {

// Standard output written straight to its descriptor, buffered, keeping the
// errno of the first write that failed (which the C streams forget once
// they drop what they could not write).
class DescriptorBuf final : public std::streambuf {
 public:
  explicit DescriptorBuf(int fd) : fd_(fd) { setp(buf_.data(), buf_.data() + buf_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* p = pbase();
    while (error_ == 0 && p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n > 0) p += n;
      // Interrupted by a signal that ends the run: given up; else again.
      else if (n < 0 && errno == EINTR && !stop_posted()) continue;
      else error_ = n < 0 ? errno : EIO;
    }
    setp(buf_.data(), buf_.data() + buf_.size());
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> buf_{};
};

}  // namespace

int run_front_end(const char* name, FrontEnd run, const std::vector<std::string>& args, int out_fd, std::ostream& err) {
  DescriptorBuf buf(out_fd);
  std::ostream out(&buf);
  // A person watching sees each line as it is made.
  if (::isatty(out_fd) != 0) out << std::unitbuf;
  int status = 0;
  try {
    status = run(args, out, err);
  } catch (const StopRequested&) {
    // A signal: the work and the file under way were abandoned.
    clear_stop();
    return kSignalStatusBase + pending_signal();
  }
  out.flush();
  // A signal noted after the last point that listens still ends the run so.
  if (const int signo = pending_signal(); signo != 0) return kSignalStatusBase + signo;
  if (buf.error() != 0) {
    err << name << ": standard output: write failed: " << std::strerror(buf.error()) << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace kelp
