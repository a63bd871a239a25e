// Test support: how often a text occurs in printed output, e.g. how many
// times a prompt was asked before an answer was accepted.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelp::test {

inline std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

}  // namespace kelp::test
