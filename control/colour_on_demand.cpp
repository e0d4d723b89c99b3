// ColourOnDemand: which lines of a new text still wait for their colours.
#include "control/colour_on_demand.h"

#include <algorithm>
#include <iterator>

#include "control/model_lines.h"

namespace Ondrel {

ColourOnDemand::ColourOnDemand(Lumivex& control)
    : control_(control),
      following_(control.Changed.Attach([this](const Forms::TextChange& change) { Follow(change); })) {}

void ColourOnDemand::Follow(const Forms::TextChange& change) {
  if (!change.ChangesText()) return;
  const int32_t lines = control_.Model().LineCount();
  if (change.kind == Forms::TextChange::Kind::WholeText) {
    waits_.assign(static_cast<std::size_t>(lines), 1);
    waiting_ = lines;
    next_ = 0;
    return;
  }
  if (waiting_ == 0) return;
  // The lines from the one the change began on to the one its removed text
  // ended on became the lines its inserted text covers. They wait when any
  // of the old ones waited: colouring a line again changes nothing, and the
  // control has coloured those the edit reached only.
  const int32_t first = control_.Model().LineFromPosition(change.start);
  if (static_cast<std::size_t>(first) + static_cast<std::size_t>(change.removedBreaks) + 1 > waits_.size()) {
    // Lines this object never saw: all of them wait, which is always right.
    waits_.assign(static_cast<std::size_t>(lines), 1);
    waiting_ = lines;
    next_ = 0;
    return;
  }
  const auto from = waits_.begin() + first;
  const auto to = from + change.removedBreaks + 1;
  const uint8_t wait = std::find(from, to, uint8_t{1}) != to ? 1 : 0;
  waiting_ -= static_cast<int32_t>(std::count(from, to, uint8_t{1}));
  // The flags are overwritten in place and only the difference in lines is
  // erased or inserted: a key that breaks no line moves no flag.
  const auto removed = static_cast<std::ptrdiff_t>(change.removedBreaks) + 1;
  const auto added = static_cast<std::ptrdiff_t>(change.insertedBreaks) + 1;
  std::fill(from, from + std::min(removed, added), wait);
  if (removed > added) {
    waits_.erase(from + added, to);
  } else if (added > removed) {
    waits_.insert(to, static_cast<std::size_t>(added - removed), wait);
  }
  waiting_ += wait != 0 ? change.insertedBreaks + 1 : 0;
  next_ = std::min(next_, first);  // the lines below moved
  if (waiting_ == 0) waits_.clear();
}

// The analysis marks every line of a new text to recolour, in one range from
// the first line to the last: the control settling it through the last line
// would recolour every line in between, which a jump to the end must not wait
// for. Here only the lines of that range that no longer wait are recoloured.
void ColourOnDemand::settleThrough(int32_t last) {
  if (control_.analysis_ == nullptr) return;
  const ModelLines lines(control_.Model());
  control_.analysis_->settleThrough(lines, last);
  const auto range = control_.analysis_->takeRecolour(std::min(last, control_.analysis_->settledLines()));
  if (!range) return;
  for (int32_t line = range->first; line <= range->second;) {
    if (waits_[static_cast<std::size_t>(line)] != 0) {
      ++line;
      continue;
    }
    int32_t end = line;
    while (end < range->second && waits_[static_cast<std::size_t>(end) + 1] == 0) ++end;
    control_.ProcessLines(line, end);
    line = end + 1;
  }
}

void ColourOnDemand::ColourLines(int32_t firstLine, int32_t lastLine) {
  if (waiting_ == 0) return;
  colourWaiting(std::max(firstLine, 0), std::min(lastLine, static_cast<int32_t>(waits_.size()) - 1));
}

bool ColourOnDemand::Continue(int32_t budget) {
  if (waiting_ == 0) return true;
  const auto count = static_cast<int32_t>(waits_.size());
  while (next_ < count && waits_[static_cast<std::size_t>(next_)] == 0) ++next_;
  colourWaiting(next_, std::min<int64_t>(int64_t{next_} + budget, count) - 1);
  return waiting_ == 0;
}

// Each run of waiting lines is coloured by one ProcessLines; the selection,
// which ProcessLines leaves empty at its start, is put back as it was.
void ColourOnDemand::colourWaiting(int32_t first, int32_t last) {
  if (first > last) return;
  const int32_t start = control_.SelectionStart();
  const int32_t length = control_.SelectionLength();
  settleThrough(last);
  for (int32_t line = first; line <= last;) {
    if (waits_[static_cast<std::size_t>(line)] == 0) {
      ++line;
      continue;
    }
    int32_t end = line;
    while (end < last && waits_[static_cast<std::size_t>(end) + 1] != 0) ++end;
    control_.ProcessLines(line, end);
    std::fill(waits_.begin() + line, waits_.begin() + end + 1, uint8_t{0});
    waiting_ -= end - line + 1;
    line = end + 1;
  }
  control_.SelectionStart(start);
  control_.SelectionLength(length);
  if (waiting_ == 0) {
    waits_.clear();
    waits_.shrink_to_fit();
    next_ = 0;
  }
}

}  // namespace Ondrel
