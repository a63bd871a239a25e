#include "app/commands/procedures.hpp"

#include <string>

#include "app/ask.hpp"
#include "base/fixed_format.hpp"
#include "base/quad.hpp"
#include "procedures/comex.hpp"
#include "procedures/rgbm.hpp"
#include "state/depth_limits.hpp"

namespace kelp {

using namespace procedures;

namespace {

// What distinguishes the bounce from the saturation procedure: texts, the
// lambda field and its accepted range, and the power of ten lambda is given in.
struct ComexProcedure {
  const char* title;
  const char* parameter_line;
  const char* prompt_head;     // lambda prompt: head, a blank, range;
  const char* prompt_range;    // the cursor stays behind it
  int lambda_width;            // read field, 2 implied decimals
  quad lambda_min, lambda_max;  // accepted lambda (binary128 comparisons)
  double lambda_scale;         // 10^6 bounce, 10^12 saturation
  const char* time_label;      // first text of the constant line
  const char* end_label;       // label of the end-depth lines
  bool hours;                  // the total is also shown in hours
};

constexpr ComexProcedure kComexBounce{
    " COMEX procedure for BOUNCE DIVES  !!!! ",
    "Input COMEX procedure parameter LAMBDA ",
    "as decimal * 10 EXP 6! ", " 70. <= LAMBDA <= 250. :",
    5, 60.0Q, 275.0Q, kBounceLambdaScale, "time: ", " procedure end @ m: ", false};

constexpr ComexProcedure kComexSaturation{
    " COMEX procedure for SAT DIVES",
    "Input COMEX procedure parameter LAMBDA  ",
    "as decimal * 10 EXP 12!     ", " 1. <= Lambda <= 1000. :",
    7, 1.0Q, 1000.0Q, kSaturationLambdaScale, "time: ,", " procedure stop @ m:  ", true};

// Lambda taken for an answer of 0 (or an empty line).
constexpr double kComexDefaultLambda = 97;

// The dialogue of one procedure: asks lambda, prints the schedule.
void run_comex(Session& s, const ComexProcedure& p) {
  Console& c = s.con;
  if (!comex_stops_in_reach(s.st.MAXDEPTH)) {
    c.line(X(1) + " deepest stop beyond " + std::to_string(kDeepestStop) + " m, no COMEX procedure!");
    return;
  }
  c.line(X(1) + p.title);
  c.line(X(1) + p.parameter_line);
  const std::string prompt = X(1) + p.prompt_head + " " + p.prompt_range;
  double lambda = ask_real(c, prompt, Answer::SameLine, p.lambda_width, 2, [&p](double v) {
    return is_zero_q(v) || (!gt_q(v, p.lambda_max) && !lt_q(v, p.lambda_min));
  }, Field{"lambda", "", "0 (default) or the range shown", "97.", false, 0, "a lambda"});
  if (is_zero_q(lambda)) lambda = kComexDefaultLambda;

  const double t = s.st.DIVETIME, d = s.st.MAXDEPTH;
  const ComexSchedule r = comex_schedule(t, d, lambda, p.lambda_scale);
  c.line(X(1) + p.time_label + F(t, 6, 2) + " MAX D: " + F(d, 6, 2) + " CPLAMBDA: " +
         F(r.cplambda / p.lambda_scale, 6, 2) + " CONSTANT: " + F(r.constant, 7, 3));
  for (std::size_t i = 0; i < kComexEndDepths.size(); ++i)
    c.line(X(1) + " max. TTS: " + F(r.tts[i], 12, 1) + p.end_label + F(kComexEndDepths[i], 4, 1));
  const std::string stars = X(1) + std::string(22, '*');
  c.line(stars);
  c.line(stars);
  c.line(X(1) + "standard deco stops:  ");
  for (const ComexStop& stop : r.stops)
    c.line(X(1) + " " + F(stop.depth, 3, 0) + "m deco stop:  " + F(stop.minutes, 12, 1) + " min");
  std::string total = X(1) + " TTS: " + F(r.total, 14, 1);
  if (p.hours) total += " (h =) " + F(dbl(q(r.total) / 60), 12, 1);
  c.line(total);
}

}  // namespace

void cmd_comex_bounce(Session& s) { run_comex(s, kComexBounce); }
void cmd_comex_saturation(Session& s) { run_comex(s, kComexSaturation); }

void cmd_rgbm_simulator(Session& s) {
  Console& c = s.con;
  c.line(std::string(" ") + " ... which # of the repetitive dives" + " shall be simulated? ");
  const int n = static_cast<int>(ask_int(c, std::string(" ") + "as a simple integer: N = 1 ... 12 ",
                                         Answer::NextLine, 2, [](long long v) {
                                           return v >= kRgbmFirstDive && v <= kRgbmLastDive;
                                         },
                                         Field{"dive number", "", "1 to 12", "1", false, 0, "a dive number"}));
  const RgbmMatrix m = rgbm_matrix(s.st.MAXDEPTH, n);
  c.line(X(1) + " dive number (#): " + I(n, 2) + " reduction factor CHI 3 = " + F(m.chi3, 5, 3) + "   ");
  c.line(X(1) + " Matrix of the bubble factors (GF)" + " = CHI1*CHI2*CHI3: ");
  // The column header is written flush left.
  c.line(std::string("Delta P (in [m])  ") + "0m,   5m,   10m,  15m," + "  20m,  25m," +
         "  30m,  35m,  40m,  45m,  50m,  55m,  60m");
  for (int row = 0; row < kRgbmIntervals; ++row) {
    std::string l = X(1) + " SI= " + I((row + 1) * kRgbmIntervalStep, 3) + "[min] ";
    for (double v : m.factor[row]) l += X(1) + F(v, 5, 3);
    c.line(l + X(1));
  }
}

}  // namespace kelp
