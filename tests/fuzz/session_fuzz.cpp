/*
 * Builds, runs, judges, stores and shrinks fuzz cases for the interactive program. generate_case
 * draws one session from a grammar: damaged files placed under PROT, a title line, then command
 * words from the command table, each followed by answers shaped for it; at_a_terminal may then
 * slip "^C" lines in from a generator of its own. run_case rebuilds an empty sandbox, runs
 * run_kelp with a WatchedConsole and stubbed shell, warnings, environment and clock, then checks
 * in turn for NaN or infinity in the output, a missing closing record, state files that do not
 * read back and an inconsistent PLAN.JSON. case_text and parse_case turn a case into
 * length-prefixed text and back, and minimise shrinks a failing case.
 */
#include "fuzz/session_fuzz.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "fuzz/rng.hpp"
#include "app/command_loop.hpp"
#include "app/command_table.hpp"
#include "app/session.hpp"
#include "base/console.hpp"
#include "base/fixed_format.hpp"
#include "output/state_file.hpp"
#include "state/profile_state.hpp"

namespace kelp::fuzz {

namespace fs = std::filesystem;

// Each line gets its own '\n', the last one too, so {"a", ""} gives "a\n\n"; parse_case splits
// this back into the same two lines.
std::string FuzzCase::input() const {
  std::string in;
  for (const std::string& l : lines) in += l + '\n';
  return in;
}

// ---------------------------------------------------------------------------
// The grammar.

namespace {

// With decimals 2, 0.07 gives "0.07"; the values drawn here stay below 100, well inside the
// 64-byte buffer.
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Answers a diver would type: depths, times, fractions, menu numbers.
std::string ordinary_number(Rng& r) {
  // 26 strings, two copies of 40 and 10, one with a trailing dot and one without; this list is one
  // of the four cases below, so each string is drawn about once in 104 calls.
  static const std::vector<std::string> common = {
      "30.", "40.", "20.", "6.",  "9.",  "3.",  "12.", "50.", "60.", "10.", "1.",  "0.21", "0.32",
      "0.5", "0.8", "0.3", "1.0", "0.7", "0.85", "21", "85", "40",  "2",   "3",   "5",    "10"};
  // Four equal cases: below(1000) = 734 gives "73.4", below(100) = 7 gives "0.07", and range(0,
  // 14) includes both ends.
  switch (r.below(4)) {
    case 0: return fixed(static_cast<double>(r.below(1000)) / 10.0, 1);     // 0.0 .. 99.9
    case 1: return fixed(static_cast<double>(r.below(100)) / 100.0, 2);     // a fraction
    case 2: return std::to_string(r.range(0, 14));                          // menu number
    default: return r.pick(common);
  }
}

// The tame list leaves out NaN, infinities, negative numbers other than -0., huge and tiny
// exponents and integers beyond 32 and 64 bits, and adds harmless plain values such as "150." and
// "1E2". Both lists are static, so the returned reference stays valid.
const std::vector<std::string>& edge_answers(bool tame) {
  static const std::vector<std::string> all = {
      "0", "0.", "-0.", "-1.", "-30.", "-1E5", "1E11", "1E10", "1E8", "9E99", "1E308", "1E-300", "1E-14",
      "1E-9", "1E-11", "1E-260", "700.", "100000.", "1E6", "nan", "NaN", "-nan", "inf", "-inf", "Infinity",
      "1,5", "1,", ",", "30,0", " ", "", "   30.  ", "\t30.", "3.0.0", "1e", "e5", "+5", "--1", "0x10",
      "1d5", "1D5", "999999999999999999999", "2147483648", "-2147483649", "9223372036854775808", ".",
      "-", "+", "1E", "1E+", "5E-324", "2.2250738585072014E-308", "1.7976931348623157E308"};
  static const std::vector<std::string> mild = {
      "0", "0.", "-0.", "1,5", "1,", ",", "30,0", " ", "", "   30.  ", "\t30.", "3.0.0", "1e", "e5", "+5",
      "--1", "0x10", "1d5", ".", "-", "+", "1E", "1E+", "99.", "150.", "1E2", "2.5E1", "1E-2"};
  return tame ? mild : all;
}

// Six equal cases: one digit repeated 5,000 times, 5,000 characters from ' ' to '~', fixed
// non-ASCII text, invalid UTF-8, 1 to 8 control characters, and a NUL before "30.".
std::string junk_line(Rng& r) {
  switch (r.below(6)) {
    case 0: return std::string(5000, static_cast<char>('0' + r.below(10)));
    case 1: {  // 5,000 random printable characters
      std::string s(5000, ' ');
      for (char& ch : s) ch = static_cast<char>(' ' + r.below(95));
      return s;
    }
    case 2: return "\xc3\xbc\xc3\x9f\xe2\x82\xac 30.";  // non-ASCII: u-umlaut, sharp s, euro
    case 3: return "\xff\xfe\x80\x81";                  // bytes that are no UTF-8 at all
    case 4: {
      std::string s;
      for (int i = 0, n = r.range(1, 8); i < n; ++i) {
        char ch = static_cast<char>(r.below(32));
        // A '\n' would split this answer into two lines once FuzzCase::input joins the lines, so
        // it becomes ESC instead.
        if (ch == '\n') ch = '\x1b';
        s += ch;
      }
      return s;
    }
    default: return std::string(1, static_cast<char>(0)) + "30.";
  }
}

// Out of 100 rolls: 0-61 an ordinary number (62%), 62-87 an edge answer (26%), 88-94 a single
// letter (7%), 95-99 a junk line (5%).
std::string answer(Rng& r, bool tame) {
  const std::size_t roll = r.below(100);
  if (roll < 62) return ordinary_number(r);
  if (roll < 88) return r.pick(edge_answers(tame));
  if (roll < 95) {
    static const std::vector<std::string> letters = {"Y", "N", "y", "n", "W", "R", "w", "r", "S", "V", "X", "J"};
    return r.pick(letters);
  }
  return junk_line(r);
}

// Outside tame mode, 6% of names are PROTOCOL or PROTOCOL.TXT, the name the protocol file has in
// PROT; 5% are junk lines; the rest come from the list, which holds paths, empty and blank names
// and control characters.
std::string file_name(Rng& r, bool tame) {
  static const std::vector<std::string> names = {
      "../x", "/etc/passwd", "a/b", ".hidden", "\x01\x02ctl", "ST1", "DEEP", "", " ", "N2COEFF", "F10",
      "verylongname12345", "\xc3\xbc-name", "*?", "..", ".", "~", "ST1\t", "DIVE-2", "12345678", "S T"};
  if (!tame && r.chance(6)) return r.chance(50) ? "PROTOCOL" : "PROTOCOL.TXT";
  if (r.chance(5)) return junk_line(r);
  return r.pick(names);
}

// A coefficient file of the documented layout: a title line, then per
// compartment columns 5-11 half-time, 14-19 a, 22-27 b, 31-33 and 36-38 the
// gradient factors.
std::string coefficient_line(int i, double tau, double a, double b, const std::string& gfhi,
                             const std::string& gflo) {
  // For every value damaged_coefficient_file draws the widths hold: tau is at most 4 * 16 * 1.99 =
  // 127.36, seven characters with %7.2f, and a and b stay below 10, six characters with %6.4f, so
  // each field keeps its columns.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%3d %7.2f  %6.4f  %6.4f   %3s  %3s", i, tau, a, b, gfhi.c_str(), gflo.c_str());
  return buf;
}

// Row 0 is the title and rows 1 to 16 are the compartments; damage only ever hits rows 1 to 16.
std::string damaged_coefficient_file(Rng& r, bool tame) {
  std::vector<std::string> rows;
  rows.push_back(r.chance(10) ? junk_line(r) : "fuzzed coefficients");
  for (int i = 1; i <= 16; ++i) {
    const double tau = 4.0 * static_cast<double>(i) * (1.0 + static_cast<double>(r.below(100)) / 100.0);
    const double a = 0.2 + static_cast<double>(r.below(1000)) / 1000.0;
    const double b = 0.5 + static_cast<double>(r.below(500)) / 1000.0;
    static const std::vector<std::string> gf = {"1.0", "1.0", "1.0", "0.5", "0.8", "2.0", "9.9", "0.0", "   "};
    rows.push_back(coefficient_line(i, tau, a, b, r.chance(70) ? "1.0" : r.pick(gf), r.chance(70) ? "1.0" : r.pick(gf)));
  }
  for (int m = 0, n = r.range(0, 3); m < n; ++m) {
    std::string& row = rows[static_cast<std::size_t>(r.range(1, 16))];
    // Padding to 38 characters lets every column window below lie inside the row before replace
    // writes into it.
    row.resize(std::max<std::size_t>(row.size(), 38), ' ');
    // Zero-based offsets: {4, 7} covers columns 5-11, {13, 6} 14-19, {21, 6} 22-27, {30, 3} 31-33
    // and {35, 3} 36-38.
    static const std::vector<std::pair<int, int>> columns = {{4, 7}, {13, 6}, {21, 6}, {30, 3}, {35, 3}};
    const auto [at, width] = r.pick(columns);
    static const std::vector<std::string> wild = {"9E99", "-5.0", "*****", "abc", "1,5", "nan", "inf", "1E-300", "-0"};
    static const std::vector<std::string> mild = {"*****", "abc", "1,5", "99.9", "1"};
    std::string field = r.pick(tame ? mild : wild);
    if (!tame && r.chance(30)) field = r.chance(50) ? "" : "0.00";  // zero half-time or coefficient
    // The field is padded or cut to the column width, so the row keeps its length: "1E-300" in a
    // 3-wide gradient factor column becomes "1E-", and "" becomes three blanks.
    field.resize(static_cast<std::size_t>(width), ' ');
    row.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width), field.substr(0, static_cast<std::size_t>(width)));
  }
  // Case 0 keeps 0 to 16 of the 17 rows, so at least the last compartment goes; case 1 puts a junk
  // row at index 1 to 16, after the title; cases 3 to 7 (5 in 8) change nothing here.
  switch (r.below(8)) {
    case 0: rows.resize(static_cast<std::size_t>(r.range(0, 16))); break;  // cut short
    case 1: rows.insert(rows.begin() + r.range(1, 16), junk_line(r)); break;
    case 2: rows.push_back("trailing line after the 16 compartments"); break;
    default: break;
  }
  std::string text;
  const char* eol = r.chance(15) ? "\r\n" : "\n";
  for (const std::string& l : rows) text += l + eol;
  // With CR LF endings only the '\n' goes, leaving a lone '\r' at the end of the file.
  if (r.chance(10) && !text.empty()) text.pop_back();  // no line end at the end
  return text;
}

