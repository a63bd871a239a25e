#include "base/printable.hpp"

namespace kelp {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;  // the blank
constexpr unsigned char kDelete = 0x7f;

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= kFirstPrintable && c != kDelete) {
      out += ch;
      continue;
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  }
  return out;
}

}  // namespace kelp
