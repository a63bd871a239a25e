#include "app/ask.hpp"

#include <charconv>

#include "base/fixed_format.hpp"
#include "base/fixed_format_q.hpp"

namespace kelp {

namespace {

std::string show_and_read(Console& con, std::string_view prompt, Answer where) {
  if (where == Answer::SameLine) con.prompt(prompt);
  else con.line(prompt);
  return con.read_line();
}

// The shortest decimal text that reads back as v.
std::string shortest(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A number typed without a decimal point into a field with implied decimals
// is easily a tenfold or thousandfold mistake at the keyboard (21 for an
// oxygen fraction is 0.021): say how it was read. Notes go to a person at a
// terminal only, never into the text window.
void note_scaling(Console& con, const FieldReader& r, double v) {
  if (!r.scaled() || v == 0) return;
  con.note("read as " + shortest(v) + " - type " + r.scaled()->with_point + " for " + r.scaled()->typed);
}

}  // namespace

void ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, double& field,
              const Accept& accept) {
  for (;;) {
    const std::string line = show_and_read(con, prompt, where);
    FieldReader r(line);
    std::optional<double> v = r.real(w, d);
    if (!v) continue;
    note_scaling(con, r, *v);
    field = *v;
    if (!accept || accept(field)) return;
  }
}

double ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, const Accept& accept) {
  double v = 0;
  ask_real(con, prompt, where, w, d, v, accept);
  return v;
}

quad ask_real_q(Console& con, std::string_view prompt, Answer where, int w, int d,
                const std::function<bool(quad)>& accept) {
  for (;;) {
    const std::string line = show_and_read(con, prompt, where);
    FieldReader r(line);
    std::optional<quad> v = read_real_q(r, w, d);
    if (!v) continue;
    note_scaling(con, r, static_cast<double>(*v));
    if (!accept || accept(*v)) return *v;
  }
}

long long ask_int(Console& con, std::string_view prompt, Answer where, int w,
                  const std::function<bool(long long)>& accept) {
  for (;;) {
    std::optional<long long> v = read_int(show_and_read(con, prompt, where), w);
    if (v && (!accept || accept(*v))) return *v;
  }
}

}  // namespace kelp
