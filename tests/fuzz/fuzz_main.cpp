// kelp_fuzz: runs random KELP sessions (session_fuzz.hpp) in worker
// processes, each session in-process on the string console. The supervising
// process watches the workers: a worker that dies has met a crash or a
// sanitizer report, a session that outlives the time bound is a hang (the
// worker is killed and started again behind it), and the checks of a session
// that ended are reported by the worker itself. Every new failure is shrunk
// by delta debugging, each attempt in a child process of its own, and kept
// in the crash directory.
//
//   kelp_fuzz [--seed N] [--sessions N] [--seconds S] [--jobs J]
//             [--shard K --shards M] [--start I] [--timeout S] [--tame]
//             [--plots PERCENT] [--crash-dir DIR] [--tmp DIR] [--minimise-tries N] [--quiet]
//   kelp_fuzz --replay FILE... [--print]
//   kelp_fuzz --show --seed N --start I
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/session_fuzz.hpp"
#include "app/command_table.hpp"
#include "base/fixed_format.hpp"
#include "output/plot_modules.hpp"

#ifndef KELP_FUZZ_CRASH_DIR
#define KELP_FUZZ_CRASH_DIR "tests/fuzz/crashes"
#endif

// Sanitizer settings of every run of this program: no leak check at exit
// (the sessions end in a process that is reused), a memory ceiling so that
// a runaway allocation is a report and not a dead machine, and UBSan stops at
// its first report with a stack.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:hard_rss_limit_mb=2000:malloc_limit_mb=1500:allocator_may_return_null=0:"
         "handle_abort=1:print_summary=1:quarantine_size_mb=16:malloc_context_size=10";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:print_summary=1"; }

namespace kelp::fuzz {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::uint64_t seed = 1;
  std::uint64_t sessions = 0;  // 0: until stopped
  double seconds = 0;          // 0: no limit
  int jobs = 1;
  std::uint64_t shard = 0, shards = 1;
  std::uint64_t start = 0;
  double timeout = 10.0;
  int minimise_tries = 300;
  bool quiet = false;
  bool print = false;
  bool show = false;
  GrammarOptions grammar;
  fs::path crash_dir = KELP_FUZZ_CRASH_DIR;
  fs::path tmp;
  std::vector<std::string> replay;
};

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// What the supervisor and a worker share: the session in progress, the line
// it reads, how many it finished, and the request to stop.
struct Slot {
  std::atomic<std::uint64_t> index;
  std::atomic<std::int64_t> started_ms;  // 0 between sessions
  std::atomic<std::uint64_t> line;
  std::atomic<std::uint64_t> done;
  std::atomic<int> stop;
};

// A failure as reported: the session, what went wrong, and the signature
// that tells one fault from another.
struct Failure {
  std::uint64_t index = 0;
  Verdict verdict;
};

std::string one_line(std::string s) {
  for (char& ch : s)
    if (ch == '\n' || ch == '\t' || ch == '\r') ch = ' ';
  return s.substr(0, 400);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The verdict of a process that died: the sanitizer's summary (or the
// signal) as signature, the first lines of its report as detail.
Verdict death_verdict(int status, const std::string& log) {
  Verdict v;
  v.kind = Verdict::Kind::Crash;
  std::istringstream in(log);
  std::string summary, first_error;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("SUMMARY:", 0) == 0 && summary.empty()) summary = l;
    if (first_error.empty() && (l.find("runtime error") != std::string::npos || l.find("ERROR:") != std::string::npos ||
                                l.find("terminate called") != std::string::npos))
      first_error = l;
  }
  if (log.find("rss limit exhausted") != std::string::npos || log.find("malloc limit") != std::string::npos ||
      log.find("allocation-size-too-big") != std::string::npos || log.find("out of memory") != std::string::npos)
    summary = "memory limit exceeded";
  if (summary.empty()) {
    if (WIFSIGNALED(status)) summary = std::string("signal ") + strsignal(WTERMSIG(status));
    else summary = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  // Process ids and addresses differ from run to run.
  std::string sig;
  for (std::size_t i = 0; i < summary.size(); ++i) {
    if (summary.compare(i, 2, "==") == 0) {
      const std::size_t e = summary.find("==", i + 2);
      if (e != std::string::npos) {
        i = e + 1;
        continue;
      }
    }
    if (summary.compare(i, 2, "0x") == 0) {
      while (i + 1 < summary.size() && std::isxdigit(static_cast<unsigned char>(summary[i + 1]))) ++i;
      continue;
    }
    sig += summary[i];
  }
  v.signature = "crash: " + sig;
  v.detail = one_line(first_error.empty() ? summary : first_error);
  return v;
}

