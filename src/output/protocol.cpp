#include "output/protocol.hpp"

#include <cmath>

#include "app/session.hpp"
#include "base/fixed_format.hpp"

namespace kelp {

namespace {

// 1 atm in bar.
constexpr double kBarPerAtm = 1.01325;
// Oxygen pressure above which OTUs accrue, bar.
constexpr double kOtuThresholdBar = 0.5;
// Oxygen pressure from which the CNS clock runs, atm.
constexpr double kCnsThresholdAtm = 0.55;
// Decay of the CNS K value at the surface, 1/min.
constexpr double kKcnsDecay = 0.079;

// NOAA single-exposure limits (NOAA Diving Manual), with intermediate
// 0.05-atm bins: {upper bound of the bin in atm, limit in minutes}.
struct CnsBin {
  double upto_atm;
  double limit_min;
};
constexpr CnsBin kCnsBins[] = {
    {0.7, 570}, {0.8, 450},  {0.9, 360},  {1.0, 300},  {1.1, 240}, {1.2, 210},  {1.25, 195}, {1.3, 180},
    {1.35, 165}, {1.4, 150}, {1.45, 135}, {1.5, 120},  {1.55, 83}, {1.6, 45},   {1.7, 40},   {1.8, 35},
    {1.9, 30},  {2.0, 25},   {2.1, 20},   {2.2, 15},   {2.3, 13.5}, {2.4, 12},  {2.5, 10}};
constexpr double kCnsLimitAbove = 5;  // above 2.5 atm

}  // namespace

const char* const kProtocolColumnHeader =
    "    DEPTH   TIME   SUM.TIME  N    O    HE    CNS   OTU    K CNS     K POT     GAS";

bool ProtocolFile::open(const std::filesystem::path& path) {
  if (f_ != nullptr) return true;
  f_ = std::fopen(path.c_str(), "a");
  return f_ != nullptr;
}

void ProtocolFile::append(const std::string& line) {
  if (f_ == nullptr) return;
  std::fputs(line.c_str(), f_);
  std::fputc('\n', f_);
  std::fflush(f_);
}

void ProtocolFile::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

double cns_limit_minutes(double po2_bar) {
  for (const CnsBin& bin : kCnsBins)
    if (po2_bar <= bin.upto_atm * kBarPerAtm) return bin.limit_min;
  return kCnsLimitAbove;
}

double protocol_account(ProfileState& st, char code) {
  const double t = st.SEGTIME;
  const double pamb = st.pamb(st.DEPTH);

  // 1. gas of the step; an ascent is charged at the pressure of the maximum depth
  double gas = 0;
  if (code == 'A') {
    gas = (st.bar_per_metre() * (st.MAXDEPTH - st.DEPTH) + st.PAIR) * st.SAC * t;
    st.ASCSTART = st.DIVETIME - t;
  } else if (st.DEPTH > 0) {
    gas = pamb * st.SAC * t;
  }

  // 2. oxygen pressure of the step (no water-vapour correction)
  const double po2 = pamb * st.FO2;
  const double po2_atm = po2 / kBarPerAtm;

  // 3. OTU = t * ((pO2 - 0.5) / 0.5)^0.83
  if (po2 >= kOtuThresholdBar) st.OTU += t * std::pow((po2 - kOtuThresholdBar) / kOtuThresholdBar, 0.83);
  // 4. NOAA CNS clock
  if (po2 >= kCnsThresholdAtm * kBarPerAtm) st.CNS += t * 100.0 / cns_limit_minutes(po2);
  // 5. K CNS-OT = (sum t * pO2^3.4)^2, t in minutes, pO2 in atm
  st.KCNSSUM += t * std::pow(po2_atm, 3.4);
  st.KCNSOT = st.KCNSSUM * st.KCNSSUM;
  // 6. K P-OT = (sum t * pO2^(4.57/2))^2, t in hours
  st.KPOTSUM += (t / 60.0) * std::pow(po2_atm, 4.57 / 2.0);
  st.KPOT = st.KPOTSUM * st.KPOTSUM;
  // 7. ESOT, t in minutes
  st.ESOT += t * std::pow(po2_atm, 2.285);
  // 8. highest oxygen pressure
  if (po2 > st.PO2MAX) st.PO2MAX = po2;
  // 9. surface interval: the accounts decay
  if (st.DEPTH == 0 && (code == 'D' || code == 'E')) {
    st.CNS *= std::exp(-std::log(2.0) * t / st.O2HT);
    st.KCNSOT *= std::exp(-kKcnsDecay * t);
    st.KCNSSUM = std::sqrt(st.KCNSOT);
    st.KPOT = st.KPOT * std::exp(-t / 60.0) * kKcnsDecay;
    st.KPOTSUM = std::sqrt(st.KPOT);
    st.ESOT *= std::exp((0.21 - 0.192 * st.PO2MAX / kBarPerAtm) * t / 60.0);
  }
  // 10. pressure-root-time index
  st.PRT += std::sqrt(t) * pamb;
  return gas;
}

std::string protocol_record(const ProfileState& st, char code, double gas) {
  return " " + std::string(1, code) + " " + F(st.DEPTH, 6, 1) + " " + F(st.SEGTIME, 8, 1) + " " +
         F(st.DIVETIME, 8, 1) + "  " + F(st.FN2, 4, 2) + " " + F(st.FO2, 4, 2) + " " + F(st.FHE, 4, 2) + " " +
         F(std::round(st.CNS), 5, 0) + " " + F(std::round(st.OTU), 6, 0) + " " + F(st.KCNSOT, 8, 0) + " " +
         F(st.KPOT, 7, 0) + " " + F(gas, 9, 1);
}

std::string protocol_date_line(const std::tm& t) {
  return "  Yr: " + I(t.tm_year + 1900, 4, 4) + " Mon: " + I(t.tm_mon + 1, 2, 2) + " D: " + I(t.tm_mday, 2, 2) +
         " Hr: " + I(t.tm_hour, 2, 2) + " Min: " + I(t.tm_min, 2, 2) + "  Version: 3_11     , 02/2024 ";
}

std::string protocol_comment_line(const std::string& comment) { return pad(comment, 70); }

void protocol_notify(Session& s, char code) {
  ProfileState& st = s.st;
  st.PROTCMD = code;
  if (code == 'S') {
    if (!s.protocol.open(s.protocol_path())) {
      s.warn("kelp: cannot open the protocol file " + s.protocol_path().string() +
             "; running without a protocol");
      return;
    }
    s.con.prompt("   Comment:  ");
    std::string comment;
    bool ended = false;
    try {
      comment = s.con.read_line();
    } catch (const EndOfInput&) {
      ended = true;  // the header is still written; the run then ends
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    s.protocol.append(protocol_date_line(local));
    s.protocol.append(protocol_comment_line(comment));
    s.protocol.append(kProtocolColumnHeader);
    if (ended) throw EndOfInput{};
    return;
  }
  double gas = protocol_account(st, code);
  if (s.protocol.open(s.protocol_path())) s.protocol.append(protocol_record(st, code, gas));
}

}  // namespace kelp
