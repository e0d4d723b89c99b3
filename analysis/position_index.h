// PositionIndex: byte offsets of a UTF-8 text to lines and columns in every
// unit a front end counts in, and back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Analysis {

/// What a column counts.
enum class ColumnUnit : uint8_t {
  Character,  ///< Unicode scalar values; a byte that begins no UTF-8 character is one
  Utf16,      ///< UTF-16 code units: two for a character above U+FFFF
  Byte,       ///< UTF-8 bytes
  Cell,       ///< display cells: 0 for a combining mark, 2 for a wide character
};

/// A place in the text: a line and its column in each unit, all from 1.
struct Position {
  int64_t line = 1;
  int64_t column = 1;  ///< in characters: the column people read
  int64_t utf16 = 1;
  int64_t byte = 1;
  int64_t cell = 1;
  bool operator==(const Position&) const = default;
};

/// Lines of the text end at "\n", "\r\n" or a lone "\r". Lookups walk at most
/// kStride bytes: a line longer than that has a checkpoint every kStride
/// bytes with the counts from the line's start.
///
/// Invariants: lineStarts_[0] == 0, ascending; checkpoints_ ascending by
/// offset, each at the first byte of a character and never at a line's start.
class PositionIndex {
 public:
  static constexpr int64_t kStride = 256;

  /// Indexes text in one pass; text must outlive the index.
  explicit PositionIndex(std::string_view text);

  int64_t lineCount() const { return static_cast<int64_t>(lineStarts_.size()); }
  /// Byte offset of the first byte of line (from 1).
  int64_t lineStart(int64_t line) const { return lineStarts_[static_cast<std::size_t>(line - 1)]; }
  /// Byte offset just past line's own bytes, before its line end.
  int64_t lineContentEnd(int64_t line) const;
  /// The bytes of line without its line end.
  std::string_view lineText(int64_t line) const;

  /// The place of the character whose bytes hold offset (0 <= offset <= size;
  /// an offset in a line end is the place just past the line's last character).
  Position at(int64_t offset) const;
  /// The place of offset, walking on from `from` (a place looked up before,
  /// at an offset no greater, in `fromOffset`) when both are on one line:
  /// lookups in increasing order then cost the bytes between them.
  Position after(const Position& from, int64_t fromOffset, int64_t offset) const;
  /// The byte offset of column (from 1, in unit) of line (from 1). A line past
  /// the last is the end of the text; a column past the line's end is its end;
  /// a column inside a character (half of a surrogate pair, a byte inside a
  /// character) is that character's start.
  int64_t offsetOf(int64_t line, int64_t column, ColumnUnit unit) const;

 private:
  struct Checkpoint {
    int64_t offset;
    int64_t characters;  ///< from the line's start to offset, in each unit
    int64_t utf16;
    int64_t cells;
  };
  /// The checkpoint of line (from 1) at or before offset, or the line's start.
  Checkpoint from(int64_t line, int64_t offset) const;

  std::string_view text_;
  std::vector<int64_t> lineStarts_;
  std::vector<Checkpoint> checkpoints_;
};

}  // namespace Analysis
