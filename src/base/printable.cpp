/*
 * Filters bytes for display and for UTF-8 files: printable escapes control bytes as \xNN, and
 * valid_utf8 walks the text one sequence at a time, keeping well-formed sequences and replacing
 * each stray byte with U+FFFD.
 */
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
    // Bytes from 0x80 up pass unchanged, so UTF-8 letters survive; a tab becomes \x09.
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

namespace {

// Length of the well-formed UTF-8 sequence at the start of `t`, 0 if none.
std::size_t sequence_length(std::string_view t) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const auto cont = [&](std::size_t i) { return i < t.size() && (b(i) & 0xc0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong two-byte forms, so valid lead bytes begin at C2.
  if (c >= 0xc2 && c <= 0xdf) return cont(1) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xe0 && b(1) < 0xa0) return 0;   // overlong
    if (c == 0xed && b(1) >= 0xa0) return 0;  // a surrogate
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xf0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xf4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = sequence_length(text);
    if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD
      // Only one byte is skipped, so each byte of a cut sequence becomes its own U+FFFD and
      // decoding resumes right after it.
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace kelp
