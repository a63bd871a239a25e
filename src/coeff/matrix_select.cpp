/*
 * Puts a chosen nitrogen or helium coefficient matrix into a profile. Each option takes its
 * half-times, a and b from a built-in table, from an M-value set converted with the surface
 * pressure and water density, or from a coefficient file already read; with_rates then derives
 * every rate constant. apply_matrix writes through the member pointers of a GasMatrices record, so
 * one function serves both gases.
 */
#include "coeff/matrix_select.hpp"

#include <string>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "tissue/kernel.hpp"

namespace kelp::coeff {

namespace {

// Label width of N2LABEL and HELABEL.
constexpr int kLabelWidth = 10;
// Option 13 simulates a sea-water model.
constexpr double kSeaWaterDensity = 1025.0;  // kg/m**3

// Options are numbered from 1 in this order, so the sea-water one is 13; each row names one
// source, either a table, an M-value set or a file.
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
  // k = ln 2 / tau, computed in binary128: a 4 min half-time gives about 0.1733 per min.
  for (int i = 0; i < kCompartments; ++i) m.k[i] = ln2_over(m.tau[i]);
  return m;
}

}  // namespace

Matrix table_matrix(const MatrixTable& t) { return with_rates({t.tau, {}, t.a, t.b}); }

Matrix file_matrix(const CoefficientLines& f) { return with_rates({f.tau, {}, f.a, f.b}); }

Matrix mvalue_matrix(const MValueSet& m, UsnConstants c, double pair, double rho, double gacc) {
  const double mpb = kPaPerBar / (rho * gacc);  // metres of water per bar
  Matrix out;
  out.tau = m.tau;
  for (int i = 0; i < kCompartments; ++i) {
    // Both coefficients depend on pair and, through mpb, on the water density, so one M-value set
    // gives different a and b at altitude or in other water.
    out.a[i] = m.m0[i] * c.bar_per_fsw - (c.bar_per_fsw / c.metre_per_foot) * ((pair * mpb) * m.dm[i]);
    out.b[i] = (c.metre_per_foot / c.bar_per_fsw) * (pair / (m.dm[i] * mpb));
  }
  return with_rates(out);
}

const GasMatrices kN2Matrices{
    kN2Options,
    kUsnN2,
    {&ProfileState::TAUN2, &ProfileState::KN2, &ProfileState::AN2, &ProfileState::BN2, &ProfileState::TAUN2SAVE,
     &ProfileState::KN2SAVE, &ProfileState::GFHIN2, &ProfileState::GFLON2, &ProfileState::N2LABEL}};

const GasMatrices kHeMatrices{
    kHeOptions,
    kUsnHe,
    {&ProfileState::TAUHE, &ProfileState::KHE, &ProfileState::AHE, &ProfileState::BHE, &ProfileState::TAUHESAVE,
     &ProfileState::KHESAVE, &ProfileState::GFHIHE, &ProfileState::GFLOHE, &ProfileState::HELABEL}};

std::optional<Matrix> apply_matrix(ProfileState& st, const GasMatrices& gas, const CoeffOption& opt,
                                   const CoefficientFile& file) {
  const MatrixFields& f = gas.fields;
  // Label, density and mode change before the missing-file check, so a missing file still relabels
  // the profile and ends VGM mode while the old values stay.
  st.*f.label = pad(opt.label, kLabelWidth);
  // Set before the M-value conversion below, which reads RHO; options without a density keep the
  // current one.
  if (opt.rho) st.RHO = *opt.rho;
  // A new matrix drops VGM mode and resets the overall gradient factors to 1; a file with factors
  // of its own sets VGM again below.
  if (st.PROGMODE == ProgMode::Vgm) {
    st.PROGMODE = ProgMode::None;
    st.GFHI = st.GFLO = 1.0;
  }
  // A missing file keeps the old matrix, silently.
  if (opt.source == Source::File && file.status == FileStatus::Missing) return std::nullopt;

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
  // Only file options carry per-compartment gradient factors; the other sources leave those arrays
  // as they were.
  if (opt.source == Source::File) {
    st.*f.gfhi = file.values.gfhi;
    st.*f.gflo = file.values.gflo;
    // Gradient factors of their own make the matrix a VGM matrix.
    for (int i = 0; i < kCompartments; ++i)
      if (file.values.gfhi[i] != 1.0 || file.values.gflo[i] != 1.0) st.PROGMODE = ProgMode::Vgm;
  }
  // The saved copies take the new half-times and rate constants as well.
  st.*f.tau_save = m.tau;
  st.*f.k_save = m.k;
  return m;
}

}  // namespace kelp::coeff
