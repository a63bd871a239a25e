// kelp_fuzz: runs random KELP cases in worker processes, each case
// in-process: sessions at the prompt on the string console
// (session_fuzz.hpp), or damaged files through `kelp plan --input` and `kelp
// log` (file_fuzz.hpp). The supervising process watches the workers: a
// worker that dies has met a crash or a sanitizer report, a case that
// outlives the time bound is a hang (the worker is killed and started again
// behind it), and the checks of a case that ended are reported by the worker
// itself. Every new failure is shrunk by delta debugging, each attempt in a
// child process of its own, and kept in the crash directory.
// `kelp_fuzz --help` lists the options.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/file_fuzz.hpp"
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
  Mode mode = Mode::Sessions;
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
  bool help = false;
  GrammarOptions grammar;
  MutationOptions mutation;
  fs::path crash_dir = KELP_FUZZ_CRASH_DIR;
  fs::path tmp;
  fs::path extract;
  std::vector<std::string> replay;
};

// Case number `index` of the run, of the mode asked for.
FuzzCase make_case(const Options& o, std::uint64_t index) {
  if (o.mode == Mode::Sessions) return generate_case(o.seed, index, o.grammar);
  return generate_file_case(o.mode, o.seed, index, o.mutation);
}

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
  std::atomic<int> making;  // the case is being made, not run yet
};

// A failure as reported: the session, what went wrong, and the signature
// that tells one fault from another.
struct Failure {
  std::uint64_t index = 0;
  Verdict verdict;
  bool making = false;  // the worker failed while making the case: a fault of the fuzzer itself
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
  // Where a stack overflows is wherever the recursion happened to be.
  if (summary.find("stack-overflow") != std::string::npos) summary = "stack overflow";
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
  if (c.mode != Mode::Sessions) {
    Verdict v;
    v.kind = Verdict::Kind::Hang;
    v.detail = "still running after " + std::to_string(timeout) + " s: " + one_line(file_case_command(c));
    v.signature = std::string("hang: kelp ") + (c.mode == Mode::PlanInput ? "plan --input" : "log");
    v.blame = blame(c);
    return v;
  }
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
         one_line(f.verdict.signature) + "\t" + one_line(f.verdict.detail) + "\t" + one_line(f.verdict.blame) + "\n";
}

// A report line read back; empty when it is not one.
std::optional<Failure> parse_report(const std::string& l) {
  std::vector<std::string> f;
  std::istringstream in(l);
  for (std::string part; std::getline(in, part, '\t');) f.push_back(part);
  if (f.size() < 4) return std::nullopt;
  Failure fl;
  fl.index = std::stoull(f[0]);
  fl.verdict.kind = static_cast<Verdict::Kind>(std::stoi(f[1]));
  fl.verdict.signature = f[2];
  fl.verdict.detail = f[3];
  if (f.size() > 4) fl.verdict.blame = f[4];
  return fl;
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
    slot.index = idx;
    slot.line = 0;
    slot.making = 1;
    slot.started_ms = now_ms();  // making the case counts towards the time bound
    const FuzzCase c = make_case(o, idx);
    slot.making = 0;
    const Verdict v = run_any_case(c, work, [&slot](std::size_t l) { slot.line = l; });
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
  std::map<std::string, std::uint64_t> seen_;               // signature -> count
  std::map<std::string, std::vector<std::string>> saved_;   // signature -> case files
  std::map<std::string, std::set<std::string>> claimed_;    // signature -> fields blamed for it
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
    if (const std::optional<Failure> fl = parse_report(l)) queue_.push_back(*fl);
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
    if (slot.making.load() != 0) {
      // Not made again here: that would take the supervisor down with it.
      f.making = true;
      f.verdict = hung ? Verdict(Verdict::Kind::Hang, "still making the case after the time bound", "fuzzer: hang making a case")
                       : death_verdict(status, read_file(wk.log));
      f.verdict.signature = "fuzzer: making a case: " + f.verdict.signature;
    } else {
      const FuzzCase c = make_case(o_, idx);
      if (hung) f.verdict = hang_verdict(c, slot.line.load(), o_.timeout);
      else f.verdict = death_verdict(status, read_file(wk.log));
      if (!hung && c.mode != Mode::Sessions) f.verdict.blame = blame(c);
    }
    slot.making = 0;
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
    const Verdict v = run_any_case(c, work, [slot](std::size_t l) { slot->line = l; });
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
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    Verdict v = death_verdict(status, read_file(log));
    if (c.mode != Mode::Sessions) v.blame = blame(c);
    return v;
  }
  const std::optional<Failure> f = parse_report(got.substr(0, got.find('\n')));
  return f ? f->verdict : Verdict{};
}

