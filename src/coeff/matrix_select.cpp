#include "coeff/matrix_select.hpp"

#include <string>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp::coeff {

namespace {

// Label width of N2LABEL and HELABEL.
constexpr int kLabelWidth = 10;
using tissue::kPaPerBar;
// Option 13 simulates a sea-water model.
constexpr double kSeaWaterDensity = 1025.0;  // kg/m**3

constexpr CoeffOption kN2Options[] = {
    {"Buehlmann ZH-L 16C Computer,", "ZH-L 16C", Source::Table, &kZhl16cN2, nullptr, {}, {}},
    {"Dr. Max Hahn,", "DECO 2000", Source::Table, &kDeco2000N2, nullptr, {}, {}},
    {"File: N2COEFF.TXT,", "File", Source::File, nullptr, nullptr, "N2COEFF.TXT", {}},
    {"U.S. Navy 1965,", "USN 1965", Source::MValues, nullptr, &kUsn1965N2, {}, {}},
    {"USN: VVAL18,", "VVAL 18", Source::MValues, nullptr, &kVval18N2, {}, {}},
    {"USN: VVAL76-1,", "VVAL 76", Source::MValues, nullptr, &kVval76N2, {}, {}},
    {"Buehlmann ZH-L 16B table,", "ZH-L 16B", Source::Table, &kZhl16bN2, nullptr, {}, {}},
    {"Buehlmann ZH-L 12 (1983),", "ZH-L 12", Source::Table, &kZhl12N2, nullptr, {}, {}},
    {"M. Hahn DECO-BRAIN P2-2, (1985),", "P2-2 DBR", Source::Table, &kDecoBrainN2, nullptr, {}, {}},
    {"File: F10.TXT,", "File F10", Source::File, nullptr, nullptr, "F10.TXT", {}},
    {"File: F11.TXT,", "File F11", Source::File, nullptr, nullptr, "F11.TXT", {}},
    {"MT92,", "MT92", Source::Table, &kMt92N2, nullptr, {}, {}},
    {"ES-L 16D DCIEM Simulation,", "ES-L 16D", Source::Table, &kEsl16dN2, nullptr, {}, kSeaWaterDensity},
    {"USN: VVAL79 ?", "VVAL 79", Source::MValues, nullptr, &kVval79N2, {}, {}},
};

constexpr CoeffOption kHeOptions[] = {
    {"Buehlmann ZH-L 16A (2002),", "ZH-L 16A", Source::Table, &kZhl16aHe, nullptr, {}, {}},
    {"Buehlmann ZH-L 12 (1983),", "ZH-L 12", Source::Table, &kZhl12He, nullptr, {}, {}},
    {"File: HECOEFF.TXT,", "File", Source::File, nullptr, nullptr, "HECOEFF.TXT", {}},
    {"U.S. Navy 1965,", "USN 1965", Source::MValues, nullptr, &kUsn1965He, {}, {}},
    {"File: F05.TXT,", "File F05", Source::File, nullptr, nullptr, "F05.TXT", {}},
    {"File: F06.TXT.", "File F06", Source::File, nullptr, nullptr, "F06.TXT", {}},
};

Matrix with_rates(Matrix m) {
  for (int i = 0; i < kCompartments; ++i) m.k[i] = ln2_over(m.tau[i]);
  return m;
}

std::string selection_list(const GasMatrixKind& gas) {
  std::string text = X(1) + std::string(gas.heading);
  int n = 0;
  for (const CoeffOption& o : gas.options) text += "\n" + X(1) + I(++n, 2) + " = " + std::string(o.list_text);
  return text;
}

void control_print(Console& c, const GasMatrixKind& gas, const Matrix& m, const CoefficientLines& f) {
  c.line(gas.control_heading);
  c.line(std::string(38, '='));  // flush left
  c.line(std::string(" #    TAU      A        B") + "    GFHI   GFLO");
  for (int i = 0; i < kCompartments; ++i)
    c.line(X(1) + I(i + 1, 2) + X(2) + F(m.tau[i], 7, 2) + X(2) + F(m.a[i], 6, 4) + X(2) + F(m.b[i], 6, 4) +
           X(3) + F(f.gfhi[i], 3, 1) + X(3) + F(f.gflo[i], 3, 1));
}

void test_print(Console& c, const GasMatrixKind& gas, const Matrix& m) {
  const int w = gas.test_ab_width;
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

}  // namespace

Matrix table_matrix(const MatrixTable& t) { return with_rates({t.tau, {}, t.a, t.b}); }

Matrix file_matrix(const CoefficientLines& f) { return with_rates({f.tau, {}, f.a, f.b}); }

Matrix mvalue_matrix(const MValueSet& m, UsnConstants c, double pair, double rho, double gacc) {
  const double mpb = kPaPerBar / (rho * gacc);  // metres of water per bar
  Matrix out;
  out.tau = m.tau;
  for (int i = 0; i < kCompartments; ++i) {
    out.a[i] = m.m0[i] * c.bar_per_fsw - (c.bar_per_fsw / c.metre_per_foot) * ((pair * mpb) * m.dm[i]);
    out.b[i] = (c.metre_per_foot / c.bar_per_fsw) * (pair / (m.dm[i] * mpb));
  }
  return with_rates(out);
}

const GasMatrixKind kN2Matrices{
    "Input of N2 coefficient matrix: ",
    "  N2  -  Kontrollausdruck!",
    kN2Options,
    2,
    2,
    7,
    kUsnN2,
    {&ProfileState::TAUN2, &ProfileState::KN2, &ProfileState::AN2, &ProfileState::BN2, &ProfileState::TAUN2SAVE,
     &ProfileState::KN2SAVE, &ProfileState::GFHIN2, &ProfileState::GFLON2, &ProfileState::N2LABEL}};

const GasMatrixKind kHeMatrices{
    "Input of HE coefficient matrix: ",
    "  HE  -  Kontrollausdruck!",
    kHeOptions,
    1,
    1,
    6,
    kUsnHe,
    {&ProfileState::TAUHE, &ProfileState::KHE, &ProfileState::AHE, &ProfileState::BHE, &ProfileState::TAUHESAVE,
     &ProfileState::KHESAVE, &ProfileState::GFHIHE, &ProfileState::GFLOHE, &ProfileState::HELABEL}};

void select_matrix(Session& s, const GasMatrixKind& gas) {
  ProfileState& st = s.st;
  const MatrixFields& f = gas.fields;
  const auto count = static_cast<long long>(gas.options.size());
  const long long n = ask_int(s.con, selection_list(gas), Answer::NextLine, gas.answer_width,
                              [count](long long v) { return v >= 1 && v <= count; });
  s.con.line(" Option: " + I(n, gas.echo_width) + "  set! ");
  const CoeffOption& opt = gas.options[static_cast<std::size_t>(n - 1)];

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

  st.*f.label = pad(opt.label, kLabelWidth);
  if (opt.rho) st.RHO = *opt.rho;
  if (st.PROGMODE == 'V') {
    st.PROGMODE = 'N';
    st.GFHI = st.GFLO = 1.0;
  }
  // A missing file keeps the old matrix, silently.
  if (file.status == FileStatus::Missing) return;

  Matrix m;
  switch (opt.source) {
    case Source::Table: m = table_matrix(*opt.table); break;
    case Source::MValues: m = mvalue_matrix(*opt.mvalues, gas.usn, st.PAIR, st.RHO, st.GACC); break;
    case Source::File: m = file_matrix(file.values); break;
  }
  st.*f.tau = m.tau;
  st.*f.k = m.k;
  st.*f.a = m.a;
  st.*f.b = m.b;
  if (opt.source == Source::File) {
    st.*f.gfhi = file.values.gfhi;
    st.*f.gflo = file.values.gflo;
    control_print(s.con, gas, m, file.values);
    // Gradient factors of their own make the matrix a VGM matrix.
    for (int i = 0; i < kCompartments; ++i)
      if (file.values.gfhi[i] != 1.0 || file.values.gflo[i] != 1.0) st.PROGMODE = 'V';
  }
  test_print(s.con, gas, m);
  st.*f.tau_save = m.tau;
  st.*f.k_save = m.k;
}

void cmd_n2_matrix(Session& s) { select_matrix(s, kN2Matrices); }
void cmd_he_matrix(Session& s) { select_matrix(s, kHeMatrices); }

}  // namespace kelp::coeff
