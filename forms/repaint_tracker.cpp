// RepaintTracker: offset ranges that follow later edits, taken as line ranges.
#include "forms/repaint_tracker.h"

#include <algorithm>

namespace Forms {

// A change of the text or a whole new text; Report takes a change of colour
// inline.
void RepaintTracker::reportEdit(const TextChange& change) {
  reportSeen_ = true;
  if (change.kind == TextChange::Kind::WholeText) {
    all_ = wholeText_ = linesMoved_ = true;
    dirtyTo_ = -1;
    textChanges_ = 0;
    return;
  }
  const int32_t end = change.start + change.inserted;
  if (dirtyTo_ >= 0) {
    dirtyFrom_ = MapPosition(dirtyFrom_, change);
    dirtyTo_ = MapPosition(dirtyTo_, change);
  }
  if (change.MovesLines()) toBottom_ = linesMoved_ = true;
  ++textChanges_;
  movedFromPos_ = end;
  movedBy_ = change.insertedBreaks - change.removedBreaks;
  cover(dirtyFrom_, dirtyTo_, change.start, end);
}

RepaintTracker::Repaint RepaintTracker::Take() {
  Repaint r;
  r.all = all_;
  r.linesMoved = linesMoved_;
  r.wholeText = wholeText_;
  if (!all_ && dirtyTo_ >= 0) {
    r.first = model_.LineFromPosition(dirtyFrom_);
    r.changedLast = model_.LineFromPosition(dirtyTo_);
    r.last = toBottom_ ? model_.LineCount() - 1 : r.changedLast;
    if (toBottom_ && textChanges_ == 1) {
      // The lines after the one where the change's new text ends are old lines, moved whole.
      r.movedFrom = model_.LineFromPosition(movedFromPos_) + 1;
      r.movedBy = movedBy_;
    }
  }
  all_ = toBottom_ = linesMoved_ = wholeText_ = false;
  dirtyTo_ = -1;
  textChanges_ = 0;
  return r;
}

}  // namespace Forms
