// Stepping through bytes that may or may not be UTF-8, one character at a time.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace Analysis
