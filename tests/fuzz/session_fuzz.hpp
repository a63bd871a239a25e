// The session fuzzer's core: a grammar that makes random KELP sessions (typed
// lines plus damaged files placed in the data directory), one in-process run
// of such a session on the string console with the checks every session must
// pass, the case file that keeps a failing session, and the line-wise
// delta-debugging that shrinks it. The process handling (workers, time bound,
// sanitizer reports) lives in fuzz_main.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelp::fuzz {

// A file placed in the data directory before the session starts; the path is
// relative to the data directory ("PROT/N2COEFF.TXT").
struct FuzzFile {
  std::string path;
  std::string bytes;
};

// What a case runs: a session at the prompt, `kelp plan --input FILE.json`
// or `kelp log FILE` (the file modes, file_fuzz.hpp).
enum class Mode { Sessions, PlanInput, Log };

const char* mode_name(Mode m);  // "sessions", "input", "log": the names --mode takes
std::optional<Mode> mode_of(const std::string& name);

// One session: the files placed beforehand and the typed lines (the first one
// answers the protocol comment prompt). No line holds a '\n'.
// In the file modes: the one file given on the command line, and as lines
// the options beside it.
struct FuzzCase {
  Mode mode = Mode::Sessions;
  std::vector<FuzzFile> files;
  std::vector<std::string> lines;
  // The file modes: the valid file the case was mutated from (a name of the
  // seed table), against which a failure is blamed on the fields changed.
  std::string base;
  // Plots are drawn and saved (cairo, PNG); otherwise the plot module is not
  // found and the plot commands say so in one line. Drawing costs as much as
  // the rest of a session, so only some sessions draw.
  bool draw_plots = true;
  // The answers are typed by a person at a terminal: scaled answers wait for
  // ENTER, command words typed as answers are named, and a line "^C" is
  // Ctrl-C typed there (the question is cancelled).
  bool terminal = false;

  std::string input() const;  // the lines, each ended by '\n'
};

struct GrammarOptions {
  // Leave out the inputs behind the classes of fault known today: absurd and
  // negative depths, extreme exponents, very long exposures, coefficient files
  // with empty or zero columns, the protocol's own name at the F prompt.
  bool tame = false;
  int min_commands = 5;
  int max_commands = 30;
  int plot_percent = 10;  // sessions that draw their plots
  int terminal_percent = 25;  // sessions typed at a terminal, with a few Ctrl-C
};

// The command words the session grammar picks from: every spelling of every
// row of the command table except the second command processor ("!").
const std::vector<std::string>& command_words();

// The session number `index` of the run seeded with `seed`; the same pair
// always gives the same case.
FuzzCase generate_case(std::uint64_t seed, std::uint64_t index, const GrammarOptions& opt);

// What a session did wrong; kind None when it passed every check.
struct Verdict {
  enum class Kind {
    None, Exception, NanInf, NoClosingRecord, UnreadableState, BadPlanJson, Crash, Hang,
    // The file modes: an exit status other than 0, 1 or 2; on exit 2 not
    // exactly one line on the error stream naming what is wrong (or one that
    // shows raw control bytes); a null where the JSON written holds a number;
    // standard output that is not the JSON asked for; a number too wide for
    // its column (asterisks).
    ExitStatus, ErrorLine, NullNumber, BadOutput, Overflow
  };
  Kind kind = Kind::None;
  std::string detail;     // the offending line, the exception text, the report
  std::string signature;  // the same for the same fault: numbers and paths left out
  // The file modes: what of the file differs from its seed where the output
  // names no cause (file_fuzz.hpp); told apart from the signature so that
  // the shrinking may take away what does not matter.
  std::string blame;

  Verdict() = default;
  Verdict(Kind k, std::string d, std::string s, std::string b = {})
      : kind(k), detail(std::move(d)), signature(std::move(s)), blame(std::move(b)) {}

  bool failed() const { return kind != Kind::None; }
};

const char* kind_name(Verdict::Kind k);

// Reports the number of the typed line being read (0 = the comment), so that
// a process watching the run can name where a session stopped.
using LineHook = std::function<void(std::size_t)>;

// Runs the session in-process with `work_dir` as scratch space (created if
// needed; the session's data directory is made below it and removed after
// the run) and checks it: no exception escapes, no NaN or infinity among the
// printed numbers, the protocol ends with the closing record, every state
// file the session wrote reads back, and a PROT/PLAN.JSON it wrote passes
// plan_json_fault(). Sanitizer reports and hangs are the
// watching process's business. `out`, when given, receives what was printed.
Verdict run_case(const FuzzCase& c, const std::filesystem::path& work_dir, const LineHook& on_line = {},
                 std::string* out = nullptr);

// What is wrong with a written plan file, if anything: it must parse as JSON,
// hold a list of dives, and in each dive the segments (none when the diver is
// at the surface already) must follow one another (each run time is the one
// before plus the duration) and end on the dive's run time, to the four
// decimals the file keeps.
std::optional<std::string> plan_json_fault(const std::string& text);

// The first printed line that shows NaN or an infinity as a number, if any.
// Lines in which the program only repeats a typed answer (the state file's
// name) are not counted.
std::optional<std::string> nan_or_inf_line(const std::string& printed, const std::vector<std::string>& typed);

// The signature of a line that shows NaN or an infinity: the words in front
// of the first such number.
std::string nan_inf_signature(const std::string& line);

// A signature of a printed line: digits and repeated blanks left out, so the
// same fault in another row or with other numbers gives the same signature.
std::string line_signature(const std::string& line);

// Case files: a small header (free text lines, then "file <path> <size>" and
// "input <size>" blocks with the raw bytes), readable by a person and exact
// for control bytes.
std::string case_text(const FuzzCase& c, const std::string& header);
std::optional<FuzzCase> parse_case(const std::string& text);

// Delta debugging over the typed lines, then over the placed files: the
// smallest case found for which `still_fails` holds. `still_fails` is called
// at most `max_tries` times.
FuzzCase minimise(const FuzzCase& c, const std::function<bool(const FuzzCase&)>& still_fails, int max_tries);

// FNV-1a, for file names of signatures.
std::uint64_t fnv1a(const std::string& s);

}  // namespace kelp::fuzz
