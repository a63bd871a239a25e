#include "output/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "output/state_file.hpp"

namespace kelp {

int replace_file(const std::filesystem::path& path, const std::string& text) {
  // The prefix of the state file's temporaries: the same clean-up removes
  // those a killed write left behind.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string tmpl = (dir / (std::string(kStateTemporaryPrefix) + "XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return errno != 0 ? errno : EIO;
  int error = 0;
  auto note = [&error](bool ok) {
    if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    return ok;
  };
  errno = 0;
  bool ok = note(::fchmod(fd, 0644) == 0);
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = note(n > 0);
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && note(::fsync(fd) == 0);
  ok = note(::close(fd) == 0) && ok;
  ok = ok && note(std::rename(tmpl.c_str(), path.c_str()) == 0);
  if (!ok) ::unlink(tmpl.c_str());
  return ok ? 0 : error;
}

}  // namespace kelp
