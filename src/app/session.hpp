// Session: what every command routine is handed — the one ProfileState, the
// text window (Console), the data directory standing for C:\KELP\ (PROT/ and
// LIB/ below it) and the open protocol file. Owned by main (or a test); there
// are no globals.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/profile_state.hpp"
#include "base/console.hpp"
#include "output/protocol.hpp"

namespace kelp {

struct Session {
  Session(Console& console, std::filesystem::path home_dir);

  ProfileState st;
  Console& con;
  std::filesystem::path home;
  ProtocolFile protocol;
  bool ended = false;  // set by the exit command
  // Plots are shown in a window (a display is present); else they are named.
  bool plot_window = false;
  // Runs one line of the second command processor ("!"); /bin/sh -c by default.
  std::function<void(const std::string&)> shell;
  // Where platform warnings go (stderr by default; the text window stays clean).
  std::function<void(const std::string&)> warn;

  std::filesystem::path prot_dir() const { return home / "PROT"; }
  std::filesystem::path lib_dir() const { return home / "LIB"; }
  std::filesystem::path protocol_path() const { return prot_dir() / "PROTOCOL.TXT"; }
};

}  // namespace kelp
