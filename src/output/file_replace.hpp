// Writing a file whole or not at all, the one way every file the program
// writes is written (plan files, pictures, the slate, state files): the bytes
// go to a temporary file in the same directory, are flushed to the disk and
// the temporary is renamed over the target. Only a regular file or a new path
// is written; a link at the path is replaced, never followed; anything else
// (a directory, a device, a FIFO) is refused with its reason. On a full disk,
// a stop request (a signal) or any other failure the old file stays as it was
// and the temporary is removed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kelp {

// The prefix of the temporary files: hidden names, swept by a later write in
// the same directory when a killed write left one behind.
inline constexpr const char* kTemporaryPrefix = ".kelp-state-";
// A temporary file this old no longer belongs to a write under way.
inline constexpr int kStaleTemporaryMinutes = 10;

// Where a writer puts the bytes of a file.
class ByteSink {
 public:
  // False when the bytes did not reach the file; the writer stops then.
  virtual bool put(const unsigned char* data, std::size_t size) = 0;

 protected:
  ~ByteSink() = default;
};

// The system calls a write goes through; a test replaces one to play a full
// disk or a disk that fails at the flush.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;  // ::write
  std::function<int(int fd)> fsync;                                          // ::fsync
  std::function<int(int fd)> close;                                          // ::close
};

// How a write ended, and why not in words when it was not written.
struct FileWrite {
  enum class Status {
    Written,        // the target now holds the new bytes
    NotRegular,     // the target is a directory, a device, a FIFO or a socket; nothing was tried
    CannotCreate,   // no file could be made in the target's directory (`error`)
    Failed,         // writing failed on the way (`error`, 0 when the writer said why); nothing was replaced
  } status = Status::Written;
  int error = 0;
  std::string why;  // "it is a FIFO, not a regular file", "the directory /x does not exist", ...
  bool ok() const { return status == Status::Written; }
};

// What a file is made of: writes it into the sink, false with the reason in
// `why` when it could not (a reason left empty: the sink's failure says it).
using FileProducer = std::function<bool(ByteSink& sink, std::string& why)>;

// Writes the file whole or not at all. A stop request (base/stop.hpp: a
// signal) posted before or during the write ends it as a stop point does:
// the temporary is removed, the old file stays and StopRequested is thrown.

FileWrite replace_file(const std::filesystem::path& path, const FileProducer& produce, const FileCalls& calls = {});
FileWrite replace_file(const std::filesystem::path& path, const std::string& text, const FileCalls& calls = {});

// Empty when a file may be written at `path` (a regular file, a link or
// nothing yet), else what stands there: "it is a FIFO, not a regular file".
std::string not_a_file_reason(const std::filesystem::path& path);

// Removes the temporary files in `dir` that writes killed before their rename
// left behind (older than kStaleTemporaryMinutes); every write does so first.
void remove_stale_temporaries(const std::filesystem::path& dir);

// Removes the temporary file of the write under way, if there is one: for
// the way out of a process that a second signal ends at once. Async-signal-
// safe (one unlink of a name kept ready in a static buffer).
void remove_unfinished_file() noexcept;

}  // namespace kelp
