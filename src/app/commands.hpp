// The command table: every command word the " what next?" prompt accepts, in
// the order it is matched, with its precondition and its routine. The loop in
// command_loop.cpp is a few lines over this table.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "app/session.hpp"

namespace kelp {

using CommandFn = void (*)(Session&);
using NeedsFn = bool (*)(const ProfileState&);

struct Command {
  std::array<std::string_view, 4> spellings;  // case-sensitive; unused ones empty
  NeedsFn needs;                              // nullptr: no precondition
  CommandFn run;
};

std::span<const Command> command_table();

// The first command whose spelling, blank-padded to four characters, equals
// the four-character command word; nullptr when none does.
const Command* match_command(std::string_view cmd4);

// Preconditions, tested in binary128 against the double fields.
bool deeper_than_4(const ProfileState& st);          // DEPTH > 4.0
bool deeper_than_3(const ProfileState& st);          // DEPTH > 3.0
bool dive_logged(const ProfileState& st);            // MAXDEPTH > 6.0 and DIVETIME > 5.0
bool saturation_depth(const ProfileState& st);       // MAXDEPTH > 9.2
bool at_surface_on_air(const ProfileState& st);      // FHE <= 0.005 and DEPTH = 0
bool at_surface(const ProfileState& st);             // DEPTH = 0

}  // namespace kelp
