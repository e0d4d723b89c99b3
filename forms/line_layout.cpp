// LineLayout: cell widths from the Unicode tables of utf8proc, and the columns of long lines by checkpoints.
#include "forms/line_layout.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "forms/char_classes.h"

namespace Forms {
namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

/// A place in a line: a character boundary and its column.
struct Walk {
  int32_t pos;
  int64_t column;
};

/// Advances w over the characters of [w.pos, end) of model while each one ends
/// at or before stopPos and the column after it is at most stopColumn.
/// Reads the model in chunks, never splitting a surrogate pair.
Walk walk(const TextModel& model, Walk w, int32_t end, int32_t stopPos, int64_t stopColumn) {
  constexpr int32_t kChunk = 4096;
  std::array<char16_t, kChunk> buffer{};
  stopPos = std::min(stopPos, end);
  while (w.pos < stopPos) {
    const int32_t n = std::min(kChunk, end - w.pos);
    model.GetChars(w.pos, std::span<char16_t>(buffer.data(), static_cast<std::size_t>(n)));
    const std::u16string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    const bool lastChunk = w.pos + n == end;
    int32_t i = 0;
    while (i < n) {
      const char16_t unit = chunk[static_cast<std::size_t>(i)];
      if (IsHighSurrogate(unit) && i + 1 == n && !lastChunk) break;  // its pair lies in the next chunk
      const Decoded d = DecodeAt(chunk, static_cast<std::size_t>(i));
      const int32_t next = w.pos + d.units;
      const int64_t after = ColumnAfter(w.column, d.code);
      if (next > stopPos || after > stopColumn) return w;
      w = {next, after};
      i += d.units;
    }
    if (i == 0) break;  // cannot happen: a chunk always holds a whole character
  }
  return w;
}

}  // namespace

int CellsOf(char32_t c) {
  if (c < 0x80) return 1;
  if (IsControl(c) || IsBidiControl(c) || (c >= 0xD800 && c <= 0xDFFF)) return 1;
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  if (width >= 2) return 2;
  if (width == 1) return 1;
  // Width 0: combining marks and format characters take no cell; what the
  // tables leave unassigned still gets one, so it can be seen and reached.
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_CN ? 1 : 0;
}

int64_t ColumnsOf(std::u16string_view text) {
  int64_t column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    column = ColumnAfter(column, d.code);
    i += static_cast<std::size_t>(d.units);
  }
  return column;
}

int64_t LineLayout::ColumnOf(int32_t pos) const {
  pos = std::clamp(pos, 0, model_.Length());
  const int32_t line = model_.LineFromPosition(pos);
  const int32_t start = model_.LineStart(line);
  const Checkpoint from = before(line, pos - start);
  return walk(model_, {start + from.offset, from.column}, model_.LineEnd(line), pos, kNoLimit).column;
}

int32_t LineLayout::PositionAtColumn(int32_t line, int64_t column) const {
  line = std::clamp(line, 0, model_.LineCount() - 1);
  const int32_t start = model_.LineStart(line);
  const Checkpoint from = beforeColumn(line, std::max<int64_t>(column, 0));
  return walk(model_, {start + from.offset, from.column}, model_.LineEnd(line), model_.LineEnd(line), column).pos;
}

int64_t LineLayout::LineColumns(int32_t line) const {
  line = std::clamp(line, 0, model_.LineCount() - 1);
  return ColumnOf(model_.LineEnd(line));
}

// One pass over the store's own pieces: a "\n" ends a line, a line of
// printable ASCII is as many columns as characters, any other character goes
// through ColumnAfter (a character below 256 is one code unit).
int64_t LineLayout::widestNarrowLine() const {
  int64_t widest = 0;
  int64_t column = 0;
  model_.ForEachPiece(0, model_.Length(), [&](auto piece) {
    if constexpr (std::is_same_v<std::remove_cv_t<typename decltype(piece)::element_type>, uint8_t>) {
      const uint8_t* at = piece.data();
      const uint8_t* const end = at + piece.size();
      while (at < end) {
        const auto* const found = static_cast<const uint8_t*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const uint8_t* const stop = found != nullptr ? found : end;
        bool plain = true;  // a loop the compiler vectorises
        for (const uint8_t* p = at; p < stop; ++p) plain &= static_cast<uint8_t>(*p - 0x20) < 0x5F;
        if (plain) {
          column += stop - at;
        } else {
          for (const uint8_t* p = at; p < stop; ++p) column = ColumnAfter(column, *p);
        }
        if (found == nullptr) break;
        widest = std::max(widest, column);
        column = 0;
        at = found + 1;
      }
    }
  });
  return std::max(widest, column);
}

