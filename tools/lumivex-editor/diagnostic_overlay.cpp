// DiagnosticOverlay: lazy per-line diagnoses, a zigzag path under each stopped stretch, tooltips.
#include "diagnostic_overlay.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <type_traits>

#include "forms/qt/rich_text_view.h"

namespace Editor {
namespace {

constexpr int kWave = 2;  ///< height of the wave, and half its period, in pixels
constexpr QColor kWaveColor(0xD0, 0x10, 0x10);

}  // namespace

DiagnosticOverlay::DiagnosticOverlay(Forms::RichTextView& view) : QWidget(view.viewport()), view_(view) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(view.viewport()->rect());
  view.viewport()->installEventFilter(this);
  connect(&view, &Forms::RichTextView::edited, this, [this] { Invalidate(); });
  show();
}

DiagnosticOverlay::Entry& DiagnosticOverlay::entryOf(int64_t line) {
  if (const auto known = diagnoses_.find(line); known != diagnoses_.end()) return known->second;
  const auto& model = view_.Box().Model();
  const auto l = static_cast<decltype(model.LineCount())>(line);
  const auto start = model.LineStart(l);
  const std::u16string text = model.Substr(start, model.LineEnd(l) - start);
  return diagnoses_[line] = Entry{DiagnoseLine(text)};
}

std::optional<LineDiagnostic> DiagnosticOverlay::DiagnosisOf(int64_t line) {
  const auto& model = view_.Box().Model();
  if (line < 0 || line >= model.LineCount()) return std::nullopt;
  return entryOf(line).diagnosis;
}

// The view repaints the lines an edit changed or moved, and this layer with
// them: a repaint of its own would redraw the whole viewport for each key.
void DiagnosticOverlay::Invalidate() { diagnoses_.clear(); }

QRect DiagnosticOverlay::UnderlinedRect(int64_t line) {
  const auto& model = view_.Box().Model();
  if (line < 0 || line >= model.LineCount()) return {};
  Entry& entry = entryOf(line);
  if (!entry.diagnosis) return {};
  // Where the stretch lies along the line is measured once per text and cell
  // width: finding the column of a character walks the line up to it.
  if (entry.cellWidth != view_.CellWidth()) {
    const auto l = static_cast<decltype(model.LineCount())>(line);
    const auto start = model.LineStart(l);
    using Position = std::remove_const_t<decltype(start)>;
    const int origin = view_.GridOrigin().x();
    entry.fromX = view_.CharacterRect(start + static_cast<Position>(entry.diagnosis->index)).left() - origin;
    entry.endX = std::max(entry.fromX + 1, static_cast<qreal>(view_.CharacterRect(model.LineEnd(l)).left() - origin));
    entry.cellWidth = view_.CellWidth();
  }
  const int top = view_.GridOrigin().y() + static_cast<int>(line - view_.FirstVisibleLine()) * view_.LineHeight();
  const auto left = static_cast<int>(view_.GridOrigin().x() + entry.fromX);
  const auto right = static_cast<int>(view_.GridOrigin().x() + entry.endX) - 1;
  return QRect(QPoint(left, top), QPoint(right, top + view_.LineHeight() - 1));
}

int64_t DiagnosticOverlay::lineAt(QPoint point) const {
  return view_.Box().Model().LineFromPosition(view_.PositionAt(point));
}

QString DiagnosticOverlay::ReasonAt(QPoint point) {
  const int64_t line = lineAt(point);
  const QRect underlined = UnderlinedRect(line);
  if (underlined.isEmpty() || !underlined.contains(point)) return {};
  return QString::fromStdString(DescribeDiagnostic(*DiagnosisOf(line)));
}

void DiagnosticOverlay::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRect(event->rect());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kWaveColor, 1.2));
  const auto lines = view_.Box().Model().LineCount();
  const int height = view_.LineHeight();
  const auto first = view_.FirstVisibleLine();
  // Only the lines in the area to paint are diagnosed and drawn.
  const auto top = first + std::max(0, event->rect().top()) / height;
  for (auto line = top; line < lines; ++line) {
    if (static_cast<int>(line - first) * height > event->rect().bottom()) break;
    const QRect stretch = UnderlinedRect(line);
    if (stretch.isEmpty()) continue;
    // Only the part inside the widget: a line may be far wider than the view.
    // Whole periods from the stretch's start, so the wave stays put while it scrolls.
    int left = stretch.left();
    if (const int skip = event->rect().left() - 2 * kWave - left; skip > 0) left += skip / (2 * kWave) * (2 * kWave);
    const int right = std::min(stretch.right() + 1, event->rect().right() + 2 * kWave);
    if (left >= right) continue;
    const qreal base = stretch.bottom() - 0.5;
    QPainterPath wave;
    wave.moveTo(left, base);
    bool up = true;
    for (int x = left + kWave; x <= right; x += kWave, up = !up) wave.lineTo(x, up ? base - kWave : base);
    painter.drawPath(wave);
  }
}

bool DiagnosticOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_.viewport()) {
    if (event->type() == QEvent::Resize) {
      setGeometry(view_.viewport()->rect());
    } else if (event->type() == QEvent::ToolTip) {
      const auto* help = static_cast<const QHelpEvent*>(event);
      const QString reason = ReasonAt(help->pos());
      if (reason.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), reason, view_.viewport(), UnderlinedRect(lineAt(help->pos())));
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace Editor
