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

// A JSON file must be UTF-8: a Latin-1 byte, a cut sequence, an overlong
// form, a surrogate or a code point past U+10FFFF each become U+FFFD
// (EF BF BD), byte by byte; well-formed letters of any length stay.
TEST(ValidUtf8, EveryByteOutsideAWellFormedSequenceIsReplaced) {
  const std::string fffd = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {"plain 30 m", "plain 30 m"},
      {"Tauchg\xc3\xa4nge \xe2\x82\xac \xf0\x9f\x90\x99", "Tauchg\xc3\xa4nge \xe2\x82\xac \xf0\x9f\x90\x99"},
      {"1\xff", "1" + fffd},
      {"caf\xe9", "caf" + fffd},                       // Latin-1 e acute
      {"cut \xe2\x82", "cut " + fffd + fffd},          // three-byte sequence cut short
      {"\xc0\xaf", fffd + fffd},                       // overlong '/'
      {"\xed\xa0\x80", fffd + fffd + fffd},           // surrogate U+D800
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // U+110000
      {"\x80 lone", fffd + " lone"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(valid_utf8(in), want) << printable(in);
}

}  // namespace
}  // namespace kelp