// A state file: the start-up state after a short dive, with a few bytes or
// lines damaged.
std::string damaged_state_file(Rng& r, bool tame) {
  // The text is the start-up state written by state_file_text, split into lines without their
  // '\n'.
  ProfileState st;
  program_start(st);
  std::string text = state_file_text(st);
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  // Up to four damages; one that lands on an empty row does nothing but still uses up its turn.
  for (int m = 0, n = r.range(0, 4); m < n && !rows.empty(); ++m) {
    std::string& row = rows[r.below(rows.size())];
    if (row.empty()) continue;
    const std::size_t at = r.below(row.size());
    switch (r.below(6)) {
      case 0: row[at] = static_cast<char>('0' + r.below(10)); break;
      case 1: row[at] = '*'; break;
      // at is below the row size, so the row loses at least its last character.
      case 2: row.resize(at); break;
      case 3: row.insert(at, tame ? "9" : "9E99"); break;
      case 4: row[at] = '-'; break;
      // Any byte, '\n' and NUL included; a '\n' turns the row into two lines once the rows are
      // joined below.
      default: row[at] = static_cast<char>(r.below(256)); break;
    }
  }
  // Case 0 keeps between none and all but one of the rows; case 1 drops one row; the other six
  // cases leave the rows as they are.
  switch (r.below(8)) {
    case 0: rows.resize(r.below(rows.size())); break;
    case 1: rows.erase(rows.begin() + static_cast<long>(r.below(rows.size()))); break;
    default: break;
  }
  std::string out;
  for (const std::string& l : rows) out += l + '\n';
  // In 5% of files everything is replaced by one junk line with no line end.
  if (r.chance(5)) out = junk_line(r);
  return out;
}

