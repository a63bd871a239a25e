// Lines that repeat what a file gave: control bytes escaped as \xNN, the
// rest (UTF-8 letters too) untouched.
#include <gtest/gtest.h>

#include <string>

#include "base/printable.hpp"

namespace kelp {
namespace {

TEST(Printable, ControlBytesAreEscapedTheRestKept) {
  const std::pair<std::string, std::string> cases[] = {
      {"depth 'deep' is not a number", "depth 'deep' is not a number"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"form\ffeed", "form\\x0cfeed"},
      {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
      {"\x1b[2J", "\\x1b[2J"},
      {"del\x7f", "del\\x7f"},
      {"Tauchg\xc3\xa4nge 30 m", "Tauchg\xc3\xa4nge 30 m"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(printable(in), want);
}

}  // namespace
}  // namespace kelp
