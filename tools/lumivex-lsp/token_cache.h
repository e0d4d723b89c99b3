// TokenCache: what a document's semantic tokens were when they were last
// sent, so that the next answer can be a small edit of them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tools/lumivex-lsp/line_counts.h"

namespace Lsp {

/// The tokens of each line are counted as they were sent; the lines changed
/// since then form one range, [first, endNew) now in place of [first, endOld)
/// of the sent result. A delta replaces the tokens of that range (and the
/// first token after it, whose line offset may have changed).
///
/// Invariant: counts.lines() is the document's line count; outside the
/// changed range, each line's count and tokens are those last sent.
struct TokenCache {
  LineCounts counts;
  int64_t sentTotal = 0;  ///< tokens in the last result sent
  int64_t resultId = 0;   ///< the last result's id; 0 before the first
  bool changed = false;
  int32_t first = 0, endOld = 0, endNew = 0;

  /// Lines [from, from + removed) gave way to `added` lines.
  void linesReplaced(int32_t from, int32_t removed, int32_t added) {
    counts.replace(from, removed, added);
    widen(from, removed, added);
  }
  /// The tokens of lines [from, to] changed in place.
  void linesChanged(int32_t from, int32_t to) { widen(from, to - from + 1, to - from + 1); }

 private:
  void widen(int32_t from, int32_t removed, int32_t added) {
    if (!changed) {
      changed = true;
      first = from;
      endOld = from + removed;
      endNew = from + added;
      return;
    }
    // Lines past endNew stand where they stood in the sent result, shifted by
    // endOld - endNew; lines before first are untouched.
    const int32_t end = std::max(endNew, from + removed);
    endOld += end - endNew;
    endNew = end + added - removed;
    first = std::min(first, from);
  }
};

}  // namespace Lsp
