// LineIndex: line starts with a pending shift after the most recently edited line.
#include "forms/line_index.h"

#include <algorithm>
#include <vector>

namespace Forms {

LineIndex::LineIndex() { Reset({}); }

void LineIndex::Reset(std::span<const char16_t> text) {
  std::vector<int32_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') starts.push_back(static_cast<int32_t>(i + 1));
  }
  starts.push_back(static_cast<int32_t>(text.size()));
  const auto n = static_cast<GapBuffer<int32_t>::Index>(starts.size());
  starts_.Assign(starts, std::max<GapBuffer<int32_t>::Index>(16, n / 16));
  stepLine_ = 0;
  stepLength_ = 0;
}

int32_t LineIndex::LineOf(int32_t pos) const {
  pos = std::clamp(pos, 0, Start(LineCount()));
  // Largest line whose start is <= pos; line starts strictly increase.
  int32_t lo = 0;
  int32_t hi = LineCount() - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (Start(mid) <= pos) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

void LineIndex::Shift(int32_t line, int32_t delta) {
  if (stepLength_ != 0) {
    if (line >= stepLine_) {
      applyStepTo(line);
    } else if (line >= stepLine_ - LineCount() / 10) {
      stepBackTo(line);  // a little before the pending step: undo it down to line
    } else {
      applyStepTo(LineCount());  // far before: settle everything, start afresh
    }
  }
  stepLine_ = line;
  stepLength_ += delta;
}

void LineIndex::InsertLine(int32_t line, int32_t start) {
  // Entries up to line must hold true values, so the new one is stored true too.
  if (stepLine_ < line) applyStepTo(line);
  const int32_t value[] = {start};
  starts_.Insert(line, value);
  ++stepLine_;
}

void LineIndex::RemoveLines(int32_t line, int32_t count) {
  if (count <= 0) return;
  // Entries behind the removed ones keep their stored values, so only the step
  // position moves: down by count, or to just before the range if it was inside.
  if (stepLine_ >= line + count) {
    stepLine_ -= count;
  } else if (stepLine_ >= line) {
    stepLine_ = line - 1;
  }
  starts_.Delete(line, count);
}

void LineIndex::applyStepTo(int32_t upTo) {
  if (stepLength_ != 0) addToEntries(stepLine_, upTo, stepLength_);
  stepLine_ = upTo;
  if (stepLine_ >= LineCount()) {
    stepLine_ = LineCount();
    stepLength_ = 0;
  }
}

void LineIndex::stepBackTo(int32_t downTo) {
  if (stepLength_ != 0) addToEntries(downTo, stepLine_, -stepLength_);
  stepLine_ = downTo;
}

void LineIndex::addToEntries(int32_t from, int32_t to, int32_t delta) {
  for (int32_t i = from + 1; i <= to; ++i) starts_.SetValueAt(i, starts_.ValueAt(i) + delta);
}

}  // namespace Forms
