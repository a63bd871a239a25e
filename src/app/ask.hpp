// Asking for a number: the prompt is printed, one line is read as a fixed
// field, and the prompt is repeated while the line does not read or the
// value is refused. A value read is stored into the field at once, so a
// refused value stays there until an accepted one is typed. The text window
// is the same for a script and for a person; what is said to the person goes
// to the notes (Console::note, Console::tell; stderr for the terminal):
// - every refusal, one line naming the field, what was read, the range and a
//   value that would do (for a script as well);
// - at a terminal, a number typed without a decimal point and scaled by the
//   field's implied decimals is not used yet: the note says how it was read
//   and ENTER takes it, while a line typed instead is read afresh (the same
//   for a value the field doubts, a gradient factor below 0.10);
// - at a terminal, a command word typed as the answer: the question is
//   still open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/console.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"

namespace kelp {

// Where the answer is typed: behind the prompt, or on the line after it.
enum class Answer { SameLine, NextLine };

using Accept = std::function<bool(double)>;

// What a prompt asks for, in the words of the notes.
struct Field {
  const char* name = "the value";  // "ascent rate"
  const char* unit = "";           // "m/min"; "" for a pure number
  const char* range = "";          // the accepted values in words: "0.0001 to below 250"
  const char* example = "";        // an answer the field always accepts, as typed: "9."
  // A fraction (fO2, a gradient factor): 18 typed is likely meant as 18 %.
  bool fraction = false;
  // Accepted values above 0 and below this are confirmed at a terminal even
  // when typed with a decimal point (0: none).
  double doubt_below = 0;
  const char* waiting = "an answer";  // what the question waits for: "a density"
};

// Reads a real of width w with d implied decimals into field.
void ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, double& field,
              const Accept& accept = {}, const Field& what = {});
// The same, returning the value.
double ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, const Accept& accept = {},
                const Field& what = {});
// Reads a real straight into binary128 (the decimal text converted once).
quad ask_real_q(Console& con, std::string_view prompt, Answer where, int w, int d,
                const std::function<bool(quad)>& accept = {}, const Field& what = {});
// Reads an integer of width w.
long long ask_int(Console& con, std::string_view prompt, Answer where, int w,
                  const std::function<bool(long long)>& accept = {}, const Field& what = {});

// A value as the notes show it, in the field's unit: "4.0 m", "0.018 (1.8 %)".
std::string value_in_unit(const Field& what, double v);

}  // namespace kelp
