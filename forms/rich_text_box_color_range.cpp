// RichTextBox::ColorRange: a range and its runs coloured without selecting them.
#include "forms/rich_text_box.h"

namespace Forms {

// The range first, as SelectionColor on a selection of it does: coloured,
// reported, invalidated, so a failure in a hook or a paint leaves it coloured
// base as the selection writes would. Then the runs, each in the colour it
// points to as it is coloured, reported and invalidated as one change inside
// the range's: the colours stand as the selection writes leave them.
void RichTextBox::ColorRange(int32_t start, int32_t length, Color base, std::span<const ColorRun> runs) {
  if (length == 0) return;  // an empty selection colours no character
  model_.SetColor(start, length, base);
  const uint32_t coloured = model_.ChangeCount();
  reportChange({TextChange::Kind::Color, start, 0, length, 0, 0});
  changed();
  if (runs.empty()) return;
  // Between the runs the range is still base unless a hook changed the text
  // or its colours since; then the runs go on one by one, as the selection
  // writes would.
  if (model_.ChangeCount() == coloured) {
    model_.SetColorRuns(start, &base, runs);
  } else {
    model_.SetColorRuns(start, nullptr, runs);
  }
  const int32_t first = start + runs.front().start;
  const int32_t last = start + runs.back().start + runs.back().length;
  reportChange({TextChange::Kind::Color, first, 0, last - first, 0, 0});
  changed();
}

}  // namespace Forms
