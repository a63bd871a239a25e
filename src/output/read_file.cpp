/*
 * Reads a whole file into a FileText with POSIX calls. Directories, non-regular files and files
 * over the limit are refused before any byte is read. Any failure leaves the text empty and the
 * error made printable.
 */
#include "output/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/printable.hpp"
#include "base/stop.hpp"

namespace kelp {

FileText read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes, std::string_view kind) {
  FileText r;
  const std::string name = file.string();
  // Opened without waiting (a pipe with no writer would hold the reading
  // forever) and closed however the reading ends, a stop request among the
  // pieces too.
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  } const opened{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  const int fd = opened.fd;
  struct stat st {};
  if (fd < 0) {
    r.error = name + ": cannot be opened";
  } else if (fstat(fd, &st) != 0) {
    r.error = name + ": cannot be opened";
  } else if (S_ISDIR(st.st_mode)) {
    r.error = name + ": is a directory, not " + std::string(kind);
  } else if (!S_ISREG(st.st_mode)) {
    r.error = name + ": is not a regular file (a device or a pipe is not read)";
  } else if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    // Shifting by 20 shows the limit in whole MiB, rounded down; for example, 3 MiB plus 5 bytes
    // shows as 3.
    r.error = name + ": is larger than " + std::to_string(max_bytes >> 20) + " MB";
  } else {
    constexpr std::size_t kPiece = 1u << 20;
    // The buffer is sized from fstat.
    r.text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < r.text.size()) {
      stop_point();
      const ssize_t n = ::read(fd, r.text.data() + got, std::min(kPiece, r.text.size() - got));
      // A read interrupted by a signal is retried.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) r.error = name + ": cannot be read: " + std::strerror(errno);
      // A read that returns zero means the file ended before its reported size, and ends the loop.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Shrinks the buffer to the bytes actually read.
    r.text.resize(got);
  }
  if (!r.error.empty()) {
    r.error = printable(r.error);
    // The text is dropped so that a partial read is never returned as content.
    r.text.clear();
  }
  return r;
}

}  // namespace kelp