// The fields a blame names ("settings.gases[].role: missing; ..." gives
// "settings.gases[].role"): a fault of one field whatever its wrong value.
std::set<std::string> blamed_fields(const std::string& blame) {
  std::set<std::string> out;
  std::size_t from = 0;
  while (from < blame.size()) {
    std::size_t e = blame.find("; ", from);
    if (e == std::string::npos) e = blame.size();
    const std::string entry = blame.substr(from, e - from);
    out.insert(entry.substr(0, entry.find(": ")));
    from = e + 2;
  }
  return out;
}

bool shares_one(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& x : a)
    if (b.count(x) != 0) return true;
  return false;
}

void Supervisor::handle(const Failure& f) {
  ++failures_;
  const std::string& sig = f.verdict.signature;
  // A failure is new when its signature is, or (for a file) when it changed
  // none of the fields blamed for that signature before.
  std::set<std::string>& claimed = claimed_[sig];
  const std::set<std::string> fields = blamed_fields(f.verdict.blame);
  const bool seen = seen_[sig]++ > 0;
  if (seen && (fields.empty() || shares_one(fields, claimed))) return;
  std::cout << "FAIL " << kind_name(f.verdict.kind) << " in case " << f.index << " (seed " << o_.seed
            << "): " << f.verdict.detail << (f.verdict.blame.empty() ? "" : " [" + f.verdict.blame + "]") << "\n";
  auto file_of = [&](const std::string& key) {
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    return o_.crash_dir / (std::string(kind_name(f.verdict.kind)) + "-" + hash + ".case");
  };
  std::error_code ec;
  if (f.making) {
    std::cout << "     a fault of the fuzzer, not kept: kelp_fuzz --show --mode " << mode_name(o_.mode) << " --seed " << o_.seed
              << " --start " << f.index << " makes the case" << std::endl;
    return;
  }
  const FuzzCase original = make_case(o_, f.index);
  if (original.mode == Mode::Sessions && fs::exists(file_of(sig), ec)) {
    std::cout << "     known: " << file_of(sig).string() << "\n";
    saved_[sig].push_back(file_of(sig).string() + " (known)");
    return;
  }
  const bool hang = f.verdict.kind == Verdict::Kind::Hang;
  // The same fault: the same signature (for a file, whatever else of it
  // changed; the blame of the small case says what matters).
  auto still_fails = [&](const FuzzCase& c) {
    if (g_interrupted != 0) return false;  // stopping: keep what was found so far
    const Verdict v = run_in_child(c);
    if (hang) return v.kind == Verdict::Kind::Hang;
    return v.kind == f.verdict.kind && v.signature == sig;
  };
  // A hang costs the whole time bound per attempt: fewer attempts.
  const int tries = hang ? std::min(o_.minimise_tries, 25) : o_.minimise_tries;
  const FuzzCase small = original.mode == Mode::Sessions ? minimise(original, still_fails, tries)
                                                         : minimise_file_case(original, still_fails, tries);
  std::string header = "failure: " + std::string(kind_name(f.verdict.kind)) + "\nsignature: " + sig +
                       "\ndetail: " + f.verdict.detail + "\nfound: seed " + std::to_string(o_.seed) + " case " +
                       std::to_string(f.index) + " of mode " + mode_name(o_.mode) +
                       "\nreplay: kelp_fuzz --replay <this file> --print\n";
  std::string key = sig;
  if (original.mode != Mode::Sessions) {
    const std::string b = f.verdict.blame.empty() ? std::string() : blame(small);
    const std::set<std::string> small_fields = blamed_fields(b);
    const bool same = seen && shares_one(small_fields, claimed);
    claimed.insert(small_fields.begin(), small_fields.end());
    if (same) {
      std::cout << "     shrunk, it is the fault seen before: " << b << "\n";
      return;
    }
    header += "command: " + one_line(file_case_command(small)) + "  (kelp_fuzz --replay <this file> --extract DIR writes the file)\n";
    if (!b.empty()) header += "blame: " + b + "\n";
    if (!b.empty()) key += " @ " + b;
  }
  const fs::path file = file_of(key);
  if (fs::exists(file, ec)) {
    std::cout << "     known: " << file.string() << "\n";
    saved_[sig].push_back(file.string() + " (known)");
    return;
  }
  fs::create_directories(o_.crash_dir, ec);
  std::ofstream(file, std::ios::binary) << case_text(small, header);
  saved_[sig].push_back(file.string());
  if (original.mode == Mode::Sessions)
    std::cout << (o_.minimise_tries > 0 ? "     minimised to " : "     kept (not minimised): ") << small.lines.size() << " lines, "
              << small.files.size() << " files: " << file.string() << "\n";
  else
    std::cout << (o_.minimise_tries > 0 ? "     minimised to " : "     kept (not minimised): ") << small.files[0].bytes.size()
              << " bytes, " << small.lines.size() << " option words: " << file.string() << "\n";
  std::cout.flush();
}

