#include "app/ask.hpp"

#include "base/fixed_format.hpp"

namespace kelp {

namespace {

std::string show_and_read(Console& con, std::string_view prompt, Answer where) {
  if (where == Answer::SameLine) con.prompt(prompt);
  else con.line(prompt);
  return con.read_line();
}

}  // namespace

void ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, double& field,
              const Accept& accept) {
  for (;;) {
    std::optional<double> v = read_real(show_and_read(con, prompt, where), w, d);
    if (!v) continue;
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
    std::optional<quad> v = FieldReader(show_and_read(con, prompt, where)).real_q(w, d);
    if (v && (!accept || accept(*v))) return *v;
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
