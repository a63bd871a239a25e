// Session: what every command routine is handed — the one ProfileState, the
// text window (Console), the data directory standing for C:\KELP\ (PROT/ and
// LIB/ below it), the open protocol file, the last command word, and the
// operating system as the program sees it (environment variables, the local
// clock, processor time, the second command processor). Owned by main (or a
// test); there are no globals.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/console.hpp"
#include "output/plot_modules.hpp"
#include "output/protocol.hpp"
#include "plan/plan.hpp"
#include "state/profile_state.hpp"
#include "vpmb/vpmb.hpp"

namespace kelp {

struct Session {
  Session(Console& console, std::filesystem::path home_dir);

  ProfileState st;
  // Beside the profile state, not in it (no file sees it): the VPM-B record of
  // the dive walked so far, its crushing pressures.
  vpmb::Walk vpm;
  Console& con;
  std::filesystem::path home;
  ProtocolFile protocol;
  std::string cmd = "    ";  // the last command word, four characters, blank-padded
  char protocol_code = ' ';   // the operation code last handed to the protocol writer
  long protocol_steps = 0;    // how many times the protocol writer was called this run
  bool ended = false;         // set by the exit command
  // Plots are shown in a window (a display is present); else they are named.
  bool plot_window = false;
  // The drawing and window modules, loaded on first use.
  PlotModules plot_modules;
  // The gases set with GAS for PLAN and CMP: at most one bottom gas, travel
  // and deco gases. Empty: the breathing mix alone. Cleared by CLR.
  std::vector<plan::Gas> plan_gases;
  // The files the command under way has written (the loop clears it before
  // each command): a cancelled command names them, since they stay.
  std::vector<std::filesystem::path> files_written;
  void wrote(const std::filesystem::path& path) { files_written.push_back(path); }

  // The operating system. Each defaults to the real one; tests replace them.
  // Runs one line of the second command processor ("!"); /bin/sh -c by default.
  std::function<void(const std::string&)> shell;
  // Where platform warnings go (stderr by default; the text window stays clean).
  std::function<void(const std::string&)> warn;
  // An environment variable, or nullptr (getenv).
  std::function<const char*(const char*)> env;
  // The local date and time (protocol run header).
  std::function<std::tm()> local_time;
  // Processor time used by the process, seconds (numerical prognosis).
  std::function<double()> process_seconds;

  std::filesystem::path prot_dir() const { return home / "PROT"; }
  std::filesystem::path lib_dir() const { return home / "LIB"; }
  std::filesystem::path protocol_path() const { return prot_dir() / "PROTOCOL.TXT"; }
};

}  // namespace kelp