// One pass in large chunks: a "\n" ends a line; a pair split by a chunk's end
// is read again at the start of the next chunk.
int64_t LineLayout::WidestLine() const {
  if (model_.Narrow()) return widestNarrowLine();
  constexpr int32_t kChunk = 1 << 16;
  std::vector<char16_t> buffer(static_cast<std::size_t>(std::min(kChunk, model_.Length())));
  int64_t widest = 0;
  int64_t column = 0;
  for (int32_t pos = 0; pos < model_.Length();) {
    const int32_t n = std::min(kChunk, model_.Length() - pos);
    model_.GetChars(pos, std::span<char16_t>(buffer.data(), static_cast<std::size_t>(n)));
    const std::u16string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    const bool lastChunk = pos + n == model_.Length();
    std::size_t i = 0;
    while (i < chunk.size()) {
      const char16_t c = chunk[i];
      if (c == u'\n') {
        widest = std::max(widest, column);
        column = 0;
        ++i;
      } else if (c >= 0x20 && c < 0x7F) {
        ++column;
        ++i;
      } else if (IsHighSurrogate(c) && i + 1 == chunk.size() && !lastChunk) {
        break;
      } else {
        const Decoded d = DecodeAt(chunk, i);
        column = ColumnAfter(column, d.code);
        i += static_cast<std::size_t>(d.units);
      }
    }
    pos += static_cast<int32_t>(i);
  }
  return std::max(widest, column);
}

LineLayout::Checkpoint LineLayout::before(int32_t line, int32_t offset) const {
  CachedLine* entry = cached(line);
  if (entry == nullptr) return {0, 0};
  extend(*entry, model_.LineEnd(line), offset, kNoLimit);
  const auto it = std::upper_bound(entry->points.begin(), entry->points.end(), offset,
                                   [](int32_t o, const Checkpoint& p) { return o < p.offset; });
  return *(it - 1);
}

// Columns grow with offsets, so the positions at or left of column form a
// prefix of the line, and every checkpoint at or left of it lies in that prefix.
LineLayout::Checkpoint LineLayout::beforeColumn(int32_t line, int64_t column) const {
  CachedLine* entry = cached(line);
  if (entry == nullptr) return {0, 0};
  extend(*entry, model_.LineEnd(line), std::numeric_limits<int32_t>::max(), column);
  const auto it = std::upper_bound(entry->points.begin(), entry->points.end(), column,
                                   [](int64_t c, const Checkpoint& p) { return c < p.column; });
  return *(it - 1);
}

LineLayout::CachedLine* LineLayout::cached(int32_t line) const {
  const int32_t start = model_.LineStart(line);
  if (model_.LineEnd(line) - start < 2 * kStride) return nullptr;
  const auto it = std::find_if(cache_.begin(), cache_.end(), [&](const CachedLine& c) { return c.line == line; });
  if (it != cache_.end() && it->start == start) {
    std::rotate(cache_.begin(), it, it + 1);
    return &cache_.front();
  }
  if (it != cache_.end()) cache_.erase(it);
  if (cache_.size() >= kCachedLines) cache_.pop_back();
  cache_.insert(cache_.begin(), CachedLine{line, start, {{0, 0}}});
  return &cache_.front();
}

void LineLayout::extend(CachedLine& entry, int32_t end, int32_t upTo, int64_t upToColumn) const {
  const int32_t length = end - entry.start;
  while (true) {
    const Checkpoint last = entry.points.back();
    if (last.offset >= upTo || last.column > upToColumn || length - last.offset < kStride) return;
    const Walk w = walk(model_, {entry.start + last.offset, last.column}, end, entry.start + last.offset + kStride,
                        kNoLimit);
    if (w.pos == entry.start + last.offset) return;
    entry.points.push_back({w.pos - entry.start, w.column});
  }
}

void LineLayout::Changed(const TextChange& change) {
  if (change.kind == TextChange::Kind::Color) return;
  if (change.kind == TextChange::Kind::WholeText) {
    cache_.clear();
    return;
  }
  const int32_t removedEnd = change.start + change.removed;
  const int32_t lineDelta = change.insertedBreaks - change.removedBreaks;
  for (auto it = cache_.begin(); it != cache_.end();) {
    CachedLine& entry = *it;
    if (removedEnd < entry.start) {
      // Wholly before the line, its "\n" included: the line moved as a whole.
      entry.start = MapPosition(entry.start, change);
      entry.line += lineDelta;
    } else if (change.start >= entry.start) {
      // From inside the line (or after it): what stands before the change keeps its columns.
      const int32_t offset = change.start - entry.start;
      std::erase_if(entry.points, [offset](const Checkpoint& p) { return p.offset >= offset && p.offset > 0; });
    } else {
      it = cache_.erase(it);
      continue;
    }
    ++it;
  }
}

}  // namespace Forms
