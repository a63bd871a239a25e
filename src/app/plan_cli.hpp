// `kelp plan [options]`: one dive plan without a session. Reads the options
// into a plan::PlanInput over the start-up state, runs the plan engine and
// writes the runtime table, CSV or JSON, and with --png the profile picture;
// with --contingency the variants beside it, with --slate the wet notes.
// A bad value is one line on the error stream naming the option and the
// reason, exit status 2. Every option is one row of a table (name, value,
// help, how it is applied) from which the usage and the help are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "output/plan_units.hpp"
#include "plan/contingency.hpp"
#include "plan/plan.hpp"
#include "state/profile_state.hpp"

namespace kelp {

enum class PlanFormat { Table, Csv, Json };

struct PlanCommand {
  plan::PlanInput input;
  ProfileState env;  // start-up state with salt water and 1.01325 bar, or --water and --air-pressure
  PlanFormat format = PlanFormat::Table;
  std::optional<std::filesystem::path> png;  // --png FILE
  bool transitions = false;                  // --transitions: the table shows the moves between stops
  // --units: what the options are typed in and the table and CSV show; the
  // input and the JSON are metric whatever it is.
  UnitSystem units = UnitSystem::Metric;
  // What the stop step and the last stop are whole numbers of: the units
  // typed, or for --input those the file's plan was typed in.
  UnitSystem stop_grid = UnitSystem::Metric;
  bool contingency = false;                  // --contingency: the variants deeper, longer, both, lost gas
  plan::ContingencyOptions contingency_options;  // --deeper, --longer
  std::optional<std::filesystem::path> slate;    // --slate FILE.pdf|FILE.png
  std::string input_file;                    // --input FILE.json: the plan of its settings
  bool help = false;
};

struct PlanCommandParse {
  PlanCommand command;
  std::string error;  // "kelp plan: --option: reason"; empty when all is well
};

// The levels every plan takes, as `kelp plan --level` and PLAN N at the
// prompt read them: a depth up to 300 m, a run time up to 24 hours.
inline constexpr double kPlanMaxDepth = 300.0;      // m
inline constexpr double kPlanMaxRuntime = 24 * 60.0;  // min
// How many of each one plan takes, on the command line or from a plan's
// file: more than a diver carries or dives in a day, few enough that no
// file makes the planning slow.
inline constexpr std::size_t kPlanMaxGases = 10;      // travel, deco and bailout gases
inline constexpr std::size_t kPlanMaxCylinders = 20;
inline constexpr std::size_t kPlanMaxLevels = 100;    // in one dive
inline constexpr std::size_t kPlanMaxDives = 20;      // the first and its repetitive dives
// A plan file read by --input: the largest plan of those counts writes a few
// megabytes with its segments; the settings alone are a few kilobytes.
inline constexpr std::uintmax_t kPlanMaxFileBytes = 16u << 20;

// The options after the word "plan".
PlanCommandParse parse_plan_command(const std::vector<std::string>& args);

// Runs `kelp plan` with these options; returns the exit status.
int run_plan_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text ("usage: kelp plan ..."), one line per option with its help
// (for `kelp plan --help` and `kelp --help`) and the option names, all made
// from the one table of options the parser reads.
std::string plan_usage();
std::vector<std::string> plan_option_lines();
std::vector<std::string> plan_option_names();

}  // namespace kelp
