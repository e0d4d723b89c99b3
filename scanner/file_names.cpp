// File names of the file scanner: UTF-16 to UTF-8 by hand (the scanner core
// needs nothing beyond the standard library) and the same-file check.
#include "scanner/file_names.h"

#include <string>
#include <system_error>

namespace Lex {
namespace {

constexpr bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

/// Appends the UTF-8 form of the code point c (at most 0x10FFFF, no surrogate).
void appendUtf8(std::u8string& out, char32_t c) {
  auto unit = [&out](char32_t v) { out.push_back(static_cast<char8_t>(v)); };
  if (c < 0x80) {
    unit(c);
  } else if (c < 0x800) {
    unit(0xC0 | (c >> 6));
    unit(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    unit(0xE0 | (c >> 12));
    unit(0x80 | ((c >> 6) & 0x3F));
    unit(0x80 | (c & 0x3F));
  } else {
    unit(0xF0 | (c >> 18));
    unit(0x80 | ((c >> 12) & 0x3F));
    unit(0x80 | ((c >> 6) & 0x3F));
    unit(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::filesystem::path> pathOf(const char16_t* name) {
  std::u8string utf8;
  for (const char16_t* p = name; *p != 0; ++p) {
    const char32_t u = *p;
    if (isLowSurrogate(u)) return std::nullopt;  // a trail without its lead
    if (isHighSurrogate(u)) {
      const char32_t low = p[1];  // the terminator is no low surrogate either
      if (!isLowSurrogate(low)) return std::nullopt;
      appendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      ++p;
    } else {
      appendUtf8(utf8, u);
    }
  }
  return std::filesystem::path(utf8);
}

// equivalent() compares device and inode after following links; a missing file
// is an error for it, and a missing file is the same as no other.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace Lex
