// UndoHistory: the edits of a text, kept so that they can be undone and redone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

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
/// Invariants: next_ <= steps_.size() <= kMaxSteps; open_ implies
/// next_ == steps_.size() > 0 and the last step's inserted text ends in a word
/// character that was typed.
class UndoHistory {
 public:
  /// The oldest steps are forgotten beyond this many.
  static constexpr std::size_t kMaxSteps = 10000;

  bool CanUndo() const { return next_ > 0; }
  bool CanRedo() const { return next_ < steps_.size(); }

  /// Records an edit just made to the text; the steps that could be redone
  /// are dropped.
  void Record(int32_t start, std::u16string_view removed, std::u16string_view inserted);
  /// Ends the open step, so that the next edit starts a step of its own (the
  /// caret moved, a paste, ...).
  void CloseStep() { open_ = false; }

  /// The step Undo reverts (requires CanUndo()); the caller replaces its
  /// `inserted` text at `start` by `removed`, then calls Undone().
  const TextEdit& UndoStep() const { return steps_[next_ - 1]; }
  void Undone();
  /// The step Redo repeats (requires CanRedo()); the caller replaces its
  /// `removed` text at `start` by `inserted`, then calls Redone().
  const TextEdit& RedoStep() const { return steps_[next_]; }
  void Redone();

  void Clear();

 private:
  /// True when inserting inserted at start continues the open step's typing.
  bool continuesTyping(int32_t start, std::u16string_view removed, std::u16string_view inserted) const;

  std::deque<TextEdit> steps_;
  std::size_t next_ = 0;  ///< steps_[0, next_) can be undone
  bool open_ = false;     ///< the last step is typing that the next typed character may join
};

}  // namespace Forms
