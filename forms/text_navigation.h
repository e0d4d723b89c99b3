// Text navigation: character and word boundaries and display columns in a text model.
#pragma once

#include <cstdint>
#include <utility>

#include "forms/text_model.h"

namespace Forms {

/// A tab advances to the next multiple of this many columns.
inline constexpr int32_t kTabColumns = 8;

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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

/// The caret position one character after pos: a surrogate pair is one
/// character, so the caret never stands between its halves. Clamped to the text.
int32_t NextCharacter(const TextModel& model, int32_t pos);
/// The caret position one character before pos (0 stays 0).
int32_t PreviousCharacter(const TextModel& model, int32_t pos);

/// The range [first, second) a double-click at pos selects: the run of word
/// characters or of blanks around pos, or the one other character at pos; empty
/// at a line break or the end of the text.
std::pair<int32_t, int32_t> WordAt(const TextModel& model, int32_t pos);

/// The display column of pos within its line: one column per character (a
/// surrogate pair is one), a tab to the next multiple of kTabColumns.
int32_t ColumnOf(const TextModel& model, int32_t pos);
/// The last caret position on line whose column is at most column; the line's
/// end when the line is shorter.
int32_t PositionAtColumn(const TextModel& model, int32_t line, int32_t column);

}  // namespace Forms
