// MatchOverlay: the matches that touch the visible lines, found by binary search, each line of one filled.
#include "match_overlay.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "forms/qt/rich_text_view.h"

namespace Editor {

// Lays marks over search matches without touching the text below. SetMatches stores the list and
// asks for a repaint; paintEvent finds the first match reaching the visible lines, goes on until
// one starts past them, and has MarksOf cut each into one rectangle per line. Both starts and ends
// must rise through the list, or the search and the early stop miss matches.
MatchOverlay::MatchOverlay(Forms::RichTextView& view) : ViewportOverlay(view) {}

void MatchOverlay::SetMatches(std::vector<Match> matches) {
  if (matches == matches_) return;
  const bool either = !matches.empty() || !matches_.empty();
  matches_ = std::move(matches);
  if (either) update();
}

std::vector<QRect> MatchOverlay::MarksOf(Match m) const {
  std::vector<QRect> out;
  const auto& model = view_.Box().Model();
  const int32_t length = model.Length();
  // Positions beyond the text are pulled in: with length 100, a match from 95 to 110 is marked
  // from 95 to 100.
  const auto start = static_cast<int32_t>(std::clamp<int64_t>(m.start, 0, length));
  const auto end = static_cast<int32_t>(std::clamp<int64_t>(m.end(), start, length));
  const int32_t first = std::max(model.LineFromPosition(start), view_.FirstVisibleLine());
  const int32_t last = std::min(model.LineFromPosition(end),
                                view_.FirstVisibleLine() + height() / std::max(1, view_.LineHeight()) + 1);
  for (int32_t line = first; line <= last; ++line) {
    const int32_t from = std::max(start, model.LineStart(line));
    const int32_t to = std::min(end, model.LineEnd(line));
    // Empty pieces are dropped except on the last line, so a match without length still gets a
    // mark.
    if (from > to || (from == to && line != last)) continue;
    const QRect a = view_.CharacterRect(from);
    const int right = std::max(a.left() + 2, view_.CharacterRect(to).left());
    // QRect's corner points are inclusive, hence the two -1: left 10 and right 12 fill pixels 10
    // and 11.
    out.emplace_back(QPoint(a.left(), a.top()), QPoint(right - 1, a.top() + view_.LineHeight() - 1));
  }
  return out;
}

void MatchOverlay::paintEvent(QPaintEvent* event) {
  if (matches_.empty()) return;
  QPainter painter(this);
  painter.setClipRect(event->rect());
  const auto& model = view_.Box().Model();
  const int32_t firstLine = view_.FirstVisibleLine();
  if (firstLine >= model.LineCount()) return;
  // One line more than the full rows that fit, for a row cut off at the bottom; the max avoids
  // dividing by zero.
  const int32_t lastLine = std::min(model.LineCount() - 1, firstLine + height() / std::max(1, view_.LineHeight()) + 1);
  const int64_t from = model.LineStart(firstLine);
  const int64_t to = model.LineEnd(lastLine);
  // The first match that ends at or after the first visible character.
  auto m = std::partition_point(matches_.begin(), matches_.end(), [from](const Match& x) { return x.end() < from; });
  for (; m != matches_.end() && m->start <= to; ++m) {
    for (const QRect& mark : MarksOf(*m)) {
      if (mark.intersects(event->rect())) painter.fillRect(mark, kMark);
    }
  }
}

}  // namespace Editor
