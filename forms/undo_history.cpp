// UndoHistory: recording in two halves with word merging, bounds, and moving the cursor.
#include "forms/undo_history.h"

#include <algorithm>
#include <new>

#include "forms/text_navigation.h"

namespace Forms {

bool UndoHistory::continuesTyping(int32_t start, std::u16string_view removed,
                                  std::u16string_view inserted) const {
  if (!open_ || !removed.empty() || inserted.size() != 1 || !IsWordChar(inserted[0])) return false;
  const TextEdit& last = steps_.back();
  return start == last.start + static_cast<int32_t>(last.inserted.size());
}

// Reserving here is the only change before Commit: capacity, which nothing
// reads, so a failure leaves the history as it was.
UndoHistory::Pending UndoHistory::Prepare(int32_t start, std::u16string removed, std::u16string_view inserted) {
  Pending pending;
  try {
    if (continuesTyping(start, removed, inserted)) {
      std::u16string& word = steps_.back().inserted;
      word.reserve(word.size() + inserted.size());
      pending.step_.inserted.assign(inserted);
      pending.joins_ = true;
      return pending;
    }
    pending.step_ = TextEdit{start, std::move(removed), std::u16string(inserted)};
    if (steps_.capacity() < next_ + 1) steps_.reserve(std::max(next_ + 1, 2 * steps_.capacity()));
  } catch (const std::bad_alloc&) {
    pending = Pending();
    pending.dropAll_ = true;
  }
  return pending;
}

void UndoHistory::Commit(Pending&& pending) noexcept {
  if (pending.dropAll_) {
    Clear();
    return;
  }
  if (pending.joins_) {
    steps_.back().inserted.append(pending.step_.inserted);  // room reserved by Prepare
    bytes_ += pending.step_.inserted.size() * sizeof(char16_t);
    trim();
    return;
  }
  open_ = false;
  for (std::size_t i = next_; i < steps_.size(); ++i) bytes_ -= stepBytes(steps_[i]);
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
  const std::u16string& inserted = pending.step_.inserted;
  open_ = inserted.size() == 1 && IsWordChar(inserted[0]);
  bytes_ += stepBytes(pending.step_);
  steps_.push_back(std::move(pending.step_));  // room reserved by Prepare
  next_ = steps_.size();
  trim();
}

void UndoHistory::trim() noexcept {
  std::size_t drop = 0;
  std::size_t bytes = bytes_;
  while (drop < steps_.size() && (steps_.size() - drop > kMaxSteps || bytes > maxBytes_)) {
    bytes -= stepBytes(steps_[drop]);
    ++drop;
  }
  if (drop == 0) return;
  if (drop > next_) {  // the redo steps left would no longer fit the text
    Clear();
    return;
  }
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
  bytes_ = bytes;
  next_ -= drop;
  if (steps_.empty()) open_ = false;
}

void UndoHistory::SetMaxBytes(std::size_t bytes) noexcept {
  maxBytes_ = bytes;
  trim();
}

void UndoHistory::Undone() {
  --next_;
  open_ = false;
}

void UndoHistory::Redone() {
  ++next_;
  open_ = false;
}

void UndoHistory::Clear() noexcept {
  steps_.clear();
  next_ = 0;
  bytes_ = 0;
  open_ = false;
}

}  // namespace Forms
