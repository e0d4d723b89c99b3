// The position index: line starts and, on long lines, checkpoints of the
// counts in every unit, so a lookup bisects and then walks a short stretch.
#include "analysis/position_index.h"

#include <algorithm>

#include "analysis/display_width.h"
#include "analysis/utf8_step.h"

namespace Analysis {
namespace {

/// Counts of one character in each unit.
struct Widths {
  int64_t bytes;
  int64_t utf16;
  int64_t cells;
};

Widths widthsAt(std::string_view text, std::size_t at) {
  const Utf8Step step = utf8StepAt(text, at);
  // A byte that does not decode counts as one character of one unit everywhere, so the walks still
  // advance and resume at the next byte.
  if (!step.valid) return {1, 1, 1};
  return {static_cast<int64_t>(step.length), step.code > 0xFFFF ? 2 : 1, displayWidth(step.code)};
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

PositionIndex::PositionIndex(std::string_view text) : text_(text) {
  lineStarts_.push_back(0);
  const auto size = static_cast<int64_t>(text.size());
  Checkpoint counts{0, 0, 0, 0};
  int64_t nextCheckpoint = kStride;
  for (int64_t i = 0; i < size;) {
    const char c = text[static_cast<std::size_t>(i)];
    if (isLineEnd(c)) {
      // CR LF is one line end and a lone CR or LF is one too: "a\r\nb" gives line starts 0 and 3.
      i += c == '\r' && i + 1 < size && text[static_cast<std::size_t>(i + 1)] == '\n' ? 2 : 1;
      lineStarts_.push_back(i);
      // Counts restart with the line, so a checkpoint is relative to its own line's start; only
      // its offset is absolute.
      counts = Checkpoint{i, 0, 0, 0};
      nextCheckpoint = i + kStride;
      continue;
    }
    // Taken before the character at i is counted, so a checkpoint lies on a character boundary and
    // holds the counts of what precedes it. A line of at most kStride bytes gets none.
    if (i >= nextCheckpoint) {
      counts.offset = i;
      checkpoints_.push_back(counts);
      nextCheckpoint = i + kStride;
    }
    const Widths w = widthsAt(text, static_cast<std::size_t>(i));
    counts.characters += 1;
    counts.utf16 += w.utf16;
    counts.cells += w.cells;
    i += w.bytes;
  }
}

int64_t PositionIndex::lineContentEnd(int64_t line) const {
  int64_t end = line < lineCount() ? lineStart(line + 1) : static_cast<int64_t>(text_.size());
  // The last line has no line end to strip. For "ab\r\n" the next start is 4, and the two steps
  // bring the end to 3, then 2.
  if (line < lineCount()) {
    if (end > 0 && text_[static_cast<std::size_t>(end - 1)] == '\n') --end;
    if (end > lineStart(line) && text_[static_cast<std::size_t>(end - 1)] == '\r') --end;
  }
  return end;
}

std::string_view PositionIndex::lineText(int64_t line) const {
  const int64_t start = lineStart(line);
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(lineContentEnd(line) - start));
}

PositionIndex::Checkpoint PositionIndex::from(int64_t line, int64_t offset) const {
  const int64_t start = lineStart(line);
  const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                                   [](int64_t o, const Checkpoint& c) { return o < c.offset; });
  // A checkpoint at or before the line's start belongs to an earlier line, whose counts mean
  // nothing here; the walk then begins at the line's start with zeros.
  if (it != checkpoints_.begin() && std::prev(it)->offset > start) return *std::prev(it);
  return Checkpoint{start, 0, 0, 0};
}

Position PositionIndex::at(int64_t offset) const {
  offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text_.size()));
  const auto line = static_cast<int64_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                         lineStarts_.begin());
  // An offset within the line end, such as between CR and LF, is reported as the end of the line's
  // content.
  const int64_t end = std::min(offset, lineContentEnd(line));
  Checkpoint c = from(line, end);
  while (c.offset < end) {
    const Widths w = widthsAt(text_, static_cast<std::size_t>(c.offset));
    if (c.offset + w.bytes > end) break;  // end is inside this character
    c.offset += w.bytes;
    c.characters += 1;
    c.utf16 += w.utf16;
    c.cells += w.cells;
  }
  return Position{line, c.characters + 1, c.utf16 + 1, c.offset - lineStart(line) + 1, c.cells + 1};
}

// Continues the walk from a known position instead of looking one up. `from` must be the position
// of fromOffset, and fromOffset a character boundary, since decoding starts there.
Position PositionIndex::after(const Position& from, int64_t fromOffset, int64_t offset) const {
  const int64_t start = lineStart(from.line);
  const int64_t end = lineContentEnd(from.line);
  // Past the line, or farther than a checkpoint would take: a lookup of its own.
  if (offset < fromOffset || fromOffset < start || offset > end || offset - fromOffset > kStride) return at(offset);
  Checkpoint c{fromOffset, from.column - 1, from.utf16 - 1, from.cell - 1};
  while (c.offset < offset) {
    const Widths w = widthsAt(text_, static_cast<std::size_t>(c.offset));
    if (c.offset + w.bytes > offset) break;
    c.offset += w.bytes;
    c.characters += 1;
    c.utf16 += w.utf16;
    c.cells += w.cells;
  }
  return Position{from.line, c.characters + 1, c.utf16 + 1, c.offset - start + 1, c.cells + 1};
}

// Out-of-range input is clamped: a column below 1 is taken as 1, one past the line gives its
// content end. A column inside a character gives that character's start: UTF-16 column 2 of a
// leading surrogate pair gives the line's start.
int64_t PositionIndex::offsetOf(int64_t line, int64_t column, ColumnUnit unit) const {
  if (line < 1) return 0;
  if (line > lineCount()) return static_cast<int64_t>(text_.size());
  const int64_t start = lineStart(line);
  const int64_t end = lineContentEnd(line);
  const int64_t wanted = std::max<int64_t>(column, 1) - 1;
  const auto countOf = [unit, start](const Checkpoint& c) {
    switch (unit) {
      case ColumnUnit::Character: return c.characters;
      case ColumnUnit::Utf16: return c.utf16;
      case ColumnUnit::Byte: return c.offset - start;
      case ColumnUnit::Cell: return c.cells;
    }
    return c.characters;
  };
  // The last checkpoint of the line whose count does not pass the column.
  Checkpoint c{start, 0, 0, 0};
  // Counts ascend only within one line, so the bisection by count is confined to this line's
  // checkpoints.
  const auto first = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), start,
                                      [](int64_t o, const Checkpoint& k) { return o < k.offset; });
  const auto last = std::upper_bound(first, checkpoints_.end(), end,
                                     [](int64_t o, const Checkpoint& k) { return o < k.offset; });
  const auto it = std::upper_bound(first, last, wanted,
                                   [&countOf](int64_t w, const Checkpoint& k) { return w < countOf(k); });
  if (it != first) c = *std::prev(it);
  while (c.offset < end) {
    const Widths w = widthsAt(text_, static_cast<std::size_t>(c.offset));
    Checkpoint next{c.offset + w.bytes, c.characters + 1, c.utf16 + w.utf16, c.cells + w.cells};
    // Strictly greater, so zero-width characters are passed over: in "e", U+0301, "x", cell column
    // 2 gives byte 3, the "x", not the mark at byte 1.
    if (countOf(next) > wanted) break;
    c = next;
  }
  return c.offset;
}

}  // namespace Analysis
