// Lumivex::RecolourEdit: the lines an edit touched beyond the caret's line.
#include "control/lumivex.h"

#include <algorithm>

namespace Ondrel {

// The text-changed hook recoloured the line that holds the caret, which every
// edit of the box leaves just after its new text; the other lines that new
// text reaches (the one it began on, when it made or joined a line break)
// may still carry the colours of the text they had before: "int" split by
// Enter into "in" and "t" leaves "in" blue. Those lines are recoloured here,
// by the same rule as every line, painting held back as ProcessLines holds it.
void Lumivex::RecolourEdit(const Forms::TextChange& change) {
  // New text without a line break lies on the caret's line alone: the common
  // keystroke goes no further.
  if (!m_bRecolourEdits || change.kind != Forms::TextChange::Kind::Text || change.insertedBreaks == 0) return;
  const Forms::TextModel& model = Model();
  const int32_t first = model.LineFromPosition(change.start);
  const int32_t last = model.LineFromPosition(change.start + change.inserted);
  const int32_t caretLine = model.LineFromPosition(SelectionStart());
  ProcessLines(first, std::min(last, caretLine - 1));
  ProcessLines(std::max(first, caretLine + 1), last);
}

}  // namespace Ondrel
