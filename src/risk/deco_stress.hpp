// Deco stress indices (command DS): the DCIEM pressure-root-time index PrT of
// the profile (accumulated by the protocol writer) and of the present step,
// and the index I for air, nitrox/oxygen and trimix decompression at four
// multiples of the total ascent time. Reads the shared state only.
#pragma once

#include <array>

#include "state/profile_state.hpp"

namespace kelp::risk {

// DCIEM: PrT below this prints nothing (exact in double, compared in
// binary128); I = f (PrT - 12) / (ascent time)^0.3.
inline constexpr double kMinPrt = 13.0;
inline constexpr double kPrtOffset = 12.0;
inline constexpr double kAscentTimeExponent = 0.3;
// Gas factors of I: air, nitrox or oxygen decompression, trimix.
inline constexpr double kAirFactor = 1.0, kNitroxFactor = 0.8, kTrimixFactor = 0.3;
// Multiples of the total ascent time in the table (binary128 products).
inline constexpr std::array<double, 4> kTatMultiples = {0.5, 1.0, 1.5, 2.0};

struct StressRow {
  double tat;  // multiple of the total ascent time, min
  double air, nitrox, trimix;
};

struct DecoStress {
  double tat;       // total ascent time MAXDEPTH / AR + 1 + TTS, min
  double prt_step;  // PrT of the present step, sqrt(SEGTIME) * PAMB(DEPTH)
  std::array<StressRow, 4> rows;
};

// tts: the planned time to surface, min.
DecoStress deco_stress(const ProfileState& st, double tts);

}  // namespace kelp::risk
