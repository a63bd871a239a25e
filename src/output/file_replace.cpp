#include "output/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/stop.hpp"

namespace kelp {

namespace {

// The temporary of the write under way, for remove_unfinished_file. The one
// piece of process-wide state here, because a signal handler can reach
// nothing else: the name is written whole before the flag is set, and only
// rewritten while the flag is clear, so the handler never reads half a name.
char g_unfinished[4096];
volatile std::sig_atomic_t g_has_unfinished = 0;

// Attempts at a temporary name before giving up (each collides with
// probability 62^-6).
constexpr int kNameAttempts = 100;
// Random characters of a temporary name after the prefix and the process id.
constexpr int kRandomChars = 6;
// Permissions of a written file: read and write for the owner, read for all.
constexpr mode_t kFileMode = 0644;

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string reason_of_mode(mode_t mode) {
  if (S_ISREG(mode) || S_ISLNK(mode)) return {};
  const std::string kind = kind_of(mode);
  return kind.rfind("not", 0) == 0 ? "it is " + kind : "it is " + kind + ", not a regular file";
}

// Why no file could be made in `dir`, in words.
std::string create_reason(const std::filesystem::path& dir, int error) {
  const std::string d = dir.string();
  switch (error) {
    case ENOENT: return "the directory " + d + " does not exist";
    case ENOTDIR: return d + " is not a directory";
    case EACCES:
    case EPERM: return "no permission to write in " + d;
    case EROFS: return d + " is on a read-only file system";
    default: return std::strerror(error);
  }
}

// The sink on the temporary file: every byte through the write call, the
// first failure kept (its errno), and a stop request taken as a failure so
// that the writer stops at once.
class TemporarySink final : public ByteSink {
 public:
  TemporarySink(int fd, const FileCalls& calls) : fd_(fd), calls_(calls) {}
  bool put(const unsigned char* data, std::size_t size) override {
    for (std::size_t done = 0; ok() && done < size;) {
      if (stop_posted()) {
        stopped_ = true;
        break;
      }
      errno = 0;
      const ssize_t n = calls_.write ? calls_.write(fd_, data + done, size - done) : ::write(fd_, data + done, size - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else if (!(n < 0 && errno == EINTR)) error_ = errno != 0 ? errno : EIO;
    }
    return ok();
  }
  bool ok() const { return error_ == 0 && !stopped_; }
  int error() const { return error_; }
  bool stopped() const { return stopped_; }

 private:
  int fd_;
  const FileCalls& calls_;
  int error_ = 0;
  bool stopped_ = false;
};

// Makes the temporary beside the target under a fresh name, and keeps its
// name where remove_unfinished_file finds it (`kept`; a name too long for
// the buffer is not kept). The name carries the process id, so that it is
// set aside before the file exists without ever naming another process's
// temporary.
int create_temporary(const std::filesystem::path& dir, std::string& name, bool& kept) {
  std::random_device seed;
  std::mt19937 random{seed()};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string leaf = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-";
    for (int i = 0; i < kRandomChars; ++i) leaf += kChars[pick(random)];
    name = (dir / leaf).string();
    kept = name.size() < sizeof g_unfinished && g_has_unfinished == 0;
    if (kept) {
      std::memcpy(g_unfinished, name.c_str(), name.size() + 1);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      g_has_unfinished = 1;
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    const int error = errno;
    if (fd >= 0) return fd;
    if (kept) g_has_unfinished = 0;
    kept = false;
    errno = error;
    if (error != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The temporary is gone (renamed or removed): nothing is left to remove.
void forget_temporary() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_has_unfinished = 0;
}

}  // namespace

std::string not_a_file_reason(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return reason_of_mode(st.st_mode);
}

void remove_stale_temporaries(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  const auto stale = std::chrono::minutes(kStaleTemporaryMinutes);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0) continue;
    std::error_code e;
    if (!it->is_regular_file(e) || e) continue;
    const auto modified = it->last_write_time(e);
    if (!e && now - modified > stale) fs::remove(it->path(), e);
  }
}

FileWrite replace_file(const std::filesystem::path& path, const FileProducer& produce, const FileCalls& calls) {
  stop_point();
  if (std::string why = not_a_file_reason(path); !why.empty()) return {FileWrite::Status::NotRegular, 0, why};
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  remove_stale_temporaries(dir);
  std::string tmp;
  bool kept = false;
  int fd = create_temporary(dir, tmp, kept);
  if (fd < 0) {
    const int error = errno != 0 ? errno : EIO;
    return {FileWrite::Status::CannotCreate, error, create_reason(dir, error)};
  }
  // Whatever happens from here (a writer that throws included), the
  // temporary is either renamed or removed.
  bool renamed = false;
  struct Cleanup {
    int& fd;
    const std::string& tmp;
    const bool& renamed;
    bool kept;
    ~Cleanup() {
      if (fd >= 0) ::close(fd);
      if (!renamed) ::unlink(tmp.c_str());
      if (kept) forget_temporary();
    }
  } cleanup{fd, tmp, renamed, kept};

  TemporarySink sink(fd, calls);
  std::string produce_why;
  int error = 0;
  auto note = [&error](bool ok) {
    if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    return ok;
  };
  errno = 0;
  bool ok = note(::fchmod(fd, kFileMode) == 0);
  ok = ok && produce(sink, produce_why) && sink.ok();
  if (!sink.ok()) error = sink.error();
  errno = 0;
  ok = ok && note((calls.fsync ? calls.fsync(fd) : ::fsync(fd)) == 0);
  errno = 0;
  const int closed = calls.close ? calls.close(fd) : ::close(fd);
  fd = -1;
  ok = note(closed == 0) && ok;
  // A signal that came meanwhile: the old file stays, and the stop goes on.
  if (sink.stopped() || stop_posted()) throw StopRequested{};
  // Something other than a file put there meanwhile is not replaced either.
  std::string why = not_a_file_reason(path);
  if (ok && !why.empty()) return {FileWrite::Status::NotRegular, 0, why};
  errno = 0;
  renamed = ok && note(std::rename(tmp.c_str(), path.c_str()) == 0);
  if (renamed) return {};
  why = error != 0 ? std::strerror(error) : produce_why;
  if (why.empty()) why = "the file could not be written";
  return {FileWrite::Status::Failed, error, why};
}

FileWrite replace_file(const std::filesystem::path& path, const std::string& text, const FileCalls& calls) {
  return replace_file(
      path,
      [&text](ByteSink& sink, std::string&) {
        return sink.put(reinterpret_cast<const unsigned char*>(text.data()), text.size());
      },
      calls);
}

void remove_unfinished_file() noexcept {
  if (g_has_unfinished != 0) ::unlink(g_unfinished);
}

}  // namespace kelp
