// RepaintTracker: turns a rich-text box's change reports into the lines a view must repaint.
#pragma once

#include <algorithm>
#include <cstdint>

#include "forms/event.h"
#include "forms/rich_text_box.h"
#include "forms/text_change.h"
#include "forms/text_model.h"

namespace Forms {

/// Listens to the change reports of one box and, between two repaints, answers
/// with line ranges of the current text: an edit or a recolouring within one
/// line asks for that line; an edit that adds or removes a line break asks
/// from its first line to the bottom, since every line below moved; a whole new
/// text, or an invalidation that came without any report, asks for everything.
///
/// The ranges are kept as offsets of the current text, moved along by every
/// later edit, and turned into lines only when taken.
///
/// Invariants: while nothing is pending, dirtyTo_ < 0; when set, dirtyFrom_
/// <= dirtyTo_ are offsets of the current text.
class RepaintTracker {
 public:
  /// What to repaint for everything reported since the last Take.
  struct Repaint {
    bool all = false;        ///< everything (lines below are then not set)
    int32_t first = 0;       ///< first line to repaint
    int32_t last = -1;       ///< last line to repaint; below first when there is none
    bool linesMoved = false; ///< the line count or some line's start changed
    bool wholeText = false;  ///< the whole text was put in anew
    /// When a single change of the text moved lines: the first line of the
    /// current text that is an old line moved whole, by movedBy lines (down
    /// when positive), and the last line that changed in place (characters
    /// or colours), above which the repaint must reach. movedFrom is -1
    /// otherwise, and then every line from `first` down is to be repainted.
    int32_t movedFrom = -1;
    int32_t movedBy = 0;
    int32_t changedLast = -1;

    bool Empty() const { return !all && last < first; }
  };

  /// Listens to box's change reports while it lives; box outlives it.
  explicit RepaintTracker(RichTextBox& box)
      : model_(box.Model()), listening_(box.Changed.Attach([this](const TextChange& c) { Report(c); })) {}
  RepaintTracker(const RepaintTracker&) = delete;
  RepaintTracker& operator=(const RepaintTracker&) = delete;

  /// Takes one report of the box (the model already changed). A
  /// recolouring, reported once per line when a whole text is recoloured, is
  /// taken inline.
  void Report(const TextChange& change) {
    if (change.kind != TextChange::Kind::Color) {
      reportEdit(change);
      return;
    }
    reportSeen_ = true;
    cover(dirtyFrom_, dirtyTo_, change.start, change.start + change.inserted);
  }
  /// The box's area became invalid. An invalidation that no report came
  /// before (a host's Invalidate) asks for everything.
  void Invalidated() {
    if (!reportSeen_) all_ = true;
    reportSeen_ = false;
  }
  /// The repaint for everything reported since the last call; starts afresh.
  Repaint Take();

 private:
  /// Report for a change of the text or a whole new text.
  void reportEdit(const TextChange& change);
  /// Widens [from, to] to cover [start, end]; an empty range (to < 0) becomes it.
  static void cover(int32_t& from, int32_t& to, int32_t start, int32_t end) {
    if (to < 0) {
      from = start;
      to = end;
      return;
    }
    from = std::min(from, start);
    to = std::max(to, end);
  }

  const TextModel& model_;
  bool reportSeen_ = false;
  bool all_ = false;
  bool toBottom_ = false;
  bool linesMoved_ = false;
  bool wholeText_ = false;
  int32_t dirtyFrom_ = 0;
  int32_t dirtyTo_ = -1;
  int textChanges_ = 0;        ///< changes of the text since the last Take
  int32_t movedFromPos_ = 0;   ///< offset just past the last such change's new text
  int32_t movedBy_ = 0;        ///< line breaks it added, less those it removed
  Event<const TextChange&>::Subscription listening_;
};

}  // namespace Forms
