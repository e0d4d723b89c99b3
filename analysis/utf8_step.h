// Stepping through bytes that may or may not be UTF-8, one character at a
// time, and UTF-16 text written as UTF-8.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

namespace Analysis {

/// One step through a byte text: a whole UTF-8 character, or one stray byte.
struct Utf8Step {
  uint32_t code;       ///< the code point, or the byte's value when !valid
  std::size_t length;  ///< bytes taken: 1 to 4 when valid, 1 otherwise
  bool valid;
};

/// The character that begins at bytes[at] (at < bytes.size()). Overlong forms,
/// surrogates and codes above U+10FFFF are not valid characters.
constexpr Utf8Step utf8StepAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  const Utf8Step stray{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
  } else {
    return stray;
  }
  if (bytes.size() - at < length) return stray;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return stray;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return stray;
  return {code, length, true};
}

/// Appends the UTF-8 form of the UTF-16 text `chars` to `out`, as a text is
/// saved: a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
inline void appendUtf8(std::u16string_view chars, std::string& out) {
  // Written through a cursor into room for the longest form (three bytes a
  // UTF-16 unit), then cut to what was written.
  const std::size_t begin = out.size();
  out.resize(begin + 3 * chars.size());
  char* at = out.data() + begin;
  const std::size_t n = chars.size();
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::endian::native == std::endian::little) {
      // Four ASCII characters at a time: their low bytes are the UTF-8.
      while (i + 4 <= n) {
        uint64_t v;
        std::memcpy(&v, chars.data() + i, sizeof v);
        if ((v & 0xFF80FF80FF80FF80ull) != 0) break;
        const auto four = static_cast<uint32_t>((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) |
                                                ((v >> 24) & 0xFF000000));
        std::memcpy(at, &four, sizeof four);
        at += 4;
        i += 4;
      }
      if (i == n) break;
    }
    uint32_t c = chars[i];
    if (c < 0x80) {
      *at++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      *at++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *at++ = static_cast<char>(0xE0 | (c >> 12));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *at++ = static_cast<char>(0xF0 | (c >> 18));
      *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

/// The UTF-8 form of `chars`, as appendUtf8 writes it.
inline std::string utf8Of(std::u16string_view chars) {
  std::string out;
  appendUtf8(chars, out);
  return out;
}

}  // namespace Analysis
