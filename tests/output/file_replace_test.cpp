// Files whole or not at all: a write that fails on the way (a full disk at
// any byte, a flush or a close that fails) keeps the old file byte for byte
// and leaves no temporary behind, for a text, the PDF and PNG slate and a
// canvas picture alike; only a regular file or a new path is replaced, and
// anything else is refused with what it is; a stop request (a signal) ends
// the write without its temporary (app/signals_test.cpp: and so does a
// second signal that ends the process at once).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/stop.hpp"
#include "output/file_replace.hpp"
#include "output/plot_modules.hpp"
#include "output/plots.hpp"
#include "output/slate.hpp"
#include "plan/contingency.hpp"
#include "state/profile_state.hpp"
#include "support/plan_inputs.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

namespace fs = std::filesystem;

// The names in a directory, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The slate of 45 m for 30 minutes on 21/35 with EAN50 and its contingencies.
SlateDocument slate() {
  plan::PlanInput in;
  in.dives = {{0, {{45, 30}}}};
  in.gases = {{test::mix("21/35"), plan::GasRole::Bottom, {}}, {test::mix("EAN50"), plan::GasRole::Deco, {}}};
  const plan::PlanResult r = plan::plan_from_levels(test::salt_water(), in);
  return slate_document(r, plan::contingency_plans(test::salt_water(), in, {}), {}, {"kelp test", "rested", in.dives});
}

// A disk that takes `room` bytes and then answers ENOSPC, as a full one does.
FileCalls full_disk_after(std::size_t room) {
  auto left = std::make_shared<std::size_t>(room);
  FileCalls c;
  c.write = [left](int fd, const void* data, std::size_t size) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, *left));
    if (n > 0) *left -= static_cast<std::size_t>(n);
    return n;
  };
  return c;
}

// The kinds of file the program writes, each through the one mechanism.
struct Writer {
  const char* what;
  std::function<FileWrite(const fs::path&, const FileCalls&)> write;
};

std::vector<Writer> writers(PlotModules& modules) {
  return {
      {"text", [](const fs::path& p, const FileCalls& c) { return replace_file(p, std::string(5000, 'x') + "\n", c); }},
      {"PDF slate", [&modules](const fs::path& p, const FileCalls& c) { return modules.write_slate(slate(), p, SlateFormat::Pdf, c); }},
      {"PNG slate", [&modules](const fs::path& p, const FileCalls& c) { return modules.write_slate(slate(), p, SlateFormat::Png, c); }},
      {"picture",
       [&modules](const fs::path& p, const FileCalls& c) {
         std::string why;
         const std::unique_ptr<PlotCanvas> g = modules.new_canvas(why);
         if (g == nullptr) return FileWrite{FileWrite::Status::Failed, 0, why};
         ProfileState st;
         program_start(st);
         draw_compartment_plot(*g, st);
         return save_png(*g, p, c);
       }},
  };
}

TEST(FileReplace, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  PlotModules modules;
  // Where it fails: the disk full at the first byte and half-way through
  // (every file here is larger than 100 bytes), the flush to the disk, the close.
  FileCalls flush_fails, close_fails;
  flush_fails.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  close_fails.close = [](int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
  };
  const struct {
    const char* where;
    FileCalls calls;
    int error;
  } failures[] = {{"full at once", full_disk_after(0), ENOSPC},
                  {"full after 100 bytes", full_disk_after(100), ENOSPC},
                  {"flush", flush_fails, EIO},
                  {"close", close_fails, EIO}};
  for (const Writer& w : writers(modules)) {
    for (const auto& f : failures) {
      SCOPED_TRACE(std::string(w.what) + ", " + f.where);
      test::TempHome dir;
      const fs::path file = dir.path() / "out";
      write_text(file, "the old file\n");
      const FileWrite r = w.write(file, f.calls);
      EXPECT_EQ(r.status, FileWrite::Status::Failed);
      EXPECT_EQ(r.error, f.error);
      EXPECT_EQ(r.why, std::strerror(f.error));
      EXPECT_EQ(test::read_file(file), "the old file\n");
      EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PROT", "out"}));
    }
    // And with room on the disk the new file replaces the old one whole.
    test::TempHome dir;
    const fs::path file = dir.path() / "out";
    write_text(file, "the old file\n");
    EXPECT_TRUE(w.write(file, {}).ok()) << w.what;
    EXPECT_GT(fs::file_size(file), 100u) << w.what;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PROT", "out"})) << w.what;
  }
}

TEST(FileReplace, OnlyARegularFileOrANewPathIsReplaced) {
  test::TempHome dir;
  const fs::path fifo = dir.path() / "fifo", sub = dir.path() / "sub", file = dir.path() / "file.txt",
                 link = dir.path() / "link";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(sub);
  write_text(file, "target of the link\n");
  fs::create_symlink(file, link);
  const struct {
    fs::path path;
    FileWrite::Status status;
    std::string why;
  } cases[] = {
      {fifo, FileWrite::Status::NotRegular, "it is a FIFO, not a regular file"},
      {sub, FileWrite::Status::NotRegular, "it is a directory, not a regular file"},
      {dir.path() / "none" / "x.png", FileWrite::Status::CannotCreate,
       "the directory " + (dir.path() / "none").string() + " does not exist"},
      {file / "x.png", FileWrite::Status::CannotCreate, file.string() + " is not a directory"},
  };
  for (const auto& c : cases) {
    const FileWrite r = replace_file(c.path, "new\n");
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.why, c.why) << c.path;
  }
  // The FIFO and the directory are as they were.
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_TRUE(fs::is_empty(sub));
  // A link is replaced, never written through.
  EXPECT_TRUE(replace_file(link, "new\n").ok());
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(test::read_file(link), "new\n");
  EXPECT_EQ(test::read_file(file), "target of the link\n");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PROT", "fifo", "file.txt", "link", "sub"}));
}

// A signal during the slate: the sink refuses the next bytes, cairo stops,
// the temporary is removed and the stop goes on as at any stop point.
TEST(FileReplace, AStopRequestDuringAWriteRemovesTheTemporary) {
  PlotModules modules;
  for (const Writer& w : writers(modules)) {
    SCOPED_TRACE(w.what);
    test::TempHome dir;
    const fs::path file = dir.path() / "out";
    write_text(file, "the old file\n");
    FileCalls signalled;
    signalled.write = [](int fd, const void* data, std::size_t size) {
      post_stop();  // as the handler does
      return ::write(fd, data, size);
    };
    EXPECT_THROW(w.write(file, signalled), StopRequested);
    clear_stop();
    EXPECT_EQ(test::read_file(file), "the old file\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PROT", "out"}));
  }
}

}  // namespace
}  // namespace kelp
