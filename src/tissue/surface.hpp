// The surface calculations: desaturation time and time to fly of every
// compartment (O), and the no-decompression limit of the next repetitive dive
// with the compartment that sets it (N). Both work at the surface only and
// leave the tensions as they are; they refresh AMIX, BMIX and PINSPHE.
#pragma once

#include <array>

#include "base/compartments.hpp"
#include "state/profile_state.hpp"

namespace kelp {

namespace tissue {

// Total inert-gas tension of surface saturation, bar.
inline constexpr double kSurfaceTension = 0.8;
// Cabin pressure of an aircraft, bar.
inline constexpr double kCabinPressure = 0.58;
// Shown for a compartment that is not giving off gas, or that never gets there.
inline constexpr double kNoTime = 99.99;
// Times above this are shown in hours, min.
inline constexpr double kHoursAbove = 120.0;

// The unit printed behind a time: "min.", "  h." or " -- " (nothing to wait).
enum class TimeUnit { Minutes, Hours, None };

struct SurfaceTime {
  double value = 0;
  TimeUnit unit = TimeUnit::Minutes;
};

struct Desaturation {
  SurfaceTime desaturation;  // until the total tension is 0.8 bar
  SurfaceTime fly;           // until the compartment tolerates 0.58 bar
};

// Desaturation times and times to fly of all compartments on the current mix
// at PAIR. A time the logarithm has no value for (the compartment never gets
// there) is 99.99 with " -- ".
std::array<Desaturation, kCompartments> desaturation_times(ProfileState& st);

const char* unit_text(TimeUnit u);

// Repetitive dives shallower than this have no limit, m.
inline constexpr double kUnlimitedBelow = 6.0;
// The limit when no compartment limits the dive, min.
inline constexpr double kNoLimit = 999.99;
// The compartment number shown when none limits the dive.
inline constexpr long long kNoLead = 100000;

struct RepetitiveNdl {
  double ndl = kNoLimit;  // min
  long long lead = kNoLead;  // compartment number 1..16, or kNoLead
};

// The no-decompression limit at depth with the present tensions: the shortest
// time after which a compartment would exceed its surface limit, with bsafe
// at the inspired pressures of 1.03 * depth + 1.0 m. A compartment that
// may not surface even now while it gives off gas at that depth counts as 0.
RepetitiveNdl repetitive_ndl(ProfileState& st, double depth, bool bsafe);

}  // namespace tissue

}  // namespace kelp
