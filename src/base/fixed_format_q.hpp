// A fixed-width real field read into binary128 (internal: included by .cpp
// files only, never installed).
#pragma once

#include <optional>

#include "base/fixed_format.hpp"
#include "base/quad.hpp"

namespace kelp {

// The next real field of r as a binary128 value: the text real() reads,
// converted by strtoflt128; nullopt on a read error.
inline std::optional<quad> read_real_q(FieldReader& r, int w, int d) {
  std::optional<std::string> t = r.real_text(w, d);
  if (!t) return std::nullopt;
  return parse_q(t->c_str());
}

}  // namespace kelp
