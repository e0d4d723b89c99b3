// LineGutter: numbers painted from the view's first visible line and line height.
#include "line_gutter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "forms/qt/rich_text_view.h"

namespace Editor {
namespace {

// Draws the line numbers from the view's current geometry and keeps only what it last saw of the
// view. The view's signals lead to follow, which compares first line, line count and caret line
// with those kept and asks for a full repaint, two single numbers or nothing. Painting,
// single-line updates and hit testing share one vertical sum: viewportOffset, the grid origin and
// the view's LineTop. A change to that sum must be made in all three.
constexpr int kPadding = 6;  ///< blank pixels on each side of the numbers

int digitsOf(int64_t n) {
  int digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

}  // namespace

// Keeps a reference to view, which must therefore stay alive while the gutter is in use. The
// closing follow sets the first width, since digits_ starts at 0 and any count has at least one
// digit.
LineGutter::LineGutter(Forms::RichTextView& view, QWidget* parent) : QWidget(parent), view_(view) {
  setFont(view.font());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  setCursor(Qt::PointingHandCursor);
  connect(&view, &Forms::RichTextView::scrolled, this, [this] { follow(); });
  connect(&view, &Forms::RichTextView::edited, this, [this] { follow(); });
  connect(&view, &Forms::RichTextView::caretMoved, this, [this] { follow(); });
  // Whatever moved the view's text (a new text, a host's edit) shows in its next paint.
  connect(&view, &Forms::RichTextView::painted, this, [this] { follow(); });
  // Zoomed, the numbers take the text's size.
  connect(&view, &Forms::RichTextView::zoomed, this, [this] {
    setFont(view_.font());
    updateGeometry();
    update();
  });
  follow();
}

void LineGutter::follow() {
  const int64_t count = view_.Box().Model().LineCount();
  const int digits = digitsOf(count);
  // The width depends on the digit count alone, so the layout is asked again only at steps such as
  // 999 to 1000 lines.
  if (digits != digits_) {
    digits_ = digits;
    updateGeometry();
  }
  const int64_t first = view_.FirstVisibleLine();
  const int64_t caret = view_.CaretLine();
  // Wrapped, an edit or a resize may move the lines below it by rows.
  if (first != shownFirst_ || count != shownCount_ || view_.WordWrap()) {
    update();
  } else if (caret != shownCaret_) {
    // The line left loses its bold number and the line entered gains one. This needs the old
    // shownCaret_, so the fields are stored only afterwards.
    updateLine(shownCaret_);
    updateLine(caret);
  }
  shownFirst_ = first;
  shownCount_ = count;
  shownCaret_ = caret;
}

void LineGutter::updateLine(int64_t line) {
  const int height = view_.LineHeight();
  if (line < view_.FirstVisibleLine()) return;
  const int y = view_.LineTop(static_cast<int32_t>(line));
  if (y > this->height()) return;
  update(QRect(0, viewportOffset() + view_.GridOrigin().y() + y, width(), height));
}

QSize LineGutter::sizeHint() const {
  // Measured on nines, with room for at least two digits, so a text growing from 9 to 10 lines
  // does not shift the view.
  const int width = fontMetrics().horizontalAdvance(QString(std::max(digits_, 2), QLatin1Char('9')));
  return QSize(width + 2 * kPadding, view_.sizeHint().height());
}

int LineGutter::viewportOffset() const {
  const QWidget* viewport = view_.viewport();
  // Neither widget need be the other's parent, so both are mapped to their common window and
  // subtracted; the view must be in the same window as the gutter.
  return viewport->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
}

int64_t LineGutter::LineAt(QPoint point) const {
  const int y = point.y() - viewportOffset() - view_.GridOrigin().y();
  if (y < 0) return -1;
  const int32_t count = view_.Box().Model().LineCount();
  for (int32_t line = view_.FirstVisibleLine(); line < count; ++line) {
    const int top = view_.LineTop(line);
    if (top > y) return -1;
    // A wrapped line owns all its rows: with a top of 40, three rows and a line height of 20, y
    // from 40 to 99 gives this line.
    if (y < top + view_.RowsOf(line) * view_.LineHeight()) return line;
  }
  return -1;
}

void LineGutter::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  const auto& model = view_.Box().Model();
  const int height = view_.LineHeight();
  const int top = viewportOffset() + view_.GridOrigin().y();
  const auto caretLine = view_.CaretLine();
  const QFont normal = font();
  QFont bold = normal;
  bold.setBold(true);
  const auto lines = model.LineCount();
  for (auto line = view_.FirstVisibleLine(); line < lines; ++line) {
    const int y = top + view_.LineTop(line);  // a wrapped line's number stands by its first row
    // Tops grow with the line number, so nothing further down can touch the area to repaint.
    if (y > event->rect().bottom()) break;
    if (y + height < event->rect().top()) continue;
    const bool current = line == caretLine;
    painter.setFont(current ? bold : normal);
    painter.setPen(palette().color(current ? QPalette::WindowText : QPalette::PlaceholderText));
    painter.drawText(QRect(0, y, width() - kPadding, height), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(static_cast<qlonglong>(line) + 1));
  }
}

void LineGutter::mousePressEvent(QMouseEvent* event) {
  const int64_t line = LineAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || line < 0) return;
  const auto& model = view_.Box().Model();
  const auto l = static_cast<decltype(model.LineCount())>(line);
  const auto start = model.LineStart(l);
  // Ending at the next line's start takes the line break into the selection; the last line has no
  // next one and ends at the text's length. With line starts 0 and 6 and length 10, the clicks
  // select 0 to 6 and 6 to 10.
  const auto end = l + 1 < model.LineCount() ? model.LineStart(l + 1) : model.Length();
  view_.SetSelection(start, end);
  view_.setFocus();
}

}  // namespace Editor
