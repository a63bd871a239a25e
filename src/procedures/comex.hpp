// COMEX decompression estimates for a box dive (commands CP and CS): the
// procedure constant C = t^(5/2) D^4 / lambda, the ascent time to five end
// depths and the stops every 3 m, each the time C (1/b - 1/a) to rise from a
// to b. The bounce and the saturation procedure differ only in the data of a
// ComexProcedure. Reads DIVETIME and MAXDEPTH; changes nothing.
#pragma once

#include <array>
#include <vector>

#include "app/session.hpp"
#include "base/quad.hpp"

namespace kelp::procedures {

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

inline constexpr ComexProcedure kComexBounce{
    " COMEX procedure for BOUNCE DIVES  !!!! ",
    "Input COMEX procedure parameter LAMBDA ",
    "as decimal * 10 EXP 6! ", " 70. <= LAMBDA <= 250. :",
    5, 60.0Q, 275.0Q, 1e6, "time: ", " procedure end @ m: ", false};

inline constexpr ComexProcedure kComexSaturation{
    " COMEX procedure for SAT DIVES",
    "Input COMEX procedure parameter LAMBDA  ",
    "as decimal * 10 EXP 12!     ", " 1. <= Lambda <= 1000. :",
    7, 1.0Q, 1000.0Q, 1e12, "time: ,", " procedure stop @ m:  ", true};

// Lambda taken for an answer of 0 (or an empty line).
inline constexpr double kComexDefaultLambda = 97;

// Depths (m) at which the procedure may end, for the "max. TTS" lines.
inline constexpr std::array<double, 5> kComexEndDepths{0.75, 1.5, 2.0, 2.5, 3.0};

struct ComexStop {
  int depth;       // m, a multiple of 3
  double minutes;  // C (1/(d - 1) - 1/(d + 1))
};

struct ComexSchedule {
  double cplambda = 0;  // lambda * 10^6 or 10^12
  double constant = 0;  // C
  std::array<double, kComexEndDepths.size()> tts{};  // min, to each end depth
  std::vector<ComexStop> stops;                      // shallowest first
  double total = 0;                                  // sum of the stop times, min
};

// The schedule for t minutes at a maximum depth of d metres with lambda
// (binary128 where the procedure is sensitive: t^(5/2), C, the times, N).
ComexSchedule comex_schedule(double t, double d, double lambda, double lambda_scale);

// The dialogue of one procedure: asks lambda, prints the schedule.
void run_comex(Session& s, const ComexProcedure& p);

void cmd_comex_bounce(Session& s);
void cmd_comex_saturation(Session& s);

}  // namespace kelp::procedures
