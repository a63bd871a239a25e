#include "app/ask.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/command_table.hpp"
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

// As shortest, with a decimal point shown: 4.0, not 4.
std::string with_point(double v) {
  std::string t = shortest(v);
  if (t.find_first_of(".e") == std::string::npos && std::isfinite(v)) t += ".0";
  return t;
}

std::string unit_suffix(const Field& f) { return *f.unit != '\0' ? std::string(" ") + f.unit : std::string(); }

// A fraction in percent: 0.018 -> "1.8 %".
std::string percent(double v) { return shortest(std::round(v * 1e6) / 1e4) + " %"; }

// What was typed, fit for one line of a note: printable characters only,
// and not too many of them.
std::string shown(std::string_view line) {
  constexpr std::size_t kLongest = 24;
  std::string t;
  for (char ch : line.substr(0, kLongest)) t += (ch >= ' ' && ch <= '~') ? ch : '?';
  if (line.size() > kLongest) t += "...";
  return t;
}

bool all_digits(const std::string& t) {
  if (t.empty()) return false;
  for (char ch : t)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// One way an answer may have been meant: what to type, and what it gives.
struct Meant {
  std::string type, gives;
  double value;
};

// How a scaled answer was likely meant, most likely first: for a fraction
// the typed digits as a percentage (18 -> .18), then the digits as a whole
// number (40 -> 40.). Only plain digits are read this way.
std::vector<Meant> likely_meant(const Field& f, const FieldReader& r) {
  std::vector<Meant> out;
  if (!r.scaled() || !all_digits(r.scaled()->typed)) return out;
  const std::string& typed = r.scaled()->typed;
  const double whole = std::strtod(typed.c_str(), nullptr);
  if (f.fraction && typed.size() <= 2) {
    const std::string digits = typed.size() == 1 ? "0" + typed : typed;
    out.push_back({"." + digits, typed + " %", whole / 100});
  }
  out.push_back({r.scaled()->with_point, typed + unit_suffix(f), whole});
  return out;
}

// The example of the field as one more way: "9." gives "9 m/min".
std::optional<Meant> example_of(const Field& f) {
  if (*f.example == '\0') return std::nullopt;
  const double v = std::strtod(f.example, nullptr);
  return Meant{f.example, f.fraction ? percent(v) : shortest(v) + unit_suffix(f), v};
}

// "type 40. for 40 m": the first way that the field accepts and that
// differs from what was read; the example when none does.
std::string advice(const Field& f, const FieldReader* r, std::optional<double> read, const Accept& accepted) {
  if (r != nullptr)
    for (const Meant& m : likely_meant(f, *r))
      if ((!read || m.value != *read) && (!accepted || accepted(m.value))) return m.type + " for " + m.gives;
  if (const auto e = example_of(f)) return e->type + " for " + e->gives;
  return "";
}

std::string field_words(const Field& f) {
  return *f.range != '\0' ? std::string(" is out of range ") + f.range : std::string(" is not accepted here");
}

// The note for a refused answer; said for scripts as well.
void refuse_value(Console& con, const Field& f, const FieldReader& r, double v, const Accept& accepted) {
  const std::string value = f.fraction ? shortest(v) + " (" + percent(v) + ")" : shortest(v) + unit_suffix(f);
  std::string t = std::string(f.name) + " " + value + field_words(f);
  const std::string a = advice(f, &r, v, accepted);
  if (!a.empty()) t += "; type " + a;
  con.tell(t);
}

// The note for a line that is not a number. At a terminal a command word is
// most likely a question forgotten: it is still open.
void refuse_unreadable(Console& con, const Field& f, const std::string& line) {
  if (con.typed_at_terminal && match_command(pad(line, 4)) != nullptr) {
    const std::string who = con.asking.empty() ? std::string("the question") : con.asking;
    con.note(who + " is waiting for " + f.waiting + " (" + shown(line) + " is a command); Ctrl-C cancels it");
    return;
  }
  std::string t = std::string(f.name) + ": \"" + shown(line) + "\" is not a number";
  if (const auto e = example_of(f)) t += "; type " + e->type + " for " + e->gives;
  con.tell(t);
}

// At a terminal: the note that holds an accepted value back until ENTER, or
// nothing when the value can be taken as it is.
std::optional<std::string> doubt(const Console& con, const Field& f, const FieldReader& r, double v,
                                 const Accept& accepted) {
  if (!con.typed_at_terminal || v == 0) return std::nullopt;
  const bool scaled = r.scaled().has_value();
  const bool doubtful = f.doubt_below > 0 && v > 0 && v < f.doubt_below;
  if (!scaled && !doubtful) return std::nullopt;
  std::string t = scaled ? "read as " + value_in_unit(f, v) : std::string(f.name) + " " + value_in_unit(f, v);
  t += " - ENTER takes it, or type the value again";
  std::string a;
  for (const Meant& m : likely_meant(f, r))
    if (m.value != v && (!accepted || accepted(m.value))) {
      a = m.type + " for " + m.gives;
      break;
    }
  if (!a.empty()) t += " (" + a + ")";
  return t;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The loop every real prompt shares. read turns the reader into a value,
// store puts it into the field, accepted judges it as a double.
template <class T, class Read, class Store>
T ask_loop(Console& con, std::string_view prompt, Answer where, const Field& f, Read read, Store store,
           const std::function<bool(T)>& accept, const Accept& accepted) {
  for (;;) {
    std::string line = show_and_read(con, prompt, where);
    for (;;) {
      FieldReader r(line);
      const std::optional<T> v = read(r);
      if (!v) {
        refuse_unreadable(con, f, line);
        break;
      }
      store(*v);
      const double dv = static_cast<double>(*v);
      if (accept && !accept(*v)) {
        refuse_value(con, f, r, dv, accepted);
        break;
      }
      const std::optional<std::string> held = doubt(con, f, r, dv, accepted);
      if (!held) return *v;
      con.note(*held);
      line = con.read_line();
      if (blank(line)) return *v;
      // Anything else typed is a fresh answer to the same question.
    }
  }
}

}  // namespace

std::string value_in_unit(const Field& f, double v) {
  if (f.fraction) return with_point(v) + " (" + percent(v) + ")";
  return with_point(v) + unit_suffix(f);
}

void ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, double& field,
              const Accept& accept, const Field& what) {
  ask_loop<double>(
      con, prompt, where, what, [w, d](FieldReader& r) { return r.real(w, d); },
      [&field](double v) { field = v; }, accept, accept);
}

double ask_real(Console& con, std::string_view prompt, Answer where, int w, int d, const Accept& accept,
                const Field& what) {
  double v = 0;
  ask_real(con, prompt, where, w, d, v, accept, what);
  return v;
}

quad ask_real_q(Console& con, std::string_view prompt, Answer where, int w, int d,
                const std::function<bool(quad)>& accept, const Field& what) {
  Accept as_double;
  if (accept) as_double = [&accept](double v) { return accept(q(v)); };
  return ask_loop<quad>(
      con, prompt, where, what, [w, d](FieldReader& r) { return read_real_q(r, w, d); }, [](quad) {}, accept,
      as_double);
}

long long ask_int(Console& con, std::string_view prompt, Answer where, int w,
                  const std::function<bool(long long)>& accept, const Field& what) {
  Accept as_double;
  if (accept)
    as_double = [&accept](double v) {
      return v == std::trunc(v) && std::fabs(v) < 1e15 && accept(static_cast<long long>(v));
    };
  return ask_loop<long long>(
      con, prompt, where, what, [w](FieldReader& r) { return r.integer(w); }, [](long long) {}, accept,
      as_double);
}

}  // namespace kelp
