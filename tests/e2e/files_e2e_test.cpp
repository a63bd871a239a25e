// The files of `kelp plan` and `kelp log` as a process writes them: on a
// full disk (a file-size limit stands in for it: the kernel refuses the
// bytes beyond it as a full disk refuses them, without root or a mount) the
// old slate or picture stays whole and the run ends with status 1 and one
// line; a FIFO or a directory where a file should go is refused with what it
// is; each file that failed is reported with its reason; standard output
// that cannot be written (/dev/full) is one line and status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace kelp {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kPlan = {"plan", "--level", "45:30", "--gas", "21/35", "--deco", "50", "--contingency"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// Runs the program with its standard output into `out_path` and, when
// `file_limit` is not 0, no file growing beyond that many bytes (SIGXFSZ
// ignored, so that a write beyond it fails with EFBIG as a full disk fails).
test::BinaryRun run_into(const std::vector<std::string>& args, const fs::path& out_path, rlim_t file_limit = 0) {
  test::TempHome io;
  const fs::path err = io.path() / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fi = open("/dev/null", O_RDONLY), fo = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
              fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    if (file_limit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{file_limit, file_limit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    test::exec_kelp(args, {});
  }
  int st = 0;
  waitpid(pid, &st, 0);
  test::BinaryRun r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = test::read_file(err);
  return r;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The slate (PDF and PNG) and the picture on a full disk: the old file as it
// was, no temporary beside it, status 1 and the reason. Every new file is
// larger than the limit (a slate page or a picture takes more than 4 kB).
TEST(FilesRun, OnAFullDiskTheOldFileStaysWhole) {
  const struct {
    const char* option;
    const char* name;
  } cases[] = {{"--slate", "s.pdf"}, {"--slate", "s.png"}, {"--png", "p.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempHome dir;
    const fs::path file = dir.path() / c.name;
    { std::ofstream(file) << "the old file\n"; }
    const test::BinaryRun r = run_into(with(kPlan, {c.option, file.string()}), "/dev/null", 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelp plan: " + std::string(c.option) + ": " + file.string() + " not written: File too large\n");
    EXPECT_EQ(test::read_file(file), "the old file\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PROT", c.name}));
  }
}

// A FIFO and a directory as targets: neither is replaced, and both failures
// are reported, each with what stands there; the plan is printed first.
TEST(FilesRun, ANonFileTargetIsRefusedAndEveryFailureIsReported) {
  test::TempHome dir;
  const fs::path fifo = dir.path() / "pipe.png", folder = dir.path() / "folder.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  const test::BinaryRun r = test::run_binary(with(kPlan, {"--png", fifo.string(), "--slate", folder.string()}), "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kelp plan: --png: " + fifo.string() + " not written: it is a FIFO, not a regular file\n" +
                       "kelp plan: --slate: " + folder.string() + " not written: it is a directory, not a regular file\n");
  EXPECT_NE(r.out.find(" run time"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_empty(folder));

  // A missing directory is named as such, for the picture of kelp log too.
  const fs::path nowhere = dir.path() / "none" / "x.png";
  const test::BinaryRun log =
      test::run_binary({"log", std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/multigas.csv", "--png", nowhere.string()}, "");
  EXPECT_EQ(log.status, 1);
  EXPECT_EQ(log.err, "kelp log: --png: " + nowhere.string() + " not written: the directory " +
                         nowhere.parent_path().string() + " does not exist\n");
}

// SIGTERM at moments spread over a run that writes a PNG slate (a 90 m
// dive with some 25 stops and six contingencies: a fifth of a second): each
// run ends whole (status 0) or by the signal (128 + 15, or killed before its
// handlers are in place), and no temporary is left beside the slate; a slate
// that is there is a whole PNG.
TEST(FilesRun, ASignalDuringTheSlateLeavesNoTemporary) {
  test::TempHome dir;
  const fs::path png = dir.path() / "s.png";
  const std::vector<std::string> args = {"plan",    "--level", "90:25", "--gas",  "10/70", "--deco", "21/35",
                                          "--deco",  "50",      "--deco", "O2",    "--gf",   "20/70", "--contingency",
                                          "--slate", png.string()};
  for (int ms = 0; ms <= 300; ms += 20) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      test::exec_kelp(args, {});
    }
    usleep(static_cast<useconds_t>(ms * 1000));
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    // Killed outright only before its handlers are in place, at the start.
    const bool whole_or_signalled = WIFEXITED(st) ? WEXITSTATUS(st) == 0 || WEXITSTATUS(st) == 128 + SIGTERM
                                                  : WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM;
    EXPECT_TRUE(whole_or_signalled) << ms << " ms: " << st;
    for (const std::string& n : names_in(dir.path())) {
      EXPECT_EQ(n.rfind(".kelp-state-", 0), std::string::npos) << ms << " ms";
    }
    if (fs::exists(png)) {
      EXPECT_EQ(test::read_file(png).substr(1, 3), "PNG") << ms << " ms";
    }
  }
}

TEST(FilesRun, StandardOutputThatCannotBeWrittenIsOneLineAndStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"plan", "--level", "30:20"}, "kelp plan: standard output: write failed: No space left on device\n"},
      // More than a buffer of output: the write fails before the end.
      {with(kPlan, {"--format", "json"}), "kelp plan: standard output: write failed: No space left on device\n"},
      {{"log", std::string(KELP_SOURCE_DIR) + "/tests/output/fixtures/multigas.csv"},
       "kelp log: standard output: write failed: No space left on device\n"},
  };
  for (const auto& c : cases) {
    const test::BinaryRun r = run_into(c.args, "/dev/full");
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.line);
  }
}

}  // namespace
}  // namespace kelp
