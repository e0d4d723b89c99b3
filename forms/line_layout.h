// LineLayout: which grid cells the characters of a line take, and which characters a range of columns shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "forms/char_classes.h"
#include "forms/text_change.h"
#include "forms/text_model.h"

namespace Forms {

/// A tab advances to the next multiple of this many columns.
inline constexpr int64_t kTabColumns = 8;

/// The cells a character other than a tab takes in a monospace grid: 0 for
/// combining marks and other characters of no width (drawn over the cell of
/// the character before), 2 for East Asian Wide and Fullwidth characters, 1
/// for everything else, controls included (a control, and a bidirectional
/// control above all, is shown as a mark of its own rather than hidden).
int CellsOf(char32_t c);

/// The column just after the character c that begins at column: a tab reaches
/// the next multiple of kTabColumns.
inline int64_t ColumnAfter(int64_t column, char32_t c) {
  if (c >= 0x20 && c < 0x7F) return column + 1;  // the common case, without a table lookup
  if (c == u'\t') return (column / kTabColumns + 1) * kTabColumns;
  return column + CellsOf(c);
}

/// The column just past the end of text, laid out from column 0.
int64_t ColumnsOf(std::u16string_view text);

/// The columns of the lines of a text model: the one answer to "which column"
/// for the view, the status line and the renderers. Columns count from 0 at a
/// line's start and are 64-bit, so the end of the longest line is reachable.
///
/// A short line is laid out from its start at every question. A long line
/// keeps checkpoints (the column at every kStride-th code unit), built as far as
/// a question needs them and kept until a change of the text reaches them, so
/// a question about the end of a line of 100 million characters costs one
/// stride's walk once the checkpoints are there. Report every change of the
/// text through Changed.
///
/// Invariants: each cached line's checkpoints are the exact columns of the
/// character boundaries they name, at increasing offsets; at most kCachedLines
/// lines are cached.
class LineLayout {
 public:
  static constexpr int32_t kStride = 2048;
  static constexpr std::size_t kCachedLines = 8;

  explicit LineLayout(const TextModel& model) : model_(model) {}

  /// The column at which the character at pos begins (the caret's column at pos),
  /// within pos's line; pos is clamped to the text.
  int64_t ColumnOf(int32_t pos) const;
  /// The last caret position on line whose column is at most column: the
  /// character there is the one that covers column, or the line's end when
  /// the line is shorter. line is clamped to the text's lines.
  int32_t PositionAtColumn(int32_t line, int64_t column) const;
  /// The column of the end of line.
  int64_t LineColumns(int32_t line) const;
  /// The columns of the widest line of the whole text, in one pass over it.
  int64_t WidestLine() const;

  /// Forgets the columns a change of the text may have moved.
  void Changed(const TextChange& change);
  /// Forgets every cached line.
  void Clear() { cache_.clear(); }

 private:
  /// WidestLine while the text is held a byte a character.
  int64_t widestNarrowLine() const;

  struct Checkpoint {
    int32_t offset;  ///< from the line's start; a character boundary
    int64_t column;
  };
  struct CachedLine {
    int32_t line;
    int32_t start;
    std::vector<Checkpoint> points;  ///< points[0] is {0, 0}
  };

  /// The cached checkpoints of a long line, made on first use; nullptr for a short line.
  CachedLine* cached(int32_t line) const;
  /// Extends entry's checkpoints until one lies at or past offset `upTo` or
  /// column `upToColumn`, or the line ends at `end`.
  void extend(CachedLine& entry, int32_t end, int32_t upTo, int64_t upToColumn) const;
  /// The nearest checkpoint of line at or before offset ({0, 0} for a short line).
  Checkpoint before(int32_t line, int32_t offset) const;
  /// The nearest checkpoint of line at or left of column ({0, 0} for a short line).
  Checkpoint beforeColumn(int32_t line, int64_t column) const;

  const TextModel& model_;
  mutable std::vector<CachedLine> cache_;  ///< most recently used first
};

/// The column of pos within its line, laid out once without a cache.
inline int64_t ColumnOf(const TextModel& model, int32_t pos) { return LineLayout(model).ColumnOf(pos); }
/// LineLayout::PositionAtColumn, laid out once without a cache.
inline int32_t PositionAtColumn(const TextModel& model, int32_t line, int64_t column) {
  return LineLayout(model).PositionAtColumn(line, column);
}

}  // namespace Forms
