// UndoHistory: the edits of a text, kept so that they can be undone and redone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Forms {

/// One step of the history: at `start`, the text `removed` gave way to `inserted`.
struct TextEdit {
  int32_t start = 0;
  std::u16string removed;
  std::u16string inserted;
};

/// The steps of a text's editing in order, split by a cursor into those that
/// can be undone (before it, latest last) and those that can be redone (after
/// it, next first). Only changes of the text are steps; colouring never is.
/// Typing one word is one step: a typed word character right behind the open
/// step's typed word character joins that step.
///
/// The history is bounded twice: by kMaxSteps steps and by MaxBytes() bytes
/// (ByteSize() counts the characters each step keeps, two bytes each, plus the
/// step itself). Beyond either bound the oldest steps are forgotten; a step
/// that alone exceeds the byte bound is not kept, and then nothing before it
/// can be undone either.
///
/// An edit is recorded in two halves: Prepare, which does every allocation and
/// may throw, before the text changes; Commit, which cannot fail, after it.
///
/// The steps sit in a ring, so that forgetting the oldest costs O(1).
///
/// Invariants: next_ <= count_ <= kMaxSteps; count_ <= ring_.size(); step i
/// (0 = oldest) is ring_[(first_ + i) % ring_.size()], every other slot is
/// empty; bytes_ == the sum of stepBytes over the steps <= maxBytes_; open_
/// implies next_ == count_ > 0 and the last step's inserted text ends in a
/// word character that was typed.
class UndoHistory {
 public:
  /// The oldest steps are forgotten beyond this many.
  static constexpr std::size_t kMaxSteps = 10000;
  /// The default bound of ByteSize(): 64 MiB.
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;

  /// An edit about to be made, with its storage already allocated.
  class Pending {
   private:
    friend class UndoHistory;
    TextEdit step_;
    bool joins_ = false;    ///< the edit continues the open step's word
    bool dropAll_ = false;  ///< no memory for the step: the history is forgotten instead
  };

  bool CanUndo() const { return next_ > 0; }
  bool CanRedo() const { return next_ < count_; }

  /// Builds the record of an edit at start that replaces removed by inserted
  /// (removed is taken over). Changes nothing a caller can see. When memory
  /// runs out it gives a record that forgets the whole history on Commit, so
  /// that an edit never fails for want of room to undo it.
  Pending Prepare(int32_t start, std::u16string removed, std::u16string_view inserted);
  /// Records the edit just made; the steps that could be redone are dropped,
  /// then the oldest ones while a bound is exceeded.
  void Commit(Pending&& pending) noexcept;
  /// Ends the open step, so that the next edit starts a step of its own (the
  /// caret moved, a paste, ...).
  void CloseStep() { open_ = false; }

  /// The step Undo reverts (requires CanUndo()); the caller replaces its
  /// `inserted` text at `start` by `removed`, then calls Undone().
  const TextEdit& UndoStep() const { return step(next_ - 1); }
  void Undone();
  /// The step Redo repeats (requires CanRedo()); the caller replaces its
  /// `removed` text at `start` by `inserted`, then calls Redone().
  const TextEdit& RedoStep() const { return step(next_); }
  void Redone();

  void Clear() noexcept;

  /// Bytes the kept steps count for.
  std::size_t ByteSize() const { return bytes_; }
  std::size_t MaxBytes() const { return maxBytes_; }
  /// Sets the byte bound, forgetting the oldest steps (and then any that can
  /// be redone) until the history fits.
  void SetMaxBytes(std::size_t bytes) noexcept;

 private:
  /// True when inserting inserted at start continues the open step's typing.
  bool continuesTyping(int32_t start, std::u16string_view removed, std::u16string_view inserted) const;
  static std::size_t stepBytes(const TextEdit& step) {
    return sizeof(TextEdit) + (step.removed.size() + step.inserted.size()) * sizeof(char16_t);
  }
  /// Forgets the oldest steps while a bound is exceeded.
  void trim() noexcept;
  /// Step i, 0 the oldest (i < count_).
  TextEdit& step(std::size_t i) { return ring_[(first_ + i) % ring_.size()]; }
  const TextEdit& step(std::size_t i) const { return ring_[(first_ + i) % ring_.size()]; }

  std::vector<TextEdit> ring_;
  std::size_t first_ = 0;  ///< the slot of the oldest step
  std::size_t count_ = 0;  ///< steps kept
  std::size_t next_ = 0;   ///< steps [0, next_) can be undone
  std::size_t bytes_ = 0;
  std::size_t maxBytes_ = kDefaultMaxBytes;
  bool open_ = false;  ///< the last step is typing that the next typed character may join
};

}  // namespace Forms
