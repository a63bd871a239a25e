// kelp: the interactive decompression calculator. Parses the command line,
// finds the data directory, and runs the command loop on the terminal. The
// exit status is 0, 2 for a usage error or no data directory, and 128 + n
// when signal n ended the run; `kelp plan` and `kelp log` run as front ends
// (app/front_end.hpp).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "app/build_info.hpp"
#include "app/command_loop.hpp"
#include "app/front_end.hpp"
#include "app/log_cli.hpp"
#include "app/options.hpp"
#include "app/plan_cli.hpp"
#include "app/session.hpp"
#include "app/signals.hpp"
#include "app/terminal_console.hpp"
#include "output/plot_window.hpp"

int main(int argc, char** argv) {
  using namespace kelp;
  // The subcommand must be the first argument. Everything after it goes to the front end without
  // passing through parse_options, and no session, data directory or terminal is set up.
  if (argc > 1 && (std::string(argv[1]) == "plan" || std::string(argv[1]) == "log")) {
    const bool plan = std::string(argv[1]) == "plan";
    // On this path the SignalGuard is built with BrokenPipe::Ends; the session path uses the
    // default.
    SignalGuard signals(BrokenPipe::Ends);
    return run_front_end(plan ? "kelp plan" : "kelp log", plan ? run_plan_command : run_log_command,
                         std::vector<std::string>(argv + 2, argv + argc), STDOUT_FILENO, std::cerr);
  }
  Options opt = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  // An option error is reported before help and version are checked, so a bad option given
  // together with --help still exits 2.
  if (!opt.error.empty()) {
    std::cerr << opt.error << "\n" << kUsage << "\n";
    return 2;
  }
  if (opt.help) {
    std::cout << kUsage << "\n"
              << "Interactive decompression calculator for air, nitrox and trimix.\n"
              << "  --home DIR   data directory (protocol, state and coefficient files in DIR/PROT)\n"
              << "               default: $KELP_HOME, else $XDG_DATA_HOME/kelp, else ~/.local/share/kelp\n"
              << "  --help       this text\n"
              << "  --version    the version\n"
              << "kelp plan [options]: one dive plan without a session; its options\n"
              << "(defaults in parentheses, ... may be given more than once):\n";
    for (const std::string& l : plan_option_lines()) std::cout << l << "\n";
    std::cout << "kelp log FILE [options]: a recorded dive (UDDF, logbook XML, CSV) replayed (kelp log --help)\n"
              << "Type ? or HELP at the \" what next?\" prompt for the commands.\n"
              << "Dive plans at the prompt: GAS (gases), PLAN (runtime table, PROT/PLAN.CSV,\n"
              << "PLAN.JSON and PROFILE.PNG; ? at its question explains it), CMP (every schedule).\n";
    return 0;
  }
  if (opt.version) {
    std::cout << "kelp " << build_tag() << "\n";
    return 0;
  }
  const std::optional<std::filesystem::path> home =
      data_directory(opt, [](const char* n) -> const char* { return std::getenv(n); });
  if (!home) {
    std::cerr << kNoDataDirectory << "\n";
    return 2;
  }
  std::error_code ec;
  // Passing the error code keeps create_directories from throwing, and the run continues whether
  // or not PROT could be made.
  std::filesystem::create_directories(*home / "PROT", ec);

  // Built before the console and the session, it is destroyed after both.
  SignalGuard signals;
  TerminalConsole console;
  Session session(console, *home);
  // The plot-window flag is taken from session.env once the session exists and before the command
  // loop starts.
  session.plot_window = display_present(session.env);
  return run_kelp(session);
}
