// The help screen (two pages) and the status display Z: print only, change
// nothing.
#pragma once

#include <string>

#include "app/session.hpp"

namespace kelp {

void cmd_help(Session& s);
// The last line of the help: the words added to the program beyond its
// original command table, and how to get their usage.
std::string added_words_line();
// A line "GAS ?" (an added word, then a question mark) at the command
// prompt: prints that word's usage and returns true; false for any other line.
bool show_usage(Session& s, const std::string& line);
void cmd_status(Session& s);

// The continue line shown before every Enter wait of a paged screen.
extern const char* const kContinueLine;

}  // namespace kelp
