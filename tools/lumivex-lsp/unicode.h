// The three ways a client may count the characters of a line (UTF-16 code
// units, UTF-8 bytes, code points), and the conversions between UTF-8 and
// UTF-16 that the server's text needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/char_classes.h"

namespace Lsp {

/// What a Position's character counts: negotiated at initialize.
enum class Encoding : uint8_t { Utf16, Utf8, Utf32 };

/// "utf-16", "utf-8" or "utf-32", as the protocol names them.
std::string_view encodingName(Encoding encoding);

/// Replaces out with the UTF-16 form of UTF-8 text (invalid bytes, which the
/// JSON parser never lets through, become U+FFFD).
void utf8ToUtf16(std::string_view text, std::u16string& out);
/// The UTF-16 length of text's form as utf8ToUtf16 gives it.
std::size_t utf16Length(std::string_view text);
/// Writes the UTF-16 form of text at out (utf16Length(text) units); returns
/// the end of what it wrote.
char16_t* writeUtf16(std::string_view text, char16_t* out);

/// The units of `encoding` that the UTF-16 character at text[i] (a whole
/// surrogate pair when one begins there) takes, and its UTF-16 length.
struct CharacterSize {
  int32_t units;
  int32_t utf16;
};
constexpr CharacterSize characterAt(std::u16string_view text, std::size_t i, Encoding encoding) {
  const char16_t c = text[i];
  const bool pair = Forms::IsHighSurrogate(c) && i + 1 < text.size() && Forms::IsLowSurrogate(text[i + 1]);
  const int32_t utf16 = pair ? 2 : 1;
  switch (encoding) {
    case Encoding::Utf16: return {utf16, utf16};
    case Encoding::Utf32: return {1, utf16};
    case Encoding::Utf8: return {c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3, utf16};
  }
  return {utf16, utf16};
}

/// The units of `encoding` that text takes.
int64_t unitsOf(std::u16string_view text, Encoding encoding);

/// The UTF-16 index in text after `units` units of encoding, clamped to the
/// text; a count that ends inside a character stops before that character.
std::size_t indexAfterUnits(std::u16string_view text, int64_t units, Encoding encoding);

}  // namespace Lsp
