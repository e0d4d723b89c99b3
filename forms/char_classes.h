// Character classes of UTF-16 code units (surrogates, word characters, bidirectional controls) and their decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Forms {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

/// The code point of a surrogate pair; requires IsHighSurrogate(high) and IsLowSurrogate(low).
constexpr char32_t CombineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

/// One character of a UTF-16 text: its code point and how many code units it
/// takes (2 for a surrogate pair; a lone surrogate is one character of its own).
struct Decoded {
  char32_t code = 0;
  int units = 1;
};

/// The character that begins at text[i], i < text.size().
constexpr Decoded DecodeAt(std::u16string_view text, std::size_t i) {
  const char16_t c = text[i];
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    return {CombineSurrogates(c, text[i + 1]), 2};
  }
  return {c, 1};
}

/// Letters, digits and '_' of ASCII, and every code unit from U+0080 on except
/// the Unicode spaces: what a double-click selects and typing merges into one
/// undo step. Classified by value, never by locale.
constexpr bool IsWordChar(char16_t c) {
  if (c < 0x80) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  }
  return c != 0x00A0 && !(c >= 0x2000 && c <= 0x200B) && c != 0x2028 && c != 0x2029 && c != 0x202F &&
         c != 0x205F && c != 0x3000 && c != 0xFEFF;
}

/// The embedding, override and isolate controls of the bidirectional
/// algorithm (U+202A-U+202E, U+2066-U+2069): they reorder how the text
/// around them is shown, so a source can look other than it reads.
constexpr bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

/// C0 controls and DEL, C1 controls: characters that show no glyph of their own.
constexpr bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace Forms
