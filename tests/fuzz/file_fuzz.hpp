// The file modes of the fuzzer: `kelp plan --input FILE.json` on plan files
// that `kelp plan --format json` wrote for a small table of plans, and `kelp
// log FILE` on small UDDF, logbook XML and CSV files of the fuzzer's own, each
// file damaged (mutate.hpp) and run in-process through the front end's entry
// point with string streams. Every run must pass: no exception escapes (the
// program would abort), the exit status is 0, 1 or 2, on 1 or 2 the error
// stream holds exactly one line that names what is wrong and shows no raw
// control bytes, and what is printed shows no NaN, infinity or overflowed
// column (in JSON: no null where a number belongs, and JSON when it was asked
// for). Crashes, sanitizer reports and hangs are the watching process's
// business, as for the sessions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/mutate.hpp"
#include "fuzz/session_fuzz.hpp"

namespace kelp::fuzz {

// A valid file a mode starts from; `name` ends in the file's usual suffix.
struct SeedFile {
  std::string name;
  std::string text;
};

// The seed table of a file mode. The plan files are made on first use by
// the plan front end itself (a table of options: air, trimix with deco
// gases, multi-level, repetitive, VPM-B, a rebreather with bailout, imperial
// units); a plan of the table that fails is an exception.
const std::vector<SeedFile>& seed_files(Mode mode);

// Case number `index` of the run seeded with `seed`: a seed file damaged, and
// the options beside it. The same pair gives the same case (for the plan
// files, with the same build).
FuzzCase generate_file_case(Mode mode, std::uint64_t seed, std::uint64_t index, const MutationOptions& opt);

// The arguments after "kelp plan" or "kelp log" for the case, its file
// written at `path`; an option value "@/NAME" is a file NAME in `dir`.
std::vector<std::string> file_case_args(const FuzzCase& c, const std::string& path, const std::string& dir);

// The command line of a case as a person types it, the file by its name.
std::string file_case_command(const FuzzCase& c);

// What a run of the front end gave.
struct FrontEndRun {
  int status = 0;
  std::string out, err;
};

// The checks of one finished run. `path` and `dir` (the file's name and
// the folder of the run) are left out of the details and signatures.
Verdict check_front_end_run(const FuzzCase& c, const FrontEndRun& run, const std::string& path, const std::string& dir);

// Runs the case in-process with `work_dir` as scratch space and checks it;
// `out`, when given, receives both streams and the exit status.
Verdict run_file_case(const FuzzCase& c, const std::filesystem::path& work_dir, std::string* out = nullptr);

// Either kind of case: a session (run_case) or a file mode.
Verdict run_any_case(const FuzzCase& c, const std::filesystem::path& work_dir, const LineHook& on_line = {},
                     std::string* out = nullptr);

// What in the case's file differs from its seed file, for the signature of a
// failure whose output does not name a cause (an exception, a crash, a
// hang): for a plan file the fields of "settings" that changed type or grew
// long ("settings.gases[].switch_depth_given: boolean -> string"), or when
// none did, those that went missing; for a recorded dive the format and the
// size; for either, nesting 1,000 deep or more where there is such.
std::string blame(const FuzzCase& c);

// The options, then the file, made smaller while `still_fails` holds, in at
// most `max_tries` calls of it.
FuzzCase minimise_file_case(const FuzzCase& c, const std::function<bool(const FuzzCase&)>& still_fails, int max_tries);

}  // namespace kelp::fuzz