void add_answers(Rng& r, bool tame, std::vector<std::string>& lines, int n) {
  for (int i = 0; i < n; ++i) lines.push_back(answer(r, tame));
}

// The cast to unsigned char keeps bytes above 127 inside the range std::toupper accepts.
std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A value a diver would give for a plan question, else any answer.
std::string plan_value(Rng& r, bool tame, const std::vector<std::string>& usual) {
  return r.chance(80) ? r.pick(usual) : answer(r, tame);
}

// GAS: a few additions and removals, then ENTER back to the prompt. An
// addition asks the role, fO2, fHe and (not for a bottom gas or a diluent)
// the switch depth.
void gas_answers(Rng& r, bool tame, std::vector<std::string>& lines) {
  // Role letters repeat to weight the draw: D comes up in three of nine picks (with d), O and B in
  // two each.
  static const std::vector<std::string> roles = {"B", "T", "D", "D", "d", "b", "L", "O", "o"};
  static const std::vector<std::string> o2 = {"0.21", "0.32", "0.5", "1.0", "0.18", "0.15", "0.1", "0.36", "0.8"};
  static const std::vector<std::string> he = {"0", "0.", "0.45", "0.35", "0.55", "0.7", "0.2"};
  static const std::vector<std::string> depth = {"0", "0", "21", "6", "33", "9", "40", "3"};
  for (int k = 0, n = r.range(1, 3); k < n; ++k) {
    if (r.chance(75)) {
      lines.push_back("A");
      const std::string role = r.chance(90) ? r.pick(roles) : answer(r, tame);
      lines.push_back(role);
      const std::string known = "BTDLO";
      // When the typed role, upper-cased, is not a single one of B, T, D, L, O, a role from the
      // list is typed on a second line; every entry of roles is one of those letters, so in that
      // case the extra line is always typed. taken is the role the later answers are shaped for,
      // e.g. role "X" with taken "b" gives no depth line.
      const std::string taken = upper(role).size() == 1 && known.find(upper(role)) != std::string::npos ? upper(role) : r.pick(roles);
      if (taken != upper(role)) lines.push_back(taken);
      lines.push_back(plan_value(r, tame, o2));
      lines.push_back(plan_value(r, tame, he));
      if (upper(taken) != "B" && upper(taken) != "L") lines.push_back(plan_value(r, tame, depth));
    } else {
      // A removal types R and then an index from 0 to 3, or any answer.
      lines.push_back("R");
      lines.push_back(plan_value(r, tame, {"1", "2", "0", "3"}));
    }
  }
  // 90% of the time an empty line (ENTER) leaves the dialogue.
  lines.push_back(r.chance(90) ? "" : answer(r, tame));
}

