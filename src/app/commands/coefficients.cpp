#include "app/commands/coefficients.hpp"

#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "coeff/matrix_select.hpp"
#include "coeff/model_switches.hpp"

namespace kelp {

using namespace coeff;

namespace {

// How the dialogue of one gas's matrices looks.
struct MatrixDialogue {
  std::string_view heading;          // first line of the selection list
  std::string_view control_heading;  // first line of the control print of a file
  int answer_width;   // columns of the typed answer that are read
  int echo_width;     // width of the option number in " Option: ...  set! "
  int test_ab_width;  // width of a and b in the test print (decimals 4)
  const GasMatrices& gas;
};

const MatrixDialogue kN2Dialogue{"Input of N2 coefficient matrix: ", "  N2  -  Kontrollausdruck!", 2, 2, 7, kN2Matrices};
const MatrixDialogue kHeDialogue{"Input of HE coefficient matrix: ", "  HE  -  Kontrollausdruck!", 1, 1, 6, kHeMatrices};

std::string selection_list(const MatrixDialogue& d) {
  std::string text = X(1) + std::string(d.heading);
  int n = 0;
  for (const CoeffOption& o : d.gas.options) text += "\n" + X(1) + I(++n, 2) + " = " + std::string(o.list_text);
  return text;
}

void control_print(Console& c, const MatrixDialogue& d, const Matrix& m, const CoefficientLines& f) {
  c.line(d.control_heading);
  c.line(std::string(38, '='));  // flush left
  c.line(std::string(" #    TAU      A        B") + "    GFHI   GFLO");
  for (int i = 0; i < kCompartments; ++i)
    c.line(X(1) + I(i + 1, 2) + X(2) + F(m.tau[i], 7, 2) + X(2) + F(m.a[i], 6, 4) + X(2) + F(m.b[i], 6, 4) +
           X(3) + F(f.gfhi[i], 3, 1) + X(3) + F(f.gflo[i], 3, 1));
}

void test_print(Console& c, const MatrixDialogue& d, const Matrix& m) {
  const int w = d.test_ab_width;
  c.line(" Testausdruck: I, TAU, A, B, Lamdba");
  for (int i = 0; i < kCompartments; ++i)
    c.line(X(1) + I(i + 1, 2) + X(1) + F(m.tau[i], 7, 2) + X(1) + F(m.a[i], w, 4) + X(1) + F(m.b[i], w, 4) +
           X(1) + F(m.k[i], 7, 4));
}

std::string file_problem(const std::filesystem::path& path, const CoefficientFile& r) {
  const std::string what = r.status == FileStatus::Short ? " is missing" : " does not read";
  return " Coefficient file " + path.string() + ": line " + std::to_string(r.line) + what +
         ", matrix not changed!";
}

// The dialogue and the change of the matrix, shared by NC and HC.
void select_matrix(Session& s, const MatrixDialogue& d) {
  const auto count = static_cast<long long>(d.gas.options.size());
  const std::string range = "1 to " + std::to_string(count);
  const long long n = ask_int(s.con, selection_list(d), Answer::NextLine, d.answer_width,
                              [count](long long v) { return v >= 1 && v <= count; },
                              Field{"option", "", range.c_str(), "1", false, 0, "an option number"});
  s.con.line(" Option: " + I(n, d.echo_width) + "  set! ");
  const CoeffOption& opt = d.gas.options[static_cast<std::size_t>(n - 1)];

  // A file is read whole before anything changes: a short or unreadable file
  // leaves the command without a trace but its one message.
  CoefficientFile file;
  if (opt.source == Source::File) {
    const std::filesystem::path path = s.prot_dir() / opt.file;
    file = read_coefficient_file(path);
    if (file.status == FileStatus::Short || file.status == FileStatus::Unreadable) {
      s.con.line(file_problem(path, file));
      return;
    }
  }
  const std::optional<Matrix> m = apply_matrix(s.st, d.gas, opt, file);
  if (!m) return;
  if (opt.source == Source::File) control_print(s.con, d, *m, file.values);
  test_print(s.con, d, *m);
}

}  // namespace

void cmd_n2_matrix(Session& s) { select_matrix(s, kN2Dialogue); }
void cmd_he_matrix(Session& s) { select_matrix(s, kHeDialogue); }

void cmd_balanced_matrix(Session& s) {
  Console& c = s.con;
  c.line(std::string("  actual coefficient matrix ") + " balanced for mix gas! ");
  c.line(std::string(" ") + "           A * ,        B * ,         TAU *");
  c.line(X(1) + std::string(55, '='));
  const auto rows = balanced_matrix(s.st);
  for (int i = 0; i < kCompartments; ++i) {
    s.st.AMIX[i] = rows[i].a;
    s.st.BMIX[i] = rows[i].b;
    c.line(" Nr.: " + I(i + 1, 2) + F(rows[i].a, 7, 4) + " A * " + F(rows[i].b, 7, 4) + " B * " + X(2) +
           F(rows[i].tau, 9, 4) + " TAU balanced ");
  }
}

void cmd_latency(Session& s) {
  s.st.LATFLAG = !s.st.LATFLAG;
  s.con.line(s.st.LATFLAG ? " LATENCY = ON" : " LATENCY = OFF");
}

void cmd_temperature_adaption(Session& s) {
  // Only while giving off gas, that is after leaving the deepest point.
  if (!(s.st.MAXDEPTH > s.st.DEPTH)) {
    s.con.line(std::string(" ") + "Temperature Adaption only with: " + " inert gas-off gasing (= ascent)!  ");
    return;
  }
  const long long stage =
      ask_int(s.con, std::string(" ") + "Input temperature adaption: 0 = normal" + " 1 = cool, 2 = cold ",
              Answer::NextLine, 1, [](long long v) { return v >= 0 && v < kTemperatureStages; },
              Field{"temperature adaption", "", "0, 1 or 2", "0", false, 0, "a stage"});
  apply_temperature_stage(s.st, static_cast<int>(stage));
}

void cmd_shunt_correction(Session& s) {
  // The band accepted is wider than the one the prompt names.
  const double pct = ask_real(s.con, std::string(" ") + " Shunt Correction in PERCENT (>3.00, <7.00)?",
                              Answer::SameLine, 4, 2, [](double v) {
                                return is_zero_q(v) || (ge_q(v, kShuntMin) && le_q(v, kShuntMax));
                              },
                              Field{"shunt correction", "%", "0 (none) or 2 to 8", "5.", false, 0, "a percentage"});
  if (is_zero_q(pct)) {
    s.con.line(std::string(" ") + "Shunt NOT corrected!");
    s.con.line();
    return;
  }
  apply_shunt(s.st, pct);
}

}  // namespace kelp
