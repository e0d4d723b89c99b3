// LineIndex: the start offset of every line of a text, kept up to date by edits.
#pragma once

#include <cstdint>
#include <span>

#include "forms/gap_buffer.h"

namespace Forms {

/// The starts of the lines of a text in which only "\n" ends a line, so a text
/// with k line feeds has k + 1 lines (an empty text has one empty line).
///
/// The starts sit in a gap buffer, one int32 per line plus one final entry that
/// equals the text length. An edit inside one line shifts every later start by
/// the same amount; that shift is not applied at once but kept pending
/// (stepLine_, stepLength_): entries after stepLine_ are stored without it.
/// Editing on at the same line adds to the pending shift in O(1); editing
/// another line applies the shift to the entries in between first. So the cost
/// of an edit follows the distance from the previous edit, exactly as moving
/// the text's own gap does: typing at one place costs O(1) per keystroke here,
/// and finding the line of an offset is a binary search, O(log lines).
///
/// Invariants:
///   starts_.Length() == LineCount() + 1 >= 2, and starts_[0] == 0
///   0 <= stepLine_ <= LineCount()
///   true start of entry i == starts_[i] + (i > stepLine_ ? stepLength_ : 0)
///   true starts are non-decreasing, and the last one is the text length
class LineIndex {
 public:
  /// The index of an empty text: one line, starting at 0.
  LineIndex();

  /// Rebuilds the index for text.
  void Reset(std::span<const char16_t> text);

  int32_t LineCount() const { return static_cast<int32_t>(starts_.Length()) - 1; }
  /// Start of line, 0 <= line <= LineCount(); Start(LineCount()) is the text length.
  int32_t Start(int32_t line) const {
    const int32_t stored = starts_.ValueAt(line);
    return line > stepLine_ ? stored + stepLength_ : stored;
  }
  /// The line that holds offset pos (the last line for pos == text length); pos
  /// is clamped to the text.
  int32_t LineOf(int32_t pos) const;

  /// n characters (negative: removed) inside line changed the starts after it.
  void Shift(int32_t line, int32_t delta);
  /// A new line at index line (1 <= line <= LineCount()) that starts at start.
  void InsertLine(int32_t line, int32_t start);
  /// Removes lines [line, line + count), 1 <= line, line + count <= LineCount().
  void RemoveLines(int32_t line, int32_t count);
  /// Makes room for count more lines, so that inserting them allocates nothing.
  void ReserveLines(int32_t count) { starts_.ReserveGap(count); }

  /// Bytes held by the index's storage.
  std::size_t AllocatedBytes() const {
    return static_cast<std::size_t>(starts_.Capacity()) * sizeof(int32_t);
  }

 private:
  /// Applies the pending shift to entries (stepLine_, upTo] and moves stepLine_ to upTo.
  void applyStepTo(int32_t upTo);
  /// Takes the pending shift off entries (downTo, stepLine_] and moves stepLine_ to downTo.
  void stepBackTo(int32_t downTo);
  /// Adds delta to the stored entries (from, to].
  void addToEntries(int32_t from, int32_t to, int32_t delta);

  GapBuffer<int32_t> starts_;
  int32_t stepLine_ = 0;    ///< entries after this one lack stepLength_
  int32_t stepLength_ = 0;  ///< pending shift of the entries after stepLine_
};

}  // namespace Forms
