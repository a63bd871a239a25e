// How the figures of a plan's warnings and refusals are printed: a figure
// with its usual decimals, and a figure beside the limit it passes, printed
// so that the line can never read as if it were within the limit ("5.2 g/L
// (above 5.2)"). The plan engine's warnings and the contingency table's
// gas lines use it.
#pragma once

#include <string>

namespace kelp::plan {

// A figure with `decimals` decimals; one past any real number (an oxygen
// clock run for days) is named so, never printed as inf or nan.
std::string fixed(double v, int decimals);

// A figure and the limit it passes, as printed side by side.
struct Beyond {
  std::string value;
  std::string limit;
};

// `value` beside `limit`, both with `decimals` decimals (the limit without
// trailing zeros: 1.6, 30, 0.16), or with one, two or three more when fewer
// would print them equal or the wrong way round (5.23 beside 5.2, 0.159
// beside 0.16, 57.0 m beside a MOD of 56.7 m). Compared as printed. If even
// three more do not part them, the value's last digit is rounded away from
// the limit. A value on the limit or inside it is printed plainly.
Beyond beyond(double value, double limit, int decimals);

}  // namespace kelp::plan
