// ColouringSweep: the lines of a text just put in that are still to be coloured.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Playground {

/// A text put in whole is coloured where it is seen first and the rest in idle
/// time, from the top down. The lines not yet coloured are one stretch
/// [from, to) of the text's lines, kept in step with the edits made meanwhile.
///
/// Invariant: 0 <= from_ and to_ <= the text's line count when !empty().
class ColouringSweep {
 public:
  /// A text of `lines` lines was put in: none is coloured.
  void reset(int32_t lines) {
    from_ = 0;
    to_ = lines;
  }
  bool empty() const { return from_ >= to_; }
  int32_t from() const { return from_; }
  /// The last line of the next slice of at most `budget` lines (budget >= 1).
  int32_t sliceEnd(int32_t budget) const { return std::min(to_, from_ + std::max(budget, 1)) - 1; }
  /// Lines first to last were coloured.
  void coloured(int32_t first, int32_t last) {
    if (first <= from_ && last >= from_) from_ = std::min(last + 1, to_);
  }
  /// The `removed` line breaks after the start of `line` gave way to `added`
  /// ones (the line itself the control recolours).
  void edited(int32_t line, int32_t removed, int32_t added) {
    if (empty() || line >= to_) return;
    const int32_t delta = added - removed;
    to_ = std::max(to_ + delta, line + 1);
    if (line < from_) from_ = std::max(from_ + delta, line + 1);
  }

 private:
  int32_t from_ = 0;
  int32_t to_ = 0;
};

}  // namespace Playground
