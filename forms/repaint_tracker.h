// RepaintTracker: turns a rich-text box's change reports into the lines a view must repaint.
#pragma once

#include <cstdint>

#include "forms/text_change.h"
#include "forms/text_model.h"

namespace Forms {

/// Gathers the change reports of one box between two repaints and answers
/// with line ranges of the current text: an edit or a recolouring within one
/// line asks for that line; an edit that adds or removes a line break asks
/// from its first line to the bottom, since every line below moved; a whole new
/// text, or an invalidation that came without any report, asks for everything.
///
/// The ranges are kept as offsets of the current text, moved along by every
/// later edit, and turned into lines only when taken.
///
/// Invariants: while nothing is pending, dirtyTo_ < 0 and textTo_ < 0; when
/// set, dirtyFrom_ <= dirtyTo_ and textFrom_ <= textTo_ are offsets of the
/// current text.
class RepaintTracker {
 public:
  /// What to repaint for everything reported since the last Take.
  struct Repaint {
    bool all = false;        ///< everything (lines below are then not set)
    int32_t first = 0;       ///< first line to repaint
    int32_t last = -1;       ///< last line to repaint; below first when there is none
    int32_t textFirst = 0;   ///< first line whose characters changed
    int32_t textLast = -1;   ///< last such line; below textFirst when no character changed
    bool linesMoved = false; ///< the line count or some line's start changed
    bool wholeText = false;  ///< the whole text was put in anew

    bool Empty() const { return !all && last < first; }
  };

  explicit RepaintTracker(const TextModel& model) : model_(model) {}

  /// Takes one report of the box's change hook (the model already changed).
  void Report(const TextChange& change);
  /// The box's area became invalid. An invalidation that no report came
  /// before (a host's Invalidate) asks for everything.
  void Invalidated();
  /// The repaint for everything reported since the last call; starts afresh.
  Repaint Take();

 private:
  const TextModel& model_;
  bool reportSeen_ = false;
  bool all_ = false;
  bool toBottom_ = false;
  bool linesMoved_ = false;
  bool wholeText_ = false;
  int32_t dirtyFrom_ = 0;
  int32_t dirtyTo_ = -1;
  int32_t textFrom_ = 0;
  int32_t textTo_ = -1;
};

}  // namespace Forms
