// ColourOnDemand: a new text's colours, the lines shown first, the rest later.
#pragma once

#include <cstdint>
#include <vector>

#include "control/lumivex.h"
#include "forms/event.h"
#include "forms/text_change.h"

namespace Ondrel {

/// Colours the lines of a whole new text of a Lumivex as they are needed
/// rather than all at once: a host colours the lines it shows with
/// ColourLines before it paints them, and the others a slice at a time with
/// Continue in its idle time. Each line is coloured by ProcessLines, so once
/// none is left waiting the colours are exactly those ProcessAllLines gives.
///
/// A whole new text (Text) leaves every line of it waiting; an edit keeps
/// waiting the lines it leaves in place of a waiting one. The control must
/// outlive the object, which stops following it when destroyed.
class ColourOnDemand {
 public:
  explicit ColourOnDemand(Lumivex& control);

  /// Colours now the lines firstLine to lastLine (from 0, clamped to the
  /// text's lines) that wait: for the lines a host is about to show.
  void ColourLines(int32_t firstLine, int32_t lastLine);
  /// Colours at most `budget` waiting lines, first to last; true when none is
  /// left. For a host's idle time.
  bool Continue(int32_t budget);
  /// True while a line waits for its colours.
  bool Pending() const { return waiting_ > 0; }

 private:
  /// Follows a change of the text: the lines it replaced give way to the ones it left.
  void Follow(const Forms::TextChange& change);
  /// Colours the waiting lines among first to last (within the text).
  void colourWaiting(int32_t first, int32_t last);
  /// Settles comments across lines through `last` and recolours the lines
  /// whose start state changed that do not wait (those that wait are coloured
  /// in their turn anyway).
  void settleThrough(int32_t last);

  Lumivex& control_;
  /// One flag a line while any line waits (1: waiting), empty once none does.
  std::vector<uint8_t> waits_;
  int32_t waiting_ = 0;  ///< the lines whose flag is 1
  int32_t next_ = 0;     ///< no line above this one waits
  Forms::Event<const Forms::TextChange&>::Subscription following_;
};

}  // namespace Ondrel