Verdict hang_verdict(const FuzzCase& c, std::uint64_t line, double timeout) {
  const std::string last = line < c.lines.size() ? c.lines[line] : "(end of input)";
  Verdict v;
  v.kind = Verdict::Kind::Hang;
  v.detail = "still running after " + std::to_string(timeout) + " s; last line read: " + one_line(last.substr(0, 60)) +
             " (line " + std::to_string(line + 1) + ")";
  // The command being run: the last typed line before it that names one.
  std::string cmd = "start-up";
  for (std::size_t i = std::min<std::size_t>(line + 1, c.lines.size()); i-- > 1;) {
    const std::string& l = c.lines[i];
    if (l.size() <= 4 && kelp::match_command(kelp::pad(l, 4)) != nullptr) {
      cmd = l;
      break;
    }
  }
  v.signature = "hang: in command " + one_line(cmd);
  return v;
}

// ---------------------------------------------------------------------------
// Workers.

std::string report_line(const Failure& f) {
  return std::to_string(f.index) + "\t" + std::to_string(static_cast<int>(f.verdict.kind)) + "\t" +
         one_line(f.verdict.signature) + "\t" + one_line(f.verdict.detail) + "\n";
}

void write_all(int fd, const std::string& s) {
  std::size_t off = 0;
  while (off < s.size()) {
    const ssize_t n = ::write(fd, s.data() + off, s.size() - off);
    if (n <= 0) return;
    off += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void worker_main(const Options& o, Slot& slot, int report_fd, const fs::path& work,
                              std::uint64_t first, std::uint64_t stride, std::uint64_t end) {
  signal(SIGINT, SIG_IGN);
#ifndef __SANITIZE_ADDRESS__
  // Without the sanitizer's own ceiling, the address space is the limit.
  const rlim_t limit = rlim_t{3} << 30;
  rlimit lim{limit, limit};
  setrlimit(RLIMIT_AS, &lim);
#endif
  for (std::uint64_t idx = first; end == 0 || idx < end; idx += stride) {
    if (slot.stop.load() != 0) break;
    const FuzzCase c = generate_case(o.seed, idx, o.grammar);
    slot.index = idx;
    slot.line = 0;
    slot.started_ms = now_ms();
    const Verdict v = run_case(c, work, [&slot](std::size_t l) { slot.line = l; });
    slot.started_ms = 0;
    if (v.failed()) write_all(report_fd, report_line({idx, v}));
    ++slot.done;
  }
  std::fflush(nullptr);
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int report_fd = -1;
  std::string pending;  // a report line not complete yet
  std::uint64_t first = 0;
  fs::path work, log;
  bool finished = false;
};

// ---------------------------------------------------------------------------
// The supervisor.

class Supervisor {
 public:
  explicit Supervisor(const Options& o) : o_(o) {}

  int run();

 private:
  void start_worker(std::size_t w, std::uint64_t first);
  void service();  // reads reports, reaps and restarts workers, kills hangs
  void drain(Worker& w);
  void handle(const Failure& f);
  Verdict run_in_child(const FuzzCase& c);
  void progress(bool final);

  const Options& o_;
  fs::path root_;
  Slot* slots_ = nullptr;
  std::vector<Worker> workers_;
  std::uint64_t stride_ = 1, end_ = 0;
  std::vector<Failure> queue_;
  std::map<std::string, std::uint64_t> seen_;  // signature -> count
  std::map<std::string, std::string> saved_;   // signature -> case file
  std::uint64_t failures_ = 0;
  std::int64_t started_ = 0, last_progress_ = 0;
  bool stopping_ = false;
};

std::atomic<int> g_interrupted{0};

void on_interrupt(int) { g_interrupted = 1; }

void Supervisor::start_worker(std::size_t w, std::uint64_t first) {
  Worker& wk = workers_[w];
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int log = ::open(wk.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log >= 0) dup2(log, 2);
    worker_main(o_, slots_[w], fds[1], wk.work, first, stride_, end_);
  }
  ::close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  wk.pid = pid;
  wk.report_fd = fds[0];
  wk.first = first;
  wk.finished = false;
  slots_[w].started_ms = 0;
}

void Supervisor::drain(Worker& w) {
  if (w.report_fd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(w.report_fd, buf, sizeof buf);
    if (n <= 0) break;
    w.pending.append(buf, static_cast<std::size_t>(n));
  }
  for (std::size_t nl = w.pending.find('\n'); nl != std::string::npos; nl = w.pending.find('\n')) {
    const std::string l = w.pending.substr(0, nl);
    w.pending.erase(0, nl + 1);
    std::vector<std::string> f;
    std::istringstream in(l);
    for (std::string part; std::getline(in, part, '\t');) f.push_back(part);
    if (f.size() < 4) continue;
    Failure fl;
    fl.index = std::stoull(f[0]);
    fl.verdict.kind = static_cast<Verdict::Kind>(std::stoi(f[1]));
    fl.verdict.signature = f[2];
    fl.verdict.detail = f[3];
    queue_.push_back(fl);
  }
}

void Supervisor::service() {
  if (g_interrupted != 0 && !stopping_) {
    stopping_ = true;
    for (std::size_t w = 0; w < workers_.size(); ++w) slots_[w].stop = 1;
  }
  if (o_.seconds > 0 && !stopping_ && static_cast<double>(now_ms() - started_) > o_.seconds * 1000.0) {
    stopping_ = true;
    for (std::size_t w = 0; w < workers_.size(); ++w) slots_[w].stop = 1;
  }
  for (std::size_t w = 0; w < workers_.size(); ++w) {
    Worker& wk = workers_[w];
    if (wk.finished) continue;
    drain(wk);
    Slot& slot = slots_[w];
    const std::int64_t began = slot.started_ms.load();
    bool hung = false;
    if (began != 0 && static_cast<double>(now_ms() - began) > o_.timeout * 1000.0) {
      kill(wk.pid, SIGKILL);
      hung = true;
    }
    int status = 0;
    const pid_t r = waitpid(wk.pid, &status, hung ? 0 : WNOHANG);
    if (r != wk.pid) continue;
    drain(wk);
    ::close(wk.report_fd);
    wk.report_fd = -1;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (clean && !hung) {
      wk.finished = true;
      continue;
    }
    const std::uint64_t idx = slot.index.load();
    Failure f;
    f.index = idx;
    if (hung) f.verdict = hang_verdict(generate_case(o_.seed, idx, o_.grammar), slot.line.load(), o_.timeout);
    else f.verdict = death_verdict(status, read_file(wk.log));
    queue_.push_back(f);
    ++slot.done;
    if (stopping_ || (end_ != 0 && idx + stride_ >= end_)) {
      wk.finished = true;
      continue;
    }
    start_worker(w, idx + stride_);
  }
}

// Runs one case in a child process with the time bound; the verdict of the
// checks, of the sanitizer or of the clock.
Verdict Supervisor::run_in_child(const FuzzCase& c) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const fs::path work = root_ / "min";
  const fs::path log = root_ / "min.log";
  std::cout.flush();
  std::fflush(nullptr);
  Slot* slot = slots_ + workers_.size();
  slot->line = 0;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    signal(SIGINT, SIG_IGN);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) dup2(fd, 2);
    const Verdict v = run_case(c, work, [slot](std::size_t l) { slot->line = l; });
    write_all(fds[1], report_line({0, v}));
    std::fflush(nullptr);
    _exit(0);
  }
  ::close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string got;
  const std::int64_t began = now_ms();
  int status = 0;
  bool hung = false;
  for (;;) {
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (static_cast<double>(now_ms() - began) > o_.timeout * 1000.0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      hung = true;
      break;
    }
    service();
    pollfd p{fds[0], POLLIN, 0};
    poll(&p, 1, 5);
  }
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (hung) return hang_verdict(c, slot->line.load(), o_.timeout);
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return death_verdict(status, read_file(log));
  std::vector<std::string> f;
  std::istringstream in(got.substr(0, got.find('\n')));
  for (std::string part; std::getline(in, part, '\t');) f.push_back(part);
  Verdict v;
  if (f.size() >= 4) {
    v.kind = static_cast<Verdict::Kind>(std::stoi(f[1]));
    v.signature = f[2];
    v.detail = f[3];
  }
  return v;
}

