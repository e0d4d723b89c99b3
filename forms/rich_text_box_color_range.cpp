// RichTextBox::ColorRange: a range and its runs coloured without selecting them.
#include "forms/rich_text_box.h"

namespace Forms {

// What SelectionColor does for a selection of the range and then of each run,
// step for step: each colouring of a non-empty stretch is reported and
// invalidates the area, so a failure in a hook or a paint leaves the colours
// that the selection writes would have left.
void RichTextBox::ColorRange(int32_t start, int32_t length, Color base, std::span<const ColorRun> runs) {
  const auto colour = [this](int32_t from, int32_t n, Color color) {
    if (n == 0) return;  // an empty selection colours no character
    model_.SetColor(from, n, color.IsEmpty() ? Color::Black : color);
    reportChange({TextChange::Kind::Color, from, 0, n, 0, 0});
    changed();
  };
  colour(start, length, base);
  for (const ColorRun& run : runs) colour(start + run.start, run.length, run.color);
}

}  // namespace Forms
