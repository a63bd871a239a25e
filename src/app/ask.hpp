// Asking for a number: the prompt is printed, one line is read as a fixed
// field, and the prompt is repeated without any message while the line does
// not read or the value is refused. A value read is stored into the field at
// once, so a refused value stays there until an accepted one is typed. When
// a person types at a terminal and a number without a decimal point is
// scaled by the field's implied decimals, a note says how it was read
// (Console::note; the text window is unchanged).
#pragma once

#include <functional>
#include <string_view>

#include "base/console.hpp"
#include "base/quad.hpp"

namespace kelp {

// Where the answer is typed: behind the prompt, or on the line after it.
enum class Answer { SameLine, NextLine };

using Accept = std::function<bool(double)>;

// Reads a real of width w with d implied decimals into field.
void ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, double& field,
              const Accept& accept = {});
// The same, returning the value.
double ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, const Accept& accept = {});
// Reads a real straight into binary128 (the decimal text converted once).
quad ask_real_q(Console& con, std::string_view prompt, Answer where, int w, int d,
                const std::function<bool(quad)>& accept = {});
// Reads an integer of width w.
long long ask_int(Console& con, std::string_view prompt, Answer where, int w,
                  const std::function<bool(long long)>& accept = {});

}  // namespace kelp
