// UndoHistory: recording with word merging, and moving the cursor.
#include "forms/undo_history.h"

#include "forms/text_navigation.h"

namespace Forms {

bool UndoHistory::continuesTyping(int32_t start, std::u16string_view removed,
                                  std::u16string_view inserted) const {
  if (!open_ || !removed.empty() || inserted.size() != 1 || !IsWordChar(inserted[0])) return false;
  const TextEdit& last = steps_.back();
  return start == last.start + static_cast<int32_t>(last.inserted.size());
}

void UndoHistory::Record(int32_t start, std::u16string_view removed, std::u16string_view inserted) {
  if (continuesTyping(start, removed, inserted)) {
    steps_.back().inserted.append(inserted);
    return;
  }
  // Build the step before dropping the redo steps, so a failed allocation
  // leaves the history as it was.
  TextEdit step{start, std::u16string(removed), std::u16string(inserted)};
  open_ = false;
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
  steps_.push_back(std::move(step));
  if (steps_.size() > kMaxSteps) steps_.pop_front();
  next_ = steps_.size();
  open_ = inserted.size() == 1 && IsWordChar(inserted[0]);
}

void UndoHistory::Undone() {
  --next_;
  open_ = false;
}

void UndoHistory::Redone() {
  ++next_;
  open_ = false;
}

void UndoHistory::Clear() {
  steps_.clear();
  next_ = 0;
  open_ = false;
}

}  // namespace Forms