// PLAN: continue the dive (ENTER), a new dive from levels (N: descent rate,
// levels with rising run times, 0 to end) or the usage (?); then the model,
// Buehlmann (ENTER, B) or VPM-B (V), or with a diluent at GAS the way of
// breathing first (C, O or ENTER); after a plan, the contingencies (Y) or
// none (ENTER).
void plan_answers(Rng& r, bool tame, std::vector<std::string>& lines) {
  // Of the 92% drawn from this list, N or n make up three fifths, ENTER one fifth and "?" one
  // fifth; "?" ends the answers with no further lines.
  static const std::vector<std::string> how = {"", "N", "N", "n", "?"};
  const std::string choice = r.chance(92) ? r.pick(how) : answer(r, tame);
  lines.push_back(choice);
  if (upper(choice) == "?") return;
  if (upper(choice) == "N") {
    lines.push_back(plan_value(r, tame, {"", "", "20", "0", "10", "23"}));
    static const std::vector<std::string> depths = {"30", "40", "60", "45", "21", "80", "12", "100"};
    // Run times rise by 1 to 40 each level and are typed with a trailing dot, e.g. "12.", "30.",
    // "31.", then "0" ends the levels.
    int runtime = 0;
    for (int k = 0, n = r.range(1, 3); k < n; ++k) {
      lines.push_back(plan_value(r, tame, depths));
      runtime += r.range(1, 40);
      lines.push_back(r.chance(85) ? std::to_string(runtime) + "." : answer(r, tame));
    }
    lines.push_back("0");
  }
  // Any choice other than "?", a drawn answer included, goes on to the model and contingency
  // lines.
  if (r.chance(30)) lines.push_back(plan_value(r, tame, {"", "C", "O", "o"}));
  lines.push_back(plan_value(r, tame, {"", "B", "V", "V", "v", "b"}));
  lines.push_back(plan_value(r, tame, {"", "", "Y", "y", "N"}));
}

}  // namespace

// Built once. Every spelling of each command that has "!" among its spellings is skipped, so no
// shell command is typed; empty spellings are dropped. The list follows the table's order, and
// pick draws from that order.
const std::vector<std::string>& command_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    for (const Command& c : command_table()) {
      bool shell = false;
      for (std::string_view sp : c.spellings) shell = shell || sp == "!";
      if (shell) continue;
      for (std::string_view sp : c.spellings)
        if (!sp.empty()) w.emplace_back(sp);
    }
    return w;
  }();
  return words;
}

// Some sessions are typed at a terminal, with Ctrl-C here and there. Drawn
// from a generator of their own, so that the lines of every session stay
// those the grammar makes without it.
void at_a_terminal(std::uint64_t seed, std::uint64_t index, const GrammarOptions& opt, FuzzCase& c) {
  // Mixing constants other than generate_case's give a stream apart from r, and the first value is
  // thrown away. Because only t is used here, changing terminal_percent alters neither the lines
  // drawn nor their order, only where the "^C" lines go.
  Rng t(~seed * 0x9E3779B97F4A7C15ULL ^ (index + 0x7E57AB1E5ULL) * 0x100000001B3ULL);
  t.next();
  c.terminal = t.chance(opt.terminal_percent);
  if (!c.terminal) return;
  for (int i = 0, n = t.range(0, 3); i < n; ++i)
    c.lines.insert(c.lines.begin() + static_cast<std::ptrdiff_t>(t.below(c.lines.size() + 1)), "^C");
}

// Every draw from r moves all later ones, so adding, removing or reordering a draw anywhere
// changes every later line of each case that seed and index produce.
FuzzCase generate_case(std::uint64_t seed, std::uint64_t index, const GrammarOptions& opt) {
  Rng r(seed * 0x100000001B3ULL ^ (index + 0x51ED270B27ULL) * 0x9E3779B97F4A7C15ULL);
  r.next();
  const bool tame = opt.tame;
  FuzzCase c;
  c.draw_plots = r.chance(opt.plot_percent);

  // Files in the data directory: damaged coefficient files, state files, and
  // now and then an old protocol that does not end with a line end.
  std::vector<std::string> state_names;
  // The coefficient name can come up twice; run_case writes files in order, so the later text
  // replaces the earlier.
  if (r.chance(25)) {
    static const std::vector<std::string> coeff = {"N2COEFF.TXT", "F10.TXT", "F11.TXT", "HECOEFF.TXT", "F05.TXT", "F06.TXT"};
    for (int i = 0, n = r.range(1, 3); i < n; ++i) c.files.push_back({"PROT/" + r.pick(coeff), damaged_coefficient_file(r, tame)});
  }
  // The name is kept so that an F command can type it back and load the damaged file.
  if (r.chance(20)) {
    static const std::vector<std::string> names = {"ST1", "DEEP", "OLD"};
    const std::string name = r.pick(names);
    state_names.push_back(name);
    c.files.push_back({"PROT/" + state_file_name(name), damaged_state_file(r, tame)});
  }
  if (r.chance(3)) c.files.push_back({"PROT/PROTOCOL.TXT", "an earlier run that was cut off"});

  // The first line is the title of the session.
  c.lines.push_back(r.chance(80) ? "fuzz session" : (r.chance(50) ? answer(r, tame) : junk_line(r)));
  if (r.chance(50)) {  // most prognoses need a diver below 4 m
    c.lines.push_back("D");
    c.lines.push_back(r.chance(80) ? r.pick(std::vector<std::string>{"30.", "40.", "50.", "20.", "60."}) : answer(r, tame));
    c.lines.push_back(r.chance(80) ? r.pick(std::vector<std::string>{"20.", "40.", "10.", "30."}) : answer(r, tame));
  }

  const std::vector<std::string>& words = command_words();
  // range includes both ends, so n lies between min_commands and max_commands.
  const int n = r.range(opt.min_commands, opt.max_commands);
  for (int i = 0; i < n; ++i) {
    std::string w = r.pick(words);
    const std::string u = upper(w);
    // The comparison is on the upper-cased word, so the spellings "q" and "ex" are replaced as
    // well.
    if (u == "Q" || u == "EX") {
      if (r.chance(80)) w = "Z";  // end at the end, mostly
    }
    // The answers below follow the word as typed: "GAS" turned into "GASX" falls to the last
    // branch and gets generic answers.
    if (r.chance(3)) w = r.chance(50) ? answer(r, tame) : w + r.pick(std::vector<std::string>{"X", "  ", "?", "1"});
    c.lines.push_back(w);
    const std::string cmd = upper(w);
    if (cmd == "D" || cmd == "E" || cmd == "GF" || cmd == "M") {
      add_answers(r, tame, c.lines, r.chance(85) ? 2 : r.range(0, 4));
    } else if (cmd == "A") {
      add_answers(r, tame, c.lines, r.range(1, 3));
    } else if (cmd == "F") {
      if (!state_names.empty() && r.chance(40)) c.lines.push_back(r.pick(state_names));
      else c.lines.push_back(file_name(r, tame));
      c.lines.push_back(r.pick(std::vector<std::string>{"W", "R", "w", "r", "W", "R", "X", ""}));
      if (r.chance(30)) add_answers(r, tame, c.lines, r.range(1, 3));
    } else if (cmd == "GAS") {
      gas_answers(r, tame, c.lines);
    } else if (cmd == "PLAN") {
      plan_answers(r, tame, c.lines);
    } else if (cmd == "CMP" || cmd == "VPM") {
      if (r.chance(30)) add_answers(r, tame, c.lines, r.range(1, 2));  // they ask nothing
    } else if (cmd == "NC" || cmd == "HC") {
      static const std::vector<std::string> n2 = {"3", "10", "11", "1", "7", "13", "14", "15", "0"};
      static const std::vector<std::string> he = {"3", "5", "6", "1", "2", "4", "7", "0"};
      c.lines.push_back(r.chance(80) ? r.pick(cmd == "NC" ? n2 : he) : answer(r, tame));
    } else {
      add_answers(r, tame, c.lines, r.range(0, 4));
    }
  }
  // Half the sessions end with an explicit Q or ex after the drawn commands.
  if (r.chance(50)) c.lines.push_back(r.chance(50) ? "Q" : "ex");
  // Called after the last draw from r, so the grammar's lines stay as drawn.
  at_a_terminal(seed, index, opt, c);
  return c;
}

