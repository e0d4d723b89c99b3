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

/// Where the position pos of the text before change stands after it: a
/// position up to the change's start stays, one behind the removed text moves
/// with the text, one inside the removed text goes to the change's start. A
/// change of colour moves nothing; after a whole new text every position is 0.
/// The one mapping of positions through an edit.
constexpr int32_t MapPosition(int32_t pos, const TextChange& change) {
  if (change.kind == TextChange::Kind::Color) return pos;
  if (change.kind == TextChange::Kind::WholeText) return 0;
  if (pos <= change.start) return pos;
  const int32_t removedEnd = change.start + change.removed;
  return pos >= removedEnd ? pos + (change.inserted - change.removed) : change.start;
}

}  // namespace Forms
