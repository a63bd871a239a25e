// A line that repeats what a file or a person gave (a refusal naming the
// value, a file name) shown as it can be read on a terminal: the bytes that
// would end the line, move the cursor, clear the screen or ring (the control
// characters, NUL among them, and DEL) written as \xNN; everything else,
// letters of any language included, as it is.
#pragma once

#include <string>
#include <string_view>

namespace kelp {

std::string printable(std::string_view text);

}  // namespace kelp
