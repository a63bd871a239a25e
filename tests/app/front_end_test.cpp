// kelp plan and kelp log as processes: standard output goes to its
// descriptor byte for byte; one that cannot be written (/dev/full) is one
// line on the error stream and status 1 unless the run already failed; a
// stop request (a signal) ends the run with 128 + n.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "app/front_end.hpp"
#include "base/stop.hpp"
#include "support/temp_home.hpp"

namespace kelp {
namespace {

// 100,000 numbered lines (more than the buffer of standard output holds).
int many_lines(const std::vector<std::string>&, std::ostream& out, std::ostream&) {
  for (int i = 0; i < 100000; ++i) out << i << "\n";
  return 0;
}
int refuses(const std::vector<std::string>&, std::ostream& out, std::ostream& err) {
  out << "partial\n";
  err << "kelp test: --x: refused\n";
  return 2;
}
int stopped(const std::vector<std::string>&, std::ostream&, std::ostream&) {
  post_stop();
  stop_point();
  return 0;
}

TEST(FrontEnd, StandardOutputReachesItsDescriptorWhole) {
  test::TempHome dir;
  const auto file = dir.path() / "out.txt";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::ostringstream err;
  EXPECT_EQ(run_front_end("kelp test", many_lines, {}, fd, err), 0);
  close(fd);
  EXPECT_EQ(err.str(), "");
  std::string want;
  for (int i = 0; i < 100000; ++i) want += std::to_string(i) + "\n";
  EXPECT_EQ(test::read_file(file), want);
}

TEST(FrontEnd, StandardOutputThatCannotBeWrittenIsOneLine) {
  const int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  std::ostringstream err;
  EXPECT_EQ(run_front_end("kelp test", many_lines, {}, fd, err), 1);
  EXPECT_EQ(err.str(), "kelp test: standard output: write failed: No space left on device\n");
  // A run that failed keeps its status; its own line comes first.
  std::ostringstream err2;
  EXPECT_EQ(run_front_end("kelp test", refuses, {}, fd, err2), 2);
  EXPECT_EQ(err2.str(), "kelp test: --x: refused\nkelp test: standard output: write failed: No space left on device\n");
  close(fd);
}

TEST(FrontEnd, AStopRequestEndsTheRunWithTheSignalStatus) {
  std::ostringstream err;
  // No signal noted in this process: 128 + 0.
  EXPECT_EQ(run_front_end("kelp test", stopped, {}, STDOUT_FILENO, err), 128);
  EXPECT_FALSE(stop_posted());
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kelp
