#include "output/state_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "base/fixed_format.hpp"
#include "output/file_replace.hpp"
#include "state/prompt_ranges.hpp"

namespace kelp {

namespace {

// One item of a line: a literal text, a real field of the state, a compartment
// field, the correction flag, or the compartment number.
struct Item {
  // Kind picks which of text, real or comp is used; w and d are the field width and decimals, and
  // a Text item's width is its literal's length instead.
  enum class Kind { Text, Real, Comp, Flag, Number } kind;
  const char* text = nullptr;
  double ProfileState::*real = nullptr;
  CompArray ProfileState::*comp = nullptr;
  int w = 0, d = 0;
};

constexpr Item lit(const char* t) { return {Item::Kind::Text, t}; }
constexpr Item real(double ProfileState::*f, int w, int d) { return {Item::Kind::Real, nullptr, f, nullptr, w, d}; }
constexpr Item comp(CompArray ProfileState::*f, int w, int d) {
  return {Item::Kind::Comp, nullptr, nullptr, f, w, d};
}
// The flag takes one column; the compartment number takes two, enough for 1 to 16.
constexpr Item flag() { return {Item::Kind::Flag, nullptr, nullptr, nullptr, 1, 0}; }
constexpr Item number() { return {Item::Kind::Number, nullptr, nullptr, nullptr, 2, 0}; }

using S = ProfileState;

// Lines 1 to 6; every line begins with its blank column.
constexpr Item kLine1[] = {lit("  - - - - - - - - - - - - - - - - - - - - - - - -")};
constexpr Item kLine2[] = {lit(" Luftdruck: "), real(&S::PAIR, 5, 3), lit(" AMV: "), real(&S::SAC, 4, 1),
                           lit(" RQ: "),        real(&S::RQ, 5, 3),   lit(" O2: "),  real(&S::FO2, 5, 3),
                           lit(" He: "),        real(&S::FHE, 4, 3),  lit("   AR: "), real(&S::AR, 6, 2),
                           lit(" VO2: "),       real(&S::VO2, 4, 2)};
constexpr Item kLine3[] = {lit(" CNS: "),        real(&S::CNS, 7, 1),    lit(" OTU: "),    real(&S::OTU, 7, 1),
                           lit(" K CNS-OT: "),   real(&S::KCNSOT, 8, 0), lit(" K P-OT: "), real(&S::KPOT, 7, 0),
                           lit("  PRT: "),       real(&S::PRT, 5, 1)};
constexpr Item kLine4[] = {lit(" Korrektur: "), flag(),
                           lit(" GFHI= "),      real(&S::GFHI, 6, 2),
                           lit(" GFLO= "),      real(&S::GFLO, 6, 2),
                           lit(" LAST STOP= "), real(&S::LS, 4, 1),
                           lit(" m First Stop = "), real(&S::FIRSTSTOP, 4, 1),
                           lit(" m")};
constexpr Item kLine5[] = {lit(" Tiefe: "),         real(&S::DEPTH, 6, 2),
                           lit("    Zeit: "),       real(&S::SEGTIME, 8, 1),
                           lit(" max. Tiefe= "),    real(&S::MAXDEPTH, 6, 2),
                           lit(" ges. Tauchzeit= "), real(&S::DIVETIME, 8, 1)};
constexpr Item kLine6[] = {lit("   berechnete Kompartimentwerte:")};
// Lines 7 to 22, one per compartment.
constexpr Item kCompLine[] = {lit("  Nr.: "),     number(),
                              comp(&S::PN2, 7, 4), lit(" P N2"),
                              comp(&S::PHE, 7, 4), lit(" P He"),
                              lit(" Sum.= "),     comp(&S::PSUM, 7, 4),
                              lit(" Ceil. m= "),  comp(&S::CEIL, 5, 2),
                              lit(" Putol: "),    comp(&S::PTOL, 6, 3)};

constexpr std::span<const Item> kHeadLines[] = {kLine1, kLine2, kLine3, kLine4, kLine5, kLine6};
constexpr int kHeadCount = 6;

// The layout of line n (1..22) and its compartment index (lines 7 to 22).
std::span<const Item> layout_of(int n) { return n <= kHeadCount ? kHeadLines[n - 1] : kCompLine; }
int compartment_of(int n) { return n - kHeadCount - 1; }

std::string write_line(const ProfileState& st, int n) {
  std::string out;
  const int i = compartment_of(n);
  for (const Item& it : layout_of(n)) {
    switch (it.kind) {
      case Item::Kind::Text: out += it.text; break;
      case Item::Kind::Real: out += F(st.*it.real, it.w, it.d); break;
      // The compartment index picks the element of the array field for this line.
      case Item::Kind::Comp: out += F((st.*it.comp)[i], it.w, it.d); break;
      case Item::Kind::Flag: out += A(st.BSAFE ? "Y" : "N", 1); break;
      case Item::Kind::Number: out += I(i + 1, it.w); break;
    }
  }
  return out;
}

// Summed over a layout this gives the full line width, e.g. kLine6 is only its literal.
int width_of(const Item& it) { return it.kind == Item::Kind::Text ? static_cast<int>(std::char_traits<char>::length(it.text)) : it.w; }

// Reads line n into st; false when a field is unreadable or the line is cut
// short of its last field.
bool read_line_into(std::string_view line, int n, ProfileState& st) {
  int length = 0;
  for (const Item& it : layout_of(n)) length += width_of(it);
  // A line shorter than its layout is rejected before any field is read; characters past the last
  // field are ignored.
  if (static_cast<int>(line.size()) < length) return false;
  FieldReader r(line);
  const int i = compartment_of(n);
  for (const Item& it : layout_of(n)) {
    switch (it.kind) {
      // Literals are skipped by width, not compared, so a line with other label text still reads
      // as long as the columns line up.
      case Item::Kind::Text: r.skip(width_of(it)); break;
      // Any character other than 'Y' clears BSAFE.
      case Item::Kind::Flag: st.BSAFE = r.text(1)[0] == 'Y'; break;
      case Item::Kind::Number:
        if (!r.integer(it.w)) return false;  // read and ignored: the line order decides
        break;
      case Item::Kind::Real:
      case Item::Kind::Comp: {
        const std::optional<double> v = r.real(it.w, it.d);
        if (!v) return false;
        (it.kind == Item::Kind::Real ? st.*it.real : (st.*it.comp)[i]) = *v;
        break;
      }
    }
  }
  return true;
}

// A value the writer could have put in a field of width w with d decimals:
// finite, and not the field's asterisks.
bool fits(double v, int w, int d) {
  if (!std::isfinite(v)) return false;
  const std::string f = F(v, w, d);
  // A result made only of '*' is how F marks a value too wide for its field, so such a value would
  // not read back.
  return f.find_first_not_of('*') != std::string::npos;
}

// Every value of line n as read into st: it fits its field, and the values a
// prompt sets lie inside the range that prompt accepts.
bool values_of_line_ok(int n, const ProfileState& st) {
  const int i = compartment_of(n);
  for (const Item& it : layout_of(n)) {
    if (it.kind == Item::Kind::Real && !fits(st.*it.real, it.w, it.d)) return false;
    if (it.kind == Item::Kind::Comp && !fits((st.*it.comp)[i], it.w, it.d)) return false;
  }
  switch (n) {
    case 2:
      return air_pressure_accepted(st.PAIR) && sac_accepted(st.SAC) && rq_accepted(st.RQ) &&
             fo2_accepted(st.FO2) && fhe_accepted(st.FHE, st.FO2) && ascent_rate_accepted(st.AR) &&
             vo2_accepted(st.VO2);
    case 4: return gf_high_accepted(st.GFHI) && gf_low_accepted(st.GFLO) && last_stop_accepted(st.LS);
    default: return true;
  }
}

// Each piece between '\n' becomes a line, with one trailing '\r' dropped so CRLF files read too; a
// final '\n' adds no empty line ("a\n" gives one line), but a blank line inside the text stays as
// an empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view l = text.substr(0, nl);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

std::optional<std::string> read_state_file_creating(const std::filesystem::path& path) {
  remove_stale_temporaries(path.parent_path());
  // O_CREAT makes a missing file exist, empty, so a first read yields an empty string rather than
  // nullopt; O_CLOEXEC keeps the descriptor from being inherited by started programs.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    // Reads in 4096-byte pieces until read returns 0; a failing read closes the descriptor and
    // gives nullopt, discarding what was read.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

namespace {

// The 8 characters of the name that make the file name.
std::string_view name8(std::string_view typed) { return typed.substr(0, std::min<std::size_t>(typed.size(), 8)); }

}  // namespace

std::string state_file_name(std::string_view typed) { return pad(typed, 8) + ".TXT"; }

bool state_file_name_allowed(std::string_view typed) {
  const std::string_view n = name8(typed);
  // Only the first 8 characters are checked because only they reach the file name: "../x" fails on
  // the leading '.', "a/b" on the '/', while an empty name passes.
  if (!n.empty() && n.front() == '.') return false;
  for (char ch : n) {
    const auto u = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass.
    if (ch == '/' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string state_file_text(const ProfileState& st) {
  std::string out;
  // The last line ends in '\n' as well.
  for (int n = 1; n <= kStateFileLines; ++n) out += write_line(st, n) + "\n";
  return out;
}

StateFileRead read_state_text(std::string_view text, ProfileState& st) {
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.empty()) return {StateFileRead::Status::Empty, 1};
  // Line 1 is the separator and is not looked at.
  for (int n = 2; n <= kStateFileLines; ++n) {
    if (static_cast<int>(lines.size()) < n || !read_line_into(lines[n - 1], n, st) || !values_of_line_ok(n, st))
      return {StateFileRead::Status::Bad, n};
    if (n == 3) st.FN2 = 1 - st.FO2 - st.FHE;
  }
  return {StateFileRead::Status::Loaded, 0};
}


StateFileWrite write_state_file(const std::filesystem::path& path, const ProfileState& st) {
  const std::string text = state_file_text(st);
  // Only what reads back: the same reader and checks as command F's read.
  ProfileState check = st;
  // The check reads into a copy, so st is left as it is; a value that prints as asterisks or lies
  // outside a prompt range yields Unreadable with its line number before any file is touched.
  const StateFileRead back = read_state_text(text, check);
  if (back.status != StateFileRead::Status::Loaded)
    return {StateFileWrite::Status::Unreadable, back.line, 0, {}};

  const FileWrite w = replace_file(path, text);
  switch (w.status) {
    case FileWrite::Status::Written: return {};
    case FileWrite::Status::NotRegular:
    // A path that is not a regular file and a directory where no file can be created are both
    // reported as CannotOpen, with errno and the reason.
    case FileWrite::Status::CannotCreate: return {StateFileWrite::Status::CannotOpen, 0, w.error, w.why};
    case FileWrite::Status::Failed: break;
  }
  // Failed, like any status not handled above, carries errno and the reason.
  return {StateFileWrite::Status::Failed, 0, w.error, w.why};
}

}  // namespace kelp
