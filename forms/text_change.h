// TextChange: what one edit or recolouring of a rich-text box changed, for views.
#pragma once

#include <cstdint>

namespace Forms {

/// One change reported to a view. For a change of the text, the `removed`
/// characters at `start` of the old text gave way to `inserted` characters,
/// and `removedBreaks` and `insertedBreaks` count the "\n"s among them; for a
/// change of colour only, the `inserted` characters from `start` took a new
/// colour and the other counts are 0. WholeText says that the whole text was
/// put in anew (start 0, all of the old text removed, all of the new one
/// inserted, the selection empty at 0), which an edit that happens to span the
/// whole text is not: that one is a Text change like any other.
struct TextChange {
  enum class Kind : uint8_t { Text, Color, WholeText };

  Kind kind = Kind::Text;
  int32_t start = 0;
  int32_t removed = 0;
  int32_t inserted = 0;
  int32_t removedBreaks = 0;
  int32_t insertedBreaks = 0;

  /// True when the change added or removed line breaks, so that the lines
  /// after it moved.
  bool MovesLines() const { return removedBreaks != 0 || insertedBreaks != 0; }
  /// True for the kinds that change characters.
  bool ChangesText() const { return kind != Kind::Color; }
};

}  // namespace Forms