// ---------------------------------------------------------------------------
// One run.

const char* kind_name(Verdict::Kind k) {
  // Every enumerator has a case; "?" is only reached by a value outside them.
  switch (k) {
    case Verdict::Kind::None: return "ok";
    case Verdict::Kind::Exception: return "exception";
    case Verdict::Kind::NanInf: return "nan-inf";
    case Verdict::Kind::NoClosingRecord: return "no-closing-record";
    case Verdict::Kind::UnreadableState: return "unreadable-state-file";
    case Verdict::Kind::BadPlanJson: return "bad-plan-json";
    case Verdict::Kind::Crash: return "crash";
    case Verdict::Kind::Hang: return "hang";
    case Verdict::Kind::ExitStatus: return "exit-status";
    case Verdict::Kind::ErrorLine: return "error-line";
    case Verdict::Kind::NullNumber: return "null-number";
    case Verdict::Kind::BadOutput: return "bad-output";
    case Verdict::Kind::Overflow: return "overflow";
  }
  return "?";
}

const char* mode_name(Mode m) {
  switch (m) {
    case Mode::Sessions: return "sessions";
    case Mode::PlanInput: return "input";
    case Mode::Log: return "log";
  }
  return "?";
}

// The inverse of mode_name: "sessions", "input" or "log", compared exactly, so "Log" gives
// nullopt.
std::optional<Mode> mode_of(const std::string& name) {
  for (Mode m : {Mode::Sessions, Mode::PlanInput, Mode::Log})
    if (name == mode_name(m)) return m;
  return std::nullopt;
}

namespace {

// The string console without echo (only what the program printed is
// checked), reporting each line as it is read. At a terminal the notes are
// made (and dropped) and the line "^C" is Ctrl-C.
class WatchedConsole : public StringConsole {
 public:
  // Echo is off; the notes are swallowed. take_cancel hands out a pending Ctrl-C once and clears
  // it, so each "^C" cancels once.
  WatchedConsole(const std::string& input, const LineHook& hook, bool terminal)
      : StringConsole(input, false), hook_(hook) {
    typed_at_terminal = terminal;
    notes = [](const std::string&) {};
    if (terminal) take_cancel = [this] { return std::exchange(cancel_, false); };
  }

 protected:
  // The hook gets the 0-based count of read attempts before each read, the attempt that finds the
  // input exhausted included. A "^C" line is only special at a terminal; it reaches the program as
  // an empty line with the cancel flag set.
  std::optional<std::string> read_raw() override {
    if (hook_) hook_(read_++);
    std::optional<std::string> l = StringConsole::read_raw();
    if (typed_at_terminal && l && *l == "^C") {
      cancel_ = true;
      return std::string();
    }
    return l;
  }

