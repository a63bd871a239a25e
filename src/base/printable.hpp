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

// The text as valid UTF-8, for files that must be (JSON): every byte that
// does not belong to a well-formed UTF-8 sequence (a Latin-1 letter, a cut
// sequence, an overlong form, a surrogate) becomes U+FFFD, the replacement
// character; valid text is returned as it is.
std::string valid_utf8(std::string_view text);

}  // namespace kelp
