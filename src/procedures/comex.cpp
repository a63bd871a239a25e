#include "procedures/comex.hpp"

#include <string>

#include "base/ask.hpp"
#include "base/fixed_format.hpp"

namespace kelp::procedures {

namespace {

// Stops every 3 m up to the depth 0.6 D: N = trunc(0.6 D / 3), and N + 1 stops.
constexpr quad kStopSpan = 0.6Q;
constexpr int kStopStep = 3;  // m
// A stop at d is the band from d + 1 m to d - 1 m.
constexpr int kStopHalfBand = 1;  // m

// Time (min) to rise from a to b under the procedure: C (1/b - 1/a).
quad rise_time(quad c, quad a, quad b) { return c * (1 / b - 1 / a); }

}  // namespace

ComexSchedule comex_schedule(double t, double d, double lambda, double lambda_scale) {
  ComexSchedule r;
  r.cplambda = lambda_scale * lambda;
  const double d4 = (d * d) * (d * d);  // integer power, double
  r.constant = dbl(pow_q(q(t), 5.0Q / 2.0Q) * q(d4) / q(r.cplambda));
  const quad c = q(r.constant);
  for (std::size_t i = 0; i < kComexEndDepths.size(); ++i)
    r.tts[i] = dbl(rise_time(c, q(d), q(kComexEndDepths[i])));
  const long long n = static_cast<long long>(trunc_q(q(d) * kStopSpan / kStopStep));
  for (long long i = 1; i <= n + 1; ++i) {
    const int depth = static_cast<int>(i) * kStopStep;
    const double minutes = dbl(rise_time(c, q(depth + kStopHalfBand), q(depth - kStopHalfBand)));
    r.stops.push_back({depth, minutes});
    r.total += minutes;
  }
  return r;
}

void run_comex(Session& s, const ComexProcedure& p) {
  Console& c = s.con;
  c.line(X(1) + p.title);
  c.line(X(1) + p.parameter_line);
  const std::string prompt = X(1) + p.prompt_head + " " + p.prompt_range;
  double lambda = ask_real(c, prompt, Answer::SameLine, p.lambda_width, 2, [&p](double v) {
    return is_zero_q(v) || (!gt_q(v, p.lambda_max) && !lt_q(v, p.lambda_min));
  });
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

void cmd_comex_bounce(Session& s) { run_comex(s, kComexBounce); }
void cmd_comex_saturation(Session& s) { run_comex(s, kComexSaturation); }

}  // namespace kelp::procedures