 private:
  // Held by reference, so the hook must outlive the console; in run_case it is the caller's
  // on_line.
  const LineHook& hook_;
  std::size_t read_ = 0;
  bool cancel_ = false;
};

// A file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Only letters count, so "nan5" and "-inf" are whole words but "banana" and "inflow" are not.
bool is_word_char(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }

// The closing record: code X, depth, time and dive time 0, gas 0.
bool is_closing_record(const std::string& l) {
  // A line of exactly head plus tail does not pass: at least one character must lie between them,
  // and the middle may be anything.
  static const std::string head = " X    0.0      0.0      0.0  ";
  static const std::string tail = "       0.0";
  return l.size() > head.size() + tail.size() && l.compare(0, head.size(), head) == 0 &&
         l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
}

// Trailing CR and LF are stripped first, so "a\nb\r\n" gives "b"; an empty file gives an empty
// line.
std::string last_line(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  const std::size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

}  // namespace

// Digits, '.', '-' and '*' are dropped, runs of blanks collapse and blanks at both ends go, so two
// failures that differ only in their numbers share one signature: "  Depth   30.0 m  -1.5" gives
// "Depth m". The result is cut to 120 characters.
std::string line_signature(const std::string& line) {
  std::string s;
  for (char ch : line) {
    if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '*') continue;
    if (ch == ' ' && (s.empty() || s.back() == ' ')) continue;
    s += ch;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.substr(0, 120);
}

std::optional<std::string> plan_json_fault(const std::string& text) {
  // Numbers are written with four decimals at most.
  constexpr double kWritten = 0.5e-4;
  // Parsing without exceptions yields a discarded value for text that is not JSON.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return "PLAN.JSON does not parse";
  if (!j.is_object() || !j.contains("dives") || !j["dives"].is_array()) return "PLAN.JSON has no list of dives";
  auto number = [](const nlohmann::json& o, const char* key) -> std::optional<double> {
    if (!o.is_object() || !o.contains(key) || !o[key].is_number()) return std::nullopt;
    return o[key].get<double>();
  };
  // A dive must have a segments array and totals.runtime_min, even when it has no segments.
  for (std::size_t n = 0; n < j["dives"].size(); ++n) {
    const nlohmann::json& d = j["dives"][n];
    const std::string dive = "dive " + std::to_string(n + 1) + ": ";
    if (!d.is_object() || !d.contains("segments") || !d["segments"].is_array()) return dive + "no segments";
    const std::optional<double> total = d.contains("totals") ? number(d["totals"], "runtime_min") : std::nullopt;
    if (!total) return dive + "no run time in the totals";
    // A diver who is at the surface already has nothing left to plan.
    if (d["segments"].empty()) continue;
    std::optional<double> at;
    double sum = 0;
    std::size_t k = 0;
    for (const nlohmann::json& seg : d["segments"]) {
      ++k;
      const std::optional<double> dur = number(seg, "duration_min"), rt = number(seg, "runtime_min");
      if (!dur || !rt) return dive + "segment " + std::to_string(k) + " without duration or run time";
      if (*dur < 0) return dive + "segment " + std::to_string(k) + " lasts " + std::to_string(*dur) + " min";
      // The first segment sets the start: duration 2 and run time 12 start at 10; a second segment
      // of 3 must then end at 15 within three rounding halves, 1.5e-4.
      if (!at) at = *rt - *dur;  // a plan that continues a dive starts at its run time
      else if (std::fabs(*at + *dur - *rt) > 3 * kWritten)
        return dive + "segment " + std::to_string(k) + " ends at " + std::to_string(*rt) + " min, not " +
               std::to_string(*at + *dur);
      at = *rt;
      sum += *dur;
    }
    // Both numbers are present here, since the loop above returned for a segment lacking either.
    const double start = number(d["segments"][0], "runtime_min").value_or(0) -
                         number(d["segments"][0], "duration_min").value_or(0);
    // The tolerance grows with the number of segments: four segments allow 6 * 0.5e-4 = 3e-4
    // between start plus durations and the total run time.
    if (std::fabs(start + sum - *total) > static_cast<double>(k + 2) * kWritten)
      return dive + "the segments add up to " + std::to_string(start + sum) + " min, the run time is " +
             std::to_string(*total);
  }
  return std::nullopt;
}

std::string nan_inf_signature(const std::string& line) {
  // Named by the label in front of the first bad number: a line that
  // repeats a text as often as the data asks still gives one name.
  std::size_t at = std::string::npos;
  // Only these four spellings are searched; a line with only "NAN" gives npos and its whole text
  // as the label.
  for (const char* w : {"NaN", "nan", "Inf", "inf"}) at = std::min(at, line.find(w));
  // At most the 40 characters before the bad number are used: with it at 50, characters 10 to 49.
  std::string label = line_signature(line.substr(0, at).substr(at > 40 && at != std::string::npos ? at - 40 : 0));
  if (label.empty()) label = line_signature(line);
  return "nan-inf: " + label;
}

// Typed lines at least this long that reappear in the output are names the
// program repeats (files), not numbers it printed.
constexpr std::size_t kEchoedNameMin = 8;

// A line is only examined when it holds "nan" or "inf" in any case; the original line l is
// returned.
std::optional<std::string> nan_or_inf_line(const std::string& printed, const std::vector<std::string>& typed) {
  std::istringstream in(printed);
  for (std::string l; std::getline(in, l);) {
    std::string low = l;
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (low.find("nan") == std::string::npos && low.find("inf") == std::string::npos) continue;
    // The F dialogue repeats the typed name (" " + 8 characters + 5 blanks +
    // length), after its prompts on the same line.
    std::string shown = l;
    // Echoes are removed as typed, case-sensitive, before the line is lowered.
    for (const std::string& t : typed) {
      const std::string echo = " " + pad(t, 8) + X(5) + I(static_cast<long long>(t.size()), 5);
      for (std::size_t at = shown.find(echo); at != std::string::npos; at = shown.find(echo)) shown.erase(at, echo.size());
    }
    // A long typed line (a file name) repeated in a message, whatever quotes it holds.
    for (const std::string& t : typed) {
      if (t.size() < kEchoedNameMin) continue;
      for (std::size_t at = shown.find(t); at != std::string::npos; at = shown.find(t)) shown.erase(at, t.size());
    }
    for (char& ch : shown) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // A quoted file name in a message is the typed name as well.
    for (std::size_t q = shown.find('"'); q != std::string::npos; q = shown.find('"', q)) {
      const std::size_t e = shown.find('"', q + 1);
      if (e == std::string::npos) break;
      shown.erase(q, e - q + 1);
    }
    // The match must stand alone: "nan", "inf" or "infinity" with no letter on either side, so
    // "INFINITY m" is reported and "infant" is not.
    for (std::size_t p = 0; p + 3 <= shown.size(); ++p) {
      const std::string_view w(shown.data() + p, 3);
      if (w != "nan" && w != "inf") continue;
      if (p > 0 && is_word_char(shown[p - 1])) continue;
      std::size_t end = p + 3;
      if (w == "inf" && shown.compare(end, 5, "inity") == 0) end += 5;
      if (end < shown.size() && is_word_char(shown[end])) continue;
      return l;
    }
  }
  return std::nullopt;
}

Verdict run_case(const FuzzCase& c, const fs::path& work_dir, const LineHook& on_line, std::string* out) {
  // Each run starts from an empty home with only PROT and the case's files; removal errors are
  // ignored, while failing to create PROT throws.
  const fs::path box = work_dir / "s";
  const fs::path home = box / "h";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(home / "PROT");
  for (const FuzzFile& f : c.files) {
    const fs::path p = home / f.path;
    fs::create_directories(p.parent_path(), ec);
    // Binary, so the bytes land exactly as in the case, CR LF and NUL included.
    std::ofstream(p, std::ios::binary) << f.bytes;
  }

  Verdict v;
  std::string printed;
  {
    WatchedConsole con(c.input(), on_line, c.terminal);
    Session s(con, home);
    // An empty search list keeps plots from being drawn when the case says so.
    if (!c.draw_plots) s.plot_modules.search_in({});
    s.shell = [](const std::string&) {};
    s.warn = [](const std::string&) {};
    // Every environment variable reads as unset, and the clock below is fixed, so printed times
    // are the same on every run.
    s.env = [](const char*) -> const char* { return nullptr; };
    s.local_time = [] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 5;
      t.tm_mday = 1;
      t.tm_hour = 12;
      return t;
    };
    // An exception ends the run with an Exception verdict; the checks below then do not run.
    try {
      run_kelp(s);
    } catch (const std::exception& e) {
      v = {Verdict::Kind::Exception, e.what(), std::string("exception: ") + e.what()};
    } catch (...) {
      v = {Verdict::Kind::Exception, "unknown exception", "exception: unknown"};
    }
    printed = con.output();
  }
  if (out != nullptr) *out = printed;