void Supervisor::handle(const Failure& f) {
  ++failures_;
  const std::string& sig = f.verdict.signature;
  const bool first = seen_[sig]++ == 0;
  if (!first) return;
  std::cout << "FAIL " << kind_name(f.verdict.kind) << " in session " << f.index << " (seed " << o_.seed
            << "): " << f.verdict.detail << "\n";
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(sig)));
  const fs::path file = o_.crash_dir / (std::string(kind_name(f.verdict.kind)) + "-" + hash + ".case");
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::cout << "     known: " << file.string() << "\n";
    saved_[sig] = file.string() + " (known)";
    return;
  }
  const FuzzCase original = generate_case(o_.seed, f.index, o_.grammar);
  const bool hang = f.verdict.kind == Verdict::Kind::Hang;
  auto still_fails = [&](const FuzzCase& c) {
    if (g_interrupted != 0) return false;  // stopping: keep what was found so far
    const Verdict v = run_in_child(c);
    return hang ? v.kind == Verdict::Kind::Hang : v.signature == sig;
  };
  // A hang costs the whole time bound per attempt: fewer attempts.
  const FuzzCase small = minimise(original, still_fails, hang ? std::min(o_.minimise_tries, 25) : o_.minimise_tries);
  const std::string header = "failure: " + std::string(kind_name(f.verdict.kind)) + "\nsignature: " + sig +
                             "\ndetail: " + f.verdict.detail + "\nfound: seed " + std::to_string(o_.seed) +
                             " session " + std::to_string(f.index) + "\nreplay: kelp_fuzz --replay <this file>\n";
  fs::create_directories(o_.crash_dir, ec);
  std::ofstream(file, std::ios::binary) << case_text(small, header);
  saved_[sig] = file.string();
  std::cout << (o_.minimise_tries > 0 ? "     minimised to " : "     kept (not minimised): ") << small.lines.size() << " lines, " << small.files.size()
            << " files: " << file.string() << "\n";
  std::cout.flush();
}

