// DiagnosticOverlay: a zigzag path under each stop on a visible line, tooltips, repaints of changed lines.
#include "diagnostic_overlay.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

#include "forms/qt/rich_text_view.h"

namespace Editor {
namespace {

constexpr int kWave = 2;  ///< height of the wave, and half its period, in pixels
constexpr QColor kWaveColor(0xD0, 0x10, 0x10);

}  // namespace

DiagnosticOverlay::DiagnosticOverlay(Forms::RichTextView& view) : ViewportOverlay(view) {}

std::span<const StopNote> DiagnosticOverlay::NotesOn(int64_t line) const {
  return NotesOnLine(notes_, static_cast<int32_t>(std::clamp<int64_t>(line, -1, INT32_MAX)));
}

// All the rows of the line, wrapped or not.
QRect DiagnosticOverlay::rowOf(int64_t line) const {
  const auto l = static_cast<int32_t>(std::clamp<int64_t>(line, INT32_MIN, INT32_MAX));
  return QRect(0, view_.LineTop(l), width(), view_.RowsOf(l) * view_.LineHeight());
}

// The view's own idea of where characters stand; notes of a text that has
// changed since they were made are clamped to the lines as they are now.
// Wrapped, the characters are walked from the note's start, each cell joining
// the row it stands on, until the rows leave the viewport: a note runs to the
// end of a long line at most, and only its cells on screen are visited.
std::vector<QRect> DiagnosticOverlay::UnderlinedRows(const StopNote& note) const {
  const auto& model = view_.Box().Model();
  if (note.line < 0 || note.line >= model.LineCount()) return {};
  const int32_t start = model.LineStart(note.line);
  const int32_t length = model.LineEnd(note.line) - start;
  const int32_t from = std::clamp(note.from, 0, length);
  const int32_t to = std::clamp(note.to, from, length);
  const int cell = std::max(1, static_cast<int>(view_.CellWidth()));
  if (!view_.WordWrap()) {
    const int left = view_.CharacterRect(start + from).left();
    const int right = std::max(left + cell, view_.CharacterRect(start + to).left()) - 1;
    const QRect row = rowOf(note.line);
    return {QRect(QPoint(left, row.top()), QPoint(right, row.top() + view_.LineHeight() - 1))};
  }
  std::vector<QRect> rows;
  for (int32_t p = start + from; p < start + std::max(to, from + 1) && p <= start + length; ++p) {
    const QRect r = view_.CharacterRect(p);
    if (r.top() > height()) break;
    if (!rows.empty() && rows.back().top() == r.top()) {
      rows.back().setRight(std::max(rows.back().right(), r.right()));
    } else {
      rows.push_back(QRect(r.left(), r.top(), std::max(cell, r.width()), r.height()));
    }
  }
  return rows;
}

QRect DiagnosticOverlay::UnderlinedRect(const StopNote& note) const {
  QRect all;
  for (const QRect& row : UnderlinedRows(note)) all = all.united(row);
  return all;
}

QRect DiagnosticOverlay::UnderlinedRect(int64_t line) const {
  QRect all;
  for (const StopNote& note : NotesOn(line)) all = all.united(UnderlinedRect(note));
  return all;
}

int64_t DiagnosticOverlay::lineAt(QPoint point) const {
  return view_.Box().Model().LineFromPosition(view_.PositionAt(point));
}

const StopNote* DiagnosticOverlay::NoteAt(QPoint point) const {
  for (const StopNote& note : NotesOn(lineAt(point))) {
    const std::vector<QRect> rows = UnderlinedRows(note);
    if (std::any_of(rows.begin(), rows.end(), [point](const QRect& row) { return row.contains(point); })) {
      return &note;
    }
  }
  return nullptr;
}

QString DiagnosticOverlay::ReasonAt(QPoint point) const {
  const StopNote* note = NoteAt(point);
  return note == nullptr ? QString() : QString::fromStdString(note->Text());
}

// Only the lines on screen are compared: the view repaints the lines an edit
// changed or moved, and this layer with them, so a repaint of its own would
// otherwise redraw the whole viewport for each key.
void DiagnosticOverlay::SetNotes(std::vector<StopNote> notes) {
  std::swap(notes_, notes);  // notes now holds the old ones
  const int64_t first = view_.FirstVisibleLine();
  const int64_t rows = height() / std::max(1, view_.LineHeight()) + 2;
  for (int64_t line = first; line < first + rows; ++line) {
    const auto was = NotesOnLine(notes, static_cast<int32_t>(line));
    const auto now = NotesOn(line);
    if (!std::equal(was.begin(), was.end(), now.begin(), now.end())) update(rowOf(line));
  }
}

void DiagnosticOverlay::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kWaveColor, 1.2));
  const int height = std::max(1, view_.LineHeight());
  const int64_t first = view_.FirstVisibleLine();
  // Wrapped, a line takes a row or more: the lines from the first visible one
  // are tried, as far as the rows reach.
  const bool wrapped = view_.WordWrap();
  const int64_t top = wrapped ? first : first + std::max(0, event->rect().top() - view_.GridOrigin().y()) / height;
  const int64_t bottom = first + std::max(0, event->rect().bottom() - view_.GridOrigin().y()) / height;
  const auto from = std::partition_point(notes_.begin(), notes_.end(), [top](const StopNote& n) { return n.line < top; });
  for (auto note = from; note != notes_.end() && note->line <= bottom; ++note) {
    for (const QRect& stretch : UnderlinedRows(*note)) {
      if (stretch.isEmpty() || !stretch.intersects(event->rect())) continue;
      drawWave(painter, stretch, event->rect());
    }
  }
}

// Only the part inside the repainted area: a line may be far wider than the
// view. Whole periods from the stretch's start, so the wave stays put while it scrolls.
void DiagnosticOverlay::drawWave(QPainter& painter, const QRect& stretch, const QRect& area) {
  int left = stretch.left();
  if (const int skip = area.left() - 2 * kWave - left; skip > 0) left += skip / (2 * kWave) * (2 * kWave);
  const int right = std::min(stretch.right() + 1, area.right() + 2 * kWave);
  if (left >= right) return;
  const qreal base = stretch.bottom() - 0.5;
  QPainterPath wave;
  wave.moveTo(left, base);
  bool up = true;
  for (int x = left + kWave; x <= right; x += kWave, up = !up) wave.lineTo(x, up ? base - kWave : base);
  painter.drawPath(wave);
}

bool DiagnosticOverlay::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<const QHelpEvent*>(event);
  const StopNote* note = NoteAt(help->pos());
  if (note == nullptr) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), QString::fromStdString(note->Text()), view_.viewport(),
                       UnderlinedRect(*note));
  }
  return true;
}

}  // namespace Editor
