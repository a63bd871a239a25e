// The command table: every command word the " what next?" prompt accepts, in
// the order it is matched, with its precondition and its routine. The loop in
// command_loop.cpp is a few lines over this table; the preconditions are the
// queries of state/queries.hpp.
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

}  // namespace kelp
