// UndoHistory: recording in two halves with word merging, bounds, and moving the cursor.
#include "forms/undo_history.h"

#include <algorithm>
#include <new>

#include "forms/text_navigation.h"

namespace Forms {

bool UndoHistory::continuesTyping(int32_t start, std::u16string_view removed,
                                  std::u16string_view inserted) const {
  if (!open_ || !removed.empty() || inserted.size() != 1 || !IsWordChar(inserted[0])) return false;
  const TextEdit& last = step(count_ - 1);
  return start == last.start + static_cast<int32_t>(last.inserted.size());
}

// Reserving and growing the ring are the only changes before Commit: room
// and order of storage, which nothing reads, so a failure leaves the history
// as it was.
UndoHistory::Pending UndoHistory::Prepare(int32_t start, std::u16string removed, std::u16string_view inserted) {
  Pending pending;
  try {
    if (continuesTyping(start, removed, inserted)) {
      std::u16string& word = step(count_ - 1).inserted;
      word.reserve(word.size() + inserted.size());
      pending.step_.inserted.assign(inserted);
      pending.joins_ = true;
      return pending;
    }
    pending.step_ = TextEdit{start, std::move(removed), std::u16string(inserted)};
    if (ring_.size() < next_ + 1) {
      std::vector<TextEdit> grown(std::min(kMaxSteps + 1, std::max<std::size_t>({16, 2 * ring_.size(), next_ + 1})));
      for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(step(i));
      ring_.swap(grown);
      first_ = 0;
    }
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
    step(count_ - 1).inserted.append(pending.step_.inserted);  // room reserved by Prepare
    bytes_ += pending.step_.inserted.size() * sizeof(char16_t);
    trim();
    return;
  }
  for (std::size_t i = next_; i < count_; ++i) {  // the steps that could be redone
    bytes_ -= stepBytes(step(i));
    step(i) = TextEdit();
  }
  count_ = next_;
  const std::u16string& inserted = pending.step_.inserted;
  open_ = inserted.size() == 1 && IsWordChar(inserted[0]);
  bytes_ += stepBytes(pending.step_);
  step(count_) = std::move(pending.step_);  // a free slot, made by Prepare
  next_ = ++count_;
  trim();
}

void UndoHistory::trim() noexcept {
  while (count_ > 0 && (count_ > kMaxSteps || bytes_ > maxBytes_)) {
    if (next_ == 0) {  // the redo steps left would no longer fit the text
      Clear();
      return;
    }
    bytes_ -= stepBytes(step(0));
    step(0) = TextEdit();
    first_ = (first_ + 1) % ring_.size();
    --count_;
    --next_;
  }
  if (count_ == 0) open_ = false;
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
  ring_.clear();
  first_ = 0;
  count_ = 0;
  next_ = 0;
  bytes_ = 0;
  open_ = false;
}

}  // namespace Forms