  // The checks run in this order, each only while no earlier one has failed, so one verdict names
  // the first fault found.
  if (!v.failed()) {
    if (const auto bad = nan_or_inf_line(printed, c.lines)) v = {Verdict::Kind::NanInf, *bad, nan_inf_signature(*bad)};
  }
  if (!v.failed()) {
    // A missing protocol reads as empty and fails as no closing record.
    const std::string last = last_line(read_all(home / "PROT" / "PROTOCOL.TXT"));
    if (!is_closing_record(last))
      v = {Verdict::Kind::NoClosingRecord, "last protocol line: " + last, "no closing record: " + line_signature(last)};
  }
  if (!v.failed()) {
    // Every state file the session wrote reads back.
    for (const fs::directory_entry& e : fs::directory_iterator(home / "PROT", ec)) {
      const std::string name = e.path().filename().string();
      // Only 8.3 names of exactly 12 characters are read: N2COEFF.TXT has 11 and is skipped.
      if (name.size() != 12 || name.compare(8, 4, ".TXT") != 0 || !e.is_regular_file()) continue;
      const std::string text = read_all(e.path());
      bool placed = false;
      for (const FuzzFile& f : c.files) placed = placed || (f.path == "PROT/" + name && f.bytes == text);
      // Files placed by the case and left unchanged, empty files and the protocol are not checked.
      if (placed || text.empty() || name == "PROTOCOL.TXT") continue;
      ProfileState scratch;
      program_start(scratch);
      // Read into a fresh start-up state, so one file's content does not affect the next.
      const StateFileRead r = read_state_text(text, scratch);
      if (r.status == StateFileRead::Status::Bad) {
        std::istringstream lines(text);
        std::string bad;
        // The loop stops after the r.line-th line, so bad holds that line counting from 1; a line
        // of 0 gives an empty bad.
        for (int i = 0; i < r.line && std::getline(lines, bad);) ++i;
        v = {Verdict::Kind::UnreadableState, "line " + std::to_string(r.line) + ": " + bad,
             "state file written that does not read back: " + line_signature(bad)};
        break;
      }
    }
  }
  if (!v.failed() && fs::exists(home / "PROT" / "PLAN.JSON", ec)) {
    if (const auto fault = plan_json_fault(read_all(home / "PROT" / "PLAN.JSON")))
      v = {Verdict::Kind::BadPlanJson, *fault, "plan file: " + line_signature(*fault)};
  }
  // Removal errors are ignored; the next run removes the box again before it starts.
  fs::remove_all(box, ec);
  return v;
}