void Supervisor::progress(bool final) {
  std::uint64_t done = 0;
  for (std::size_t w = 0; w < workers_.size(); ++w) done += slots_[w].done.load();
  const double secs = static_cast<double>(now_ms() - started_) / 1000.0;
  if (!o_.quiet || final)
    std::cout << (final ? "done: " : "      ") << done << " sessions in " << static_cast<long>(secs) << " s ("
              << static_cast<long>(secs > 0 ? static_cast<double>(done) / secs : 0) << "/s), " << failures_
              << " failing, " << seen_.size() << " distinct" << std::endl;
}

int Supervisor::run() {
  // Scratch space in memory when there is some: the sessions write and
  // remove a few files each, and the state file is synced to disk.
  fs::path tmp = o_.tmp;
  if (tmp.empty()) tmp = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (tmp / "kelp-fuzz-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  root_ = tmpl;
  const std::size_t nslots = static_cast<std::size_t>(o_.jobs) + 1;
  void* mem = mmap(nullptr, sizeof(Slot) * nslots, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    std::perror("mmap");
    return 2;
  }
  slots_ = new (mem) Slot[nslots]();
  // The first drawing of a process sets up cairo's fonts, which takes longer
  // than a whole session: done once here, every worker inherits it.
  {
    FuzzCase warm;
    warm.lines = {"warm-up", "P", "", "Q"};
    run_case(warm, root_ / "warm");
  }
  signal(SIGINT, on_interrupt);
  signal(SIGTERM, on_interrupt);
  signal(SIGPIPE, SIG_IGN);

  // Session i belongs to shard i mod shards; within this process worker w
  // takes every jobs-th of the shard's sessions.
  stride_ = o_.shards * static_cast<std::uint64_t>(o_.jobs);
  end_ = o_.sessions == 0 ? 0 : o_.start + o_.sessions;
  workers_.resize(static_cast<std::size_t>(o_.jobs));
  started_ = last_progress_ = now_ms();
  std::uint64_t base = o_.start;
  while (base % o_.shards != o_.shard) ++base;
  for (std::size_t w = 0; w < workers_.size(); ++w) {
    workers_[w].work = root_ / ("w" + std::to_string(w));
    workers_[w].log = root_ / ("w" + std::to_string(w) + ".log");
    const std::uint64_t first = base + o_.shards * w;
    if (end_ != 0 && first >= end_) {
      workers_[w].finished = true;
      continue;
    }
    start_worker(w, first);
  }
  std::cout << "kelp_fuzz: seed " << o_.seed << ", shard " << o_.shard << "/" << o_.shards << ", " << o_.jobs
            << " worker(s), time bound " << o_.timeout << " s per session, scratch " << root_.string() << std::endl;

  for (;;) {
    service();
    while (!queue_.empty()) {
      const Failure f = queue_.front();
      queue_.erase(queue_.begin());
      handle(f);
    }
    bool all = true;
    for (const Worker& w : workers_) all = all && w.finished;
    if (all) break;
    if (now_ms() - last_progress_ > 10000) {
      last_progress_ = now_ms();
      progress(false);
    }
    usleep(20000);
  }
  progress(true);
  for (const auto& [sig, n] : seen_) {
    const auto s = saved_.find(sig);
    std::cout << "  " << n << " x " << sig << (s != saved_.end() ? "  -> " + s->second : std::string()) << "\n";
  }
  std::error_code ec;
  fs::remove_all(root_, ec);
  return failures_ == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------

int replay(const Options& o) {
  int bad = 0;
  std::string tmpl = (fs::temp_directory_path() / "kelp-fuzz-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 2;
  for (const std::string& file : o.replay) {
    const std::optional<FuzzCase> c = parse_case(read_file(file));
    if (!c) {
      std::cout << file << ": not a case file\n";
      bad = 2;
      continue;
    }
    std::string printed;
    const Verdict v = run_case(*c, tmpl, {}, &printed);
    if (o.print) std::cout << printed;
    std::cout << file << ": " << kind_name(v.kind) << (v.failed() ? ": " + v.detail : std::string()) << "\n";
    if (v.failed()) bad = std::max(bad, 1);
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  return bad;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--sessions") o.sessions = std::stoull(value());
    else if (a == "--seconds") o.seconds = std::stod(value());
    else if (a == "--jobs") o.jobs = std::max(1, std::stoi(value()));
    else if (a == "--shard") o.shard = std::stoull(value());
    else if (a == "--shards") o.shards = std::max<std::uint64_t>(1, std::stoull(value()));
    else if (a == "--start") o.start = std::stoull(value());
    else if (a == "--timeout") o.timeout = std::stod(value());
    else if (a == "--minimise-tries") o.minimise_tries = std::stoi(value());
    else if (a == "--crash-dir") o.crash_dir = value();
    else if (a == "--tmp") o.tmp = value();
    else if (a == "--tame") o.grammar.tame = true;
    else if (a == "--plots") o.grammar.plot_percent = std::stoi(value());
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--print") o.print = true;
    else if (a == "--show") o.show = true;
    else if (a == "--replay") {
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.replay.emplace_back(argv[++i]);
    } else {
      std::cerr << "kelp_fuzz: unknown option " << a << "\n";
      return false;
    }
  }
  if (o.shard >= o.shards) {
    std::cerr << "kelp_fuzz: --shard must be below --shards\n";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kelp::fuzz

int main(int argc, char** argv) {
  using namespace kelp::fuzz;
  Options o;
  try {
    if (!parse(argc, argv, o)) return 2;
  } catch (const std::exception& e) {
    std::cerr << "kelp_fuzz: " << e.what() << "\n";
    return 2;
  }
  // The plot module stays loaded for the whole run, so that sessions that
  // draw do not load and unload cairo each time.
  for (const auto& dir : kelp::PlotModules::default_module_dirs())
    if (dlopen((dir / "kelp-plot.so").c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) break;
  if (o.show) {
    std::cout << case_text(generate_case(o.seed, o.start, o.grammar), "seed " + std::to_string(o.seed) + " session " +
                                                                          std::to_string(o.start) + "\n");
    return 0;
  }
  if (!o.replay.empty()) return replay(o);
  Supervisor s(o);
  return s.run();
}