void Supervisor::progress(bool final) {
  std::uint64_t done = 0;
  for (std::size_t w = 0; w < workers_.size(); ++w) done += slots_[w].done.load();
  const double secs = static_cast<double>(now_ms() - started_) / 1000.0;
  if (!o_.quiet || final)
    std::cout << (final ? "done: " : "      ") << done << (o_.mode == Mode::Sessions ? " sessions in " : " files in ") << static_cast<long>(secs) << " s ("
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
  // The seed files of a file mode are made once, before the workers start.
  try {
    seed_files(o_.mode);
  } catch (const std::exception& e) {
    std::cerr << "kelp_fuzz: " << e.what() << "\n";
    return 2;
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
  std::cout << "kelp_fuzz: " << mode_name(o_.mode) << ", seed " << o_.seed << ", shard " << o_.shard << "/" << o_.shards << ", " << o_.jobs
            << " worker(s), time bound " << o_.timeout << " s per case, scratch " << root_.string() << std::endl;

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
    std::cout << "  " << n << " x " << sig << "\n";
    for (const std::string& file : saved_[sig]) std::cout << "      -> " << file << "\n";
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
    if (!o.extract.empty()) {
      std::error_code ec;
      fs::create_directories(o.extract, ec);
      for (const FuzzFile& f : c->files) std::ofstream(o.extract / f.path, std::ios::binary) << f.bytes;
      if (c->mode != Mode::Sessions) std::cout << "cd " << o.extract.string() << " && " << file_case_command(*c) << "\n";
    }
    std::string printed;
    const Verdict v = run_any_case(*c, tmpl, {}, &printed);
    if (o.print) std::cout << printed;
    std::cout << file << ": " << kind_name(v.kind) << (v.failed() ? ": " + v.detail : std::string())
              << (v.blame.empty() ? "" : " [" + v.blame + "]") << "\n";
    if (v.failed()) bad = std::max(bad, 1);
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  return bad;
}

// The options, one row each: the usage and the parsing are made from it.
struct OptionRow {
  const char* name;
  const char* value;  // empty: a switch
  const char* help;
  std::function<void(Options&, const std::string&)> apply;
};

const std::vector<OptionRow>& option_rows() {
  static const std::vector<OptionRow> rows = {
      {"--mode", "sessions|input|log",
       "what is fuzzed: sessions at the prompt, damaged plan files through kelp plan --input, or damaged recorded "
       "dives (UDDF, logbook XML, CSV) through kelp log (sessions)",
       [](Options& o, const std::string& v) {
         const std::optional<Mode> m = mode_of(v);
         if (!m) throw std::invalid_argument("--mode: '" + v + "' is not sessions, input or log");
         o.mode = *m;
       }},
      {"--seed", "N", "the run's seed; with the case number it names a case (1)",
       [](Options& o, const std::string& v) { o.seed = std::stoull(v); }},
      {"--sessions", "N", "cases to run, sessions or files (0: until stopped)",
       [](Options& o, const std::string& v) { o.sessions = std::stoull(v); }},
      {"--seconds", "S", "stop after S seconds (0: no limit)", [](Options& o, const std::string& v) { o.seconds = std::stod(v); }},
      {"--jobs", "J", "worker processes (1)", [](Options& o, const std::string& v) { o.jobs = std::max(1, std::stoi(v)); }},
      {"--shard", "K", "run only the cases K, K+M, K+2M, ... (0)", [](Options& o, const std::string& v) { o.shard = std::stoull(v); }},
      {"--shards", "M", "the number of shards (1)",
       [](Options& o, const std::string& v) { o.shards = std::max<std::uint64_t>(1, std::stoull(v)); }},
      {"--start", "I", "the first case number (0)", [](Options& o, const std::string& v) { o.start = std::stoull(v); }},
      {"--timeout", "S", "time bound per case in seconds; longer is a hang (10)",
       [](Options& o, const std::string& v) { o.timeout = std::stod(v); }},
      {"--tame", "",
       "leave out the inputs behind the classes of fault known today (absurd answers and files in the sessions; "
       "wrong types in the plan fields read with a default, NaN and absurd magnitudes in recorded dives, a CSV's "
       "byte-order mark)",
       [](Options& o, const std::string&) { o.grammar.tame = o.mutation.tame = true; }},
      {"--plots", "PERCENT", "sessions that draw their plots (10)",
       [](Options& o, const std::string& v) { o.grammar.plot_percent = std::stoi(v); }},
      {"--max-copies", "N", "the most copies of one element or row a damaged file gets (100000)",
       [](Options& o, const std::string& v) { o.mutation.max_copies = std::stoi(v); }},
      {"--crash-dir", "DIR", "where new failures are kept (" KELP_FUZZ_CRASH_DIR ")",
       [](Options& o, const std::string& v) { o.crash_dir = v; }},
      {"--tmp", "DIR", "scratch space (/dev/shm when writable, else the temporary folder)",
       [](Options& o, const std::string& v) { o.tmp = v; }},
      {"--minimise-tries", "N", "runs spent shrinking each new failure (300; 0: kept as found)",
       [](Options& o, const std::string& v) { o.minimise_tries = std::stoi(v); }},
      {"--quiet", "", "no progress lines, only failures and the summary", [](Options& o, const std::string&) { o.quiet = true; }},
      {"--replay", "FILE...", "run the case files given and say how each ends (exit 1 when one fails)", nullptr},
      {"--print", "", "with --replay: show what the case printed", [](Options& o, const std::string&) { o.print = true; }},
      {"--extract", "DIR", "with --replay: write the case's files into DIR (and name the command of a file case)",
       [](Options& o, const std::string& v) { o.extract = v; }},
      {"--show", "", "print case --start of --seed (and --mode) instead of running it",
       [](Options& o, const std::string&) { o.show = true; }},
      {"--help", "", "this text", [](Options& o, const std::string&) { o.help = true; }},
  };
  return rows;
}

std::string usage() {
  std::string text =
      "usage: kelp_fuzz [options]                  random cases until stopped or counted\n"
      "       kelp_fuzz --replay FILE... [--print] [--extract DIR]\n"
      "       kelp_fuzz --show [--mode M] --seed N --start I\n"
      "options:\n";
  std::size_t width = 0;
  auto shown = [](const OptionRow& r) { return std::string(r.name) + (*r.value != '\0' ? " " + std::string(r.value) : ""); };
  for (const OptionRow& r : option_rows()) width = std::max(width, shown(r).size());
  // The help of an option is broken between words to fit the line.
  constexpr std::size_t kLine = 100;
  for (const OptionRow& r : option_rows()) {
    std::string line = "  " + shown(r) + std::string(width + 2 - shown(r).size(), ' ');
    const std::size_t indent = line.size();
    std::istringstream words(r.help);
    bool first = true;
    for (std::string w; words >> w; first = false) {
      if (!first && line.size() + 1 + w.size() > kLine) {
        text += line + "\n";
        line = std::string(indent, ' ') + w;
      } else {
        line += (first ? "" : " ") + w;
      }
    }
    text += line + "\n";
  }
  text += "make fuzz runs the sessions under ASan/UBSan with a new seed; make fuzz FUZZ_MODE=input (or log) the files.\n";
  return text;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto& rows = option_rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&a](const OptionRow& r) { return a == r.name; });
    if (row == rows.end()) {
      std::cerr << "kelp_fuzz: unknown option " << a << " (kelp_fuzz --help lists them)\n";
      return false;
    }
    if (a == "--replay") {
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.replay.emplace_back(argv[++i]);
      continue;
    }
    std::string value;
    if (*row->value != '\0') {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      value = argv[++i];
    }
    try {
      row->apply(o, value);
    } catch (const std::invalid_argument& e) {
      if (std::string(e.what()).rfind("--", 0) == 0) throw;
      throw std::invalid_argument(a + ": '" + value + "' is not a number");
    } catch (const std::out_of_range&) {
      throw std::invalid_argument(a + ": '" + value + "' is out of range");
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
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  // The plot module stays loaded for the whole run, so that sessions that
  // draw do not load and unload cairo each time.
  for (const auto& dir : kelp::PlotModules::default_module_dirs())
    if (dlopen((dir / "kelp-plot.so").c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) break;
  if (o.show) {
    std::cout << case_text(make_case(o, o.start), "seed " + std::to_string(o.seed) + " case " + std::to_string(o.start) + "\n");
    return 0;
  }
  if (!o.replay.empty()) return replay(o);
  Supervisor s(o);
  return s.run();
}