// ---------------------------------------------------------------------------
// Case files.

std::string case_text(const FuzzCase& c, const std::string& header) {
  // File and input blocks give their size in bytes, so their contents may hold any byte, newlines
  // included. The input block comes last, and parse_case stops there.
  std::string t = "KELP fuzz case\n" + header;
  if (!t.empty() && t.back() != '\n') t += '\n';
  if (c.mode != Mode::Sessions) t += std::string("mode ") + mode_name(c.mode) + "\n";
  if (!c.base.empty()) t += "base " + c.base + "\n";
  if (c.mode == Mode::Sessions) t += c.draw_plots ? "plots drawn\n" : "plots not drawn\n";
  if (c.terminal) t += "typed at a terminal\n";
  for (const FuzzFile& f : c.files) t += "file " + f.path + " " + std::to_string(f.bytes.size()) + "\n" + f.bytes + "\n";
  const std::string in = c.input();
  t += "input " + std::to_string(in.size()) + "\n" + in;
  return t;
}

std::optional<FuzzCase> parse_case(const std::string& text) {
  // Header lines it does not know, the title and "plots drawn" among them, are passed over.
  FuzzCase c;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    // A header line without its '\n' makes the text invalid.
    if (nl == std::string::npos) return std::nullopt;
    const std::string head = text.substr(pos, nl - pos);
    pos = nl + 1;
    const bool is_file = head.rfind("file ", 0) == 0;
    const bool is_input = head.rfind("input ", 0) == 0;
    if (head == "plots not drawn") c.draw_plots = false;
    if (head == "typed at a terminal") c.terminal = true;
    if (head.rfind("mode ", 0) == 0) {
      const std::optional<Mode> m = mode_of(head.substr(5));
      if (!m) return std::nullopt;
      c.mode = *m;
    }
    if (head.rfind("base ", 0) == 0) c.base = head.substr(5);
    if (!is_file && !is_input) continue;  // a header line
    // The size is taken after the last blank, so a path with blanks survives: "file PROT/S T 12"
    // gives the path "PROT/S T".
    const std::size_t sp = head.rfind(' ');
    const std::size_t size = std::stoul(head.substr(sp + 1));
    if (pos + size > text.size()) return std::nullopt;
    const std::string bytes = text.substr(pos, size);
    pos += size;
    if (is_file) {
      c.files.push_back({head.substr(5, sp - 5), bytes});
      // Skips the '\n' case_text writes after each file's bytes.
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else {
      // A final '\n' adds no empty line, so this matches FuzzCase::input: "a\n\n" gives "a" and
      // "".
      std::size_t from = 0;
      while (from < bytes.size()) {
        std::size_t e = bytes.find('\n', from);
        if (e == std::string::npos) e = bytes.size();
        c.lines.push_back(bytes.substr(from, e - from));
        from = e + 1;
      }
      return c;
    }
  }
  // Text with no input block gives nullopt.
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Delta debugging.

FuzzCase minimise(const FuzzCase& c, const std::function<bool(const FuzzCase&)>& still_fails, int max_tries) {
  FuzzCase best = c;
  int tries = 0;
  // Each call uses one try; once max_tries are used, test returns false without calling
  // still_fails, so every loop below stops changing best.
  auto test = [&](const FuzzCase& t) { return tries++ < max_tries && still_fails(t); };

  // ddmin over lines: drop chunks, halving the chunk size when none can go.
  std::size_t parts = 2;
  while (best.lines.size() >= 2 && tries < max_tries) {
    const std::size_t n = best.lines.size();
    parts = std::min(parts, n);
    const std::size_t chunk = (n + parts - 1) / parts;
    bool reduced = false;
    for (std::size_t start = 0; start < n && !reduced; start += chunk) {
      FuzzCase t = best;
      t.lines.erase(t.lines.begin() + static_cast<long>(start),
                    t.lines.begin() + static_cast<long>(std::min(n, start + chunk)));
      if (test(t)) {
        best = t;
        parts = std::max<std::size_t>(parts - 1, 2);
        reduced = true;
      }
    }
    if (!reduced) {
      // Stops when chunks are single lines and none can go.
      if (parts >= n) break;
      parts = std::min(n, parts * 2);
    }
  }
  // Files are dropped one at a time from the last, each kept out when the case still fails without
  // it.
  for (std::size_t i = best.files.size(); i-- > 0 && tries < max_tries;) {
    FuzzCase t = best;
    t.files.erase(t.files.begin() + static_cast<long>(i));
    if (test(t)) best = t;
  }
  // Long lines: try the first few characters instead.
  for (std::size_t i = 0; i < best.lines.size() && tries < max_tries; ++i) {
    if (best.lines[i].size() <= 16) continue;
    FuzzCase t = best;
    t.lines[i].resize(16);
    if (test(t)) best = t;
  }
  return best;
}

// 64-bit FNV-1a over the bytes of s, each taken as unsigned, so the hash is the same on every
// platform.
std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace kelp::fuzz
