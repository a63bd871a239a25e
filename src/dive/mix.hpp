// The words of a dive that the plan engine, the VPM-B model and their front
// ends share: a breathing mix by its three fractions, how a mix is named and
// typed, and its maximum operating depth. Pure values; nothing here knows the
// profile state, the water or the tissues.
#pragma once

#include <optional>
#include <string>

#include "base/status.hpp"

namespace kelp::dive {

// Fractions closer than this are the same mix (0.05 percentage points).
inline constexpr double kSameFraction = 0.0005;

// A breathing mix by its three fractions. of() makes the nitrogen the rest.
// A mix read from the profile state is taken as it is: the start-up air
// holds a trace of helium and its fractions need not add up to 1.
struct Mix {
  double fo2 = 0.21;
  double fhe = 0.0;
  double fn2 = 0.79;
  static constexpr Mix of(double fo2, double fhe) { return {fo2, fhe, 1.0 - fo2 - fhe}; }
  // Air as divers plan with it: 21 % oxygen, the rest nitrogen.
  static constexpr Mix air() { return of(0.21, 0.0); }
  static constexpr Mix oxygen() { return of(1.0, 0.0); }
  // "air", "O2", "EAN32" or "18/45" (percent O2 / He).
  std::string name() const;
  bool operator==(const Mix&) const = default;
};

// The same mix within kSameFraction in oxygen and in helium.
bool same_mix(const Mix& a, const Mix& b);

// A mix as typed: "O2/HE" in percent ("18/45"), a nitrox percentage ("32" or
// "EAN32"), "air" or "O2" (either case). Without a mix, the status says why.
struct MixParse {
  std::optional<Mix> mix;
  Status status;
};
MixParse parse_mix(const std::string& text);

// MOD convention of the tables: (pO2 / fO2 - 1) x 10 m.
inline constexpr double kMetresPerBarMod = 10.0;
// MOD of a mix at pO2 po2 (bar), m.
double mod(const Mix& m, double po2);
// The default switch depth: the deepest multiple of step not deeper than the
// MOD at po2 (0 when the MOD is not below the surface).
double default_switch_depth(const Mix& m, double po2, double step);

// Density of a mix breathed at ambient pressure pamb (bar), g/L: the
// densities of the gases at 0 degrees C and one atmosphere (O2 1.429, N2
// 1.251, He 0.1786 g/L) times the fractions, scaled by pamb / 1.01325.
double gas_density(const Mix& m, double pamb);
// Density above which the work of breathing rises sharply, and the hard
// limit of the same study, g/L.
inline constexpr double kDensityWarn = 5.2;
inline constexpr double kDensityMax = 6.2;

}  // namespace kelp::dive
