// RichTextView: painting through the box's paint message, input as edits of the box.
#include "forms/qt/rich_text_view.h"

#include "forms/qt/quiet_scroll_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWheelEvent>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <exception>
#include <span>
#include <string>
#include <tuple>

#include "forms/char_classes.h"
#include "forms/message.h"
#include "forms/text_navigation.h"

namespace Forms {
namespace {

constexpr int kMargin = 4;           ///< blank pixels left of the first column
constexpr int kRetryMs = 16;         ///< delay before a held-back paint is asked for again
/// Views inside their paint event: a paint message then belongs to one of
/// them, and the others of the same box leave it alone. All views live on
/// the GUI thread.
int viewsPainting = 0;

/// How far a bracket's match is looked for, in characters: a few hundred
/// lines, so that a caret beside an unmatched brace costs a keystroke little.
constexpr int32_t kBracketReach = 1 << 14;

constexpr int kMinFontPoints = 6;
constexpr int kMaxFontPoints = 48;

QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view toView(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

/// Text from outside (clipboard, input method) as the model holds it: every
/// "\r\n" and every lone "\r" one "\n" (so no CR can come to stand before an
/// LF of the text), and an unpaired surrogate, which no file could hold, U+FFFD.
std::u16string normalized(const QString& text) {
  const std::u16string_view in = toView(text);
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char16_t c = in[i];
    if (c == u'\r') {
      if (i + 1 == in.size() || in[i + 1] != u'\n') out += u'\n';
      continue;
    }
    if (IsHighSurrogate(c) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
      out += c;
      out += in[++i];
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out += u'\uFFFD';
    } else {
      out += c;
    }
  }
  return out;
}

/// Characters drawn in runs: those of the printable ASCII range, which a
/// monospace font draws one cell wide each.
bool inRun(char16_t c) { return c >= 0x20 && c < 0x7F; }
/// Characters that show no glyph: the controls and tabs.
bool isBlank(char32_t c) { return c == u'\t' || IsControl(c); }

/// Code units read past the last visible column before a line's drawing reads
/// on: enough for a run of combining marks on the last visible character.
constexpr int64_t kReadAhead = 64;
/// Half the int range: pixel coordinates are clamped to it, so that arithmetic
/// on them in Qt cannot overflow.
constexpr qreal kPixelLimit = 1 << 30;

qreal clampPixel(qreal x) { return std::clamp(x, -kPixelLimit, kPixelLimit); }

/// The mark drawn for a bidirectional control: ">" for those that start
/// left-to-right text, "<" for right-to-left, "|" for those that end one.
QChar bidiMark(char32_t c) {
  switch (c) {
    case 0x202A: case 0x202D: case 0x2066: return QLatin1Char('>');
    case 0x202B: case 0x202E: case 0x2067: return QLatin1Char('<');
    default: return QLatin1Char('|');
  }
}

/// True when the character at text[i] is a mark of no width, drawn over the
/// character before it (a bidirectional control is never one: it has its mark).
bool takesNoCell(std::u16string_view text, std::size_t i) {
  if (text[i] < 0x300) return false;  // no character below U+0300 lacks a cell
  const char32_t c = DecodeAt(text, i).code;
  return !IsBidiControl(c) && ColumnAfter(0, c) == 0;
}

int clampInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

RichTextView::RichTextView(RichTextBox& box, QWidget* parent)
    : QAbstractScrollArea(parent), box_(box), model_(box.Model()) {
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(baseFontSize_);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  // The view paints every pixel itself, and a held-back paint must leave the
  // old pixels in place rather than a cleared background.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // A line more or less seldom moves a handle by a pixel.
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical));
  setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal));
  // The scroll area lays its bars out again after every change of a range,
  // which repaints them; only a range that becomes empty or stops being empty
  // can show or hide a bar, so the view asks for that layout itself then.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    QObject::disconnect(bar, SIGNAL(rangeChanged(int,int)), this, SLOT(_q_showOrHideScrollBars()));
  }
  updateMetrics();

  shownAnchor_ = core_.Anchor();
  shownCaret_ = core_.Caret();
  selection_ = core_.SelectionChanged.Attach([this] { onSelectionChanged(); });
  paints_ = box_.Paint.Attach([this](const RichTextBox&) { onPaintMessage(); });
  changes_ = box_.Changed.Attach([this](const TextChange& change) { onChange(change); });
  invalidations_ = box_.Invalidated.Attach([this] { onInvalidate(); });
  updateScrollBars();
}

RichTextView::~RichTextView() = default;

QSize RichTextView::sizeHint() const {
  return QSize(kMargin * 2 + static_cast<int>(std::ceil(cellWidth_ * 80)), lineHeight_ * 25);
}

// --- the box's hooks ---

void RichTextView::onPaintMessage() {
  if (painter_ == nullptr) {
    // Another view of the box paints: that paint is its own.
    if (viewsPainting > 0) return;
    // A paint message from outside a Qt paint (the box paints immediately, or
    // a host called Update()): draw it with the next paint event.
    requestPaint();
    return;
  }
  render(*painter_, paintClip_);
  paintedNow_ = true;
}

// The core, which listens first, has moved the layout along; the lines the
// new text covers may have grown wider than any before.
void RichTextView::onChange(const TextChange& change) {
  if (change.kind != TextChange::Kind::Text) return;  // colours move no cell; a new text is measured whole
  measureLines(model_.LineFromPosition(change.start), model_.LineFromPosition(change.start + change.inserted));
}

void RichTextView::onInvalidate() {
  tracker_.Invalidated();
  if (flushPosted_) return;
  flushPosted_ = true;
  QMetaObject::invokeMethod(this, [this] { flushChanges(); }, Qt::QueuedConnection);
}

void RichTextView::flushChanges() {
  flushPosted_ = false;
  const RepaintTracker::Repaint repaint = tracker_.Take();
  if (repaint.wholeText) widestColumns_ = layout_.WidestLine();
  if (repaint.linesMoved || widestColumns_ != shownWidest_) updateScrollBars();
  shownWidest_ = widestColumns_;
  if (repaint.all) {
    requestPaint();
  } else if (repaint.movedFrom >= 0 && canMovePixels()) {
    // The lines that moved whole keep their pixels, moved; only the lines that
    // changed and the rows the move uncovers are painted.
    moveRows(repaint.movedFrom, repaint.movedBy);
    updateLines(repaint.first, std::max(repaint.changedLast, repaint.movedFrom - 1));
  } else if (!repaint.Empty()) {
    updateLines(repaint.first, repaint.last);
  }
}

// Wrapped, a line's rows change with its width: the lines below are painted anew.
bool RichTextView::canMovePixels() const {
  return !wrap_ && !paintPending_ && heldBack_.isEmpty() && !retry_.isActive();
}

void RichTextView::moveRows(int32_t from, int32_t by) {
  const int64_t top = FirstVisibleLine();
  const int64_t rows = visibleRows() + 1;
  // The rows that hold moved lines both before and after the move.
  const int64_t firstRow = std::clamp<int64_t>(from - top - std::max(by, 0), 0, rows);
  if (firstRow >= rows || by == 0) return;
  const int y = static_cast<int>(firstRow) * lineHeight_;
  const QRect area(0, y, viewport()->width(), viewport()->height() - y);
  if (area.isEmpty()) return;
  const int64_t shift = std::clamp<int64_t>(static_cast<int64_t>(by) * lineHeight_, -viewport()->height(),
                                            viewport()->height());
  viewport()->scroll(0, static_cast<int>(shift), area);
}

void RichTextView::requestPaint(const QRect& area) {
  paintPending_ = true;
  if (area.isNull()) {
    viewport()->update();
  } else {
    viewport()->update(area);
  }
}

void RichTextView::measureLines(int32_t first, int32_t last) {
  for (int32_t line = std::max(first, 0); line <= last && line < model_.LineCount(); ++line) {
    widestColumns_ = std::max(widestColumns_, layout_.LineColumns(line));
  }
}

// --- painting ---

void RichTextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter_ = &painter;
  paintClip_ = event->rect();
  paintedNow_ = false;
  Message paint;
  paint.Msg = WM_PAINT;
  ++viewsPainting;
  try {
    box_.SendMessage(paint);
  } catch (...) {
    --viewsPainting;
    painter_ = nullptr;
    throw;
  }
  --viewsPainting;
  painter_ = nullptr;
  if (paintedNow_) {
    paintPending_ = false;
    emit painted();
    return;
  }
  // Held back: the area stays as it was, and is asked for again shortly, as a
  // window system re-sends the paint of an area left invalid.
  heldBack_ += event->region();
  if (!retry_.isActive()) retry_.start(kRetryMs, this);
}

void RichTextView::render(QPainter& painter, const QRect& clip) {
  painter.fillRect(clip, colors_.background);
  painter.setFont(font());
  const int32_t first = FirstVisibleLine();
  if (wrap_) {
    // Each line takes its rows, from the first visible line down.
    const int64_t width = visibleColumns();
    int y = 0;
    for (int32_t line = first; line < model_.LineCount() && y <= clip.bottom(); ++line) {
      const int rows = RowsOf(line);
      for (int row = 0; row < rows && y <= clip.bottom(); ++row, y += lineHeight_) {
        if (y + lineHeight_ > clip.top()) renderLine(painter, line, y, row * width, row + 1 == rows);
      }
    }
    return;
  }
  const int fromRow = std::max(0, clip.top() / lineHeight_);
  const int toRow = clip.bottom() / lineHeight_;
  for (int row = fromRow; row <= toRow; ++row) {
    const int32_t line = first + row;
    if (line >= model_.LineCount()) break;
    renderLine(painter, line, row * lineHeight_, leftColumn_, true);
  }
}

// Reads the line from the first visible column on, in chunks, and stops at
// the first character right of the viewport: the cost follows the viewport's
// width, not the line's length. Wrapped, a row shows the columns from `left`
// for the viewport's width, and only the last row of a line the line's end.
void RichTextView::renderLine(QPainter& painter, int32_t line, int y, int64_t left, bool lastRow) {
  const int32_t start = model_.LineStart(line);
  const int32_t end = model_.LineEnd(line);
  const int64_t width = visibleColumns();
  const int64_t right = wrap_ ? left + width - 1 : left + width + 1;  // the last column that may show
  /// The x of a column's left edge in this row.
  const auto columnX = [&](int64_t column) { return kMargin + static_cast<qreal>(column - left) * cellWidth_; };
  /// A column of this line that this row shows (wrapped: within its columns,
  /// or past them on the last row).
  const auto inRow = [&](int64_t column) {
    return !wrap_ || (column >= left && (column < left + width || lastRow));
  };

  const int32_t caret = core_.Caret();
  const bool caretHere = model_.LineFromPosition(caret) == line;
  const int64_t preeditColumns = caretHere ? ColumnsOf(toView(preedit_)) : 0;
  const int64_t caretColumn = caretHere ? layout_.ColumnOf(caret) : 0;
  /// The grid column of a character of this line at layout column `column`
  /// and offset pos: an open composition stands before the caret's character.
  const auto shown = [&](int32_t pos, int64_t column) {
    return caretHere && pos >= caret ? column + preeditColumns : column;
  };

  if (caretHere && highlightLine_) painter.fillRect(QRect(0, y, viewport()->width(), lineHeight_), colors_.currentLine);
  const int32_t selFirst = core_.SelectionFirst();
  const int32_t selLast = core_.SelectionLast();
  if (selFirst < selLast && selFirst <= end && selLast >= start) {
    const int32_t a = std::max(selFirst, start);
    const int32_t b = std::min(selLast, end);
    int64_t from = shown(a, layout_.ColumnOf(a));
    int64_t to = shown(b, layout_.ColumnOf(b));
    if (wrap_) {
      from = std::clamp(from, left, left + width);
      to = std::clamp(to, left, lastRow ? std::max(to, left) : left + width);
    }
    const qreal x0 = clampPixel(columnX(from));
    qreal x1 = clampPixel(columnX(to));
    if (selLast > end && lastRow) x1 += cellWidth_;  // the line break is selected too
    painter.fillRect(QRectF(x0, y, x1 - x0, lineHeight_), colors_.selection);
  }
  if (matchBrackets_) {
    for (const int32_t at : {shownBracket_, shownMatch_}) {
      if (at < start || at >= end || shownMatch_ < 0) continue;
      const int64_t column = shown(at, layout_.ColumnOf(at));
      if (!inRow(column)) continue;
      const qreal x = clampPixel(columnX(column));
      painter.fillRect(QRectF(x, y, cellWidth_, lineHeight_), colors_.bracket);
    }
  }

  // The first character that reaches into the viewport.
  int32_t pos = layout_.PositionAtColumn(line, left);
  if (caretHere && caret < pos) pos = std::max(caret, layout_.PositionAtColumn(line, left - preeditColumns));
  int64_t column = layout_.ColumnOf(pos);

  const qreal baseline = y + ascent_;
  while (pos < end && shown(pos, column) <= right) {
    const int64_t want = std::min<int64_t>(end - pos, 2 * (right - shown(pos, column) + 1) + kReadAhead);
    const auto count = static_cast<std::size_t>(want);
    lineChars_.resize(count);
    lineColors_.resize(count);
    model_.GetChars(pos, lineChars_);
    model_.GetColorIndices(pos, lineColors_);
    const std::u16string_view chunk(lineChars_.data(), count);
    const bool lastChunk = pos + static_cast<int32_t>(count) == end;
    std::size_t i = 0;
    while (i < count) {
      const int32_t at = pos + static_cast<int32_t>(i);
      const int64_t col = shown(at, column);
      if (col > right) break;
      const char16_t c = chunk[i];
      if (IsHighSurrogate(c) && i + 1 == count && !lastChunk) break;  // its pair is in the next chunk
      std::size_t next = i + 1;
      int64_t after = column + 1;
      // A run of printable ASCII of one colour, up to the caret (where a
      // composition may stand), leaving out a last character that a mark
      // of no width follows: that one is drawn with its mark.
      const auto marked = [&](std::size_t j) { return j + 1 < count && takesNoCell(chunk, j + 1); };
      const auto runs = [this](char16_t ch) { return inRun(ch) && !(showWhitespace_ && ch == u' '); };
      if (runs(c) && !marked(i)) {
        while (next < count && runs(chunk[next]) && lineColors_[next] == lineColors_[i] &&
               pos + static_cast<int32_t>(next) != caret && col + static_cast<int64_t>(next - i) <= right &&
               !marked(next)) {
          ++next;
        }
        after = column + static_cast<int64_t>(next - i);
        painter.setPen(inkOf(lineColors_[i]));
        drawAscii(painter, QPointF(columnX(col), baseline), chunk.substr(i, next - i));
      } else {
        const Decoded d = DecodeAt(chunk, i);
        next = i + static_cast<std::size_t>(d.units);
        after = ColumnAfter(column, d.code);
        // Marks of no width that follow are drawn with their base, so they combine.
        if (!isBlank(d.code) && !IsBidiControl(d.code)) {
          while (next < count && pos + static_cast<int32_t>(next) != caret && takesNoCell(chunk, next)) {
            next += static_cast<std::size_t>(DecodeAt(chunk, next).units);
          }
        }
        const qreal x = columnX(col);
        if (IsBidiControl(d.code)) {
          // Shown, never obeyed: a framed mark in the cell instead of a reordering.
          const QRectF cell(x + 0.5, y + 0.5, cellWidth_ - 1, lineHeight_ - 1);
          painter.setPen(colors_.bidiMark);
          painter.drawRect(cell);
          painter.drawText(cell, Qt::AlignCenter, QString(bidiMark(d.code)));
        } else if (showWhitespace_ && (d.code == u' ' || d.code == u'\t')) {
          // A tab is a mark of its own: the line scanner stops at one.
          painter.setPen(colors_.whitespace);
          const qreal mid = y + lineHeight_ / 2.0;
          if (d.code == u' ') {
            painter.drawPoint(QPointF(x + cellWidth_ / 2, mid));
          } else {
            const qreal x1 = columnX(shown(at, after)) - 2;
            painter.drawLine(QPointF(x + 1, mid), QPointF(x1, mid));
            painter.drawLine(QPointF(x1 - 3, mid - 3), QPointF(x1, mid));
            painter.drawLine(QPointF(x1 - 3, mid + 3), QPointF(x1, mid));
          }
        } else if (!isBlank(d.code)) {
          painter.setPen(inkOf(lineColors_[i]));
          QString glyphs(reinterpret_cast<const QChar*>(chunk.data() + i), static_cast<qsizetype>(next - i));
          if (IsSurrogate(c) && d.units == 1) glyphs[0] = QChar(0xFFFD);  // a lone half
          // Each cluster is laid out by itself, so no letter of a
          // right-to-left script moves out of its cell.
          painter.drawText(QPointF(x, baseline), glyphs);
        }
      }
      column = after;
      i = next;
    }
    if (i == 0) break;
    pos += static_cast<int32_t>(i);
    if (i < count) break;  // stopped right of the viewport
  }

  if (caretHere && !preedit_.isEmpty() && inRow(caretColumn)) {
    const qreal x = clampPixel(columnX(caretColumn));
    painter.setPen(colors_.preedit);
    painter.drawText(QPointF(x, baseline), preedit_);
    painter.drawLine(QPointF(x, baseline + 2), QPointF(x + preeditColumns * cellWidth_, baseline + 2));
  }
  if (caretHere && caretShown_ && hasFocus() && inRow(caretColumn)) {
    const int64_t at = preedit_.isEmpty() ? caretColumn
                                          : caretColumn + ColumnsOf(toView(preedit_.left(preeditCursor_)));
    painter.fillRect(QRectF(std::floor(clampPixel(columnX(at))), y, core_.Overwrite() ? cellWidth_ : 2, lineHeight_),
                     core_.Overwrite() ? QColor(colors_.caret.red(), colors_.caret.green(), colors_.caret.blue(), 96)
                                       : colors_.caret);
  }
}

QColor RichTextView::inkOf(TextModel::ColorIndex index) const {
  const Color color = model_.PaletteColor(index);
  return color == Color::Black ? colors_.plainText : QColor::fromRgba(color.ToArgb());
}

// Printable ASCII goes straight to glyphs of the font's own face, one per
// cell: no shaping, and no drift of a run away from the grid.
void RichTextView::drawAscii(QPainter& painter, QPointF origin, std::u16string_view run) {
  if (!asciiGlyphsValid_) {
    painter.drawText(origin, toQString(run));
    return;
  }
  glyphIndexes_.resize(static_cast<qsizetype>(run.size()));
  glyphPositions_.resize(static_cast<qsizetype>(run.size()));
  for (std::size_t k = 0; k < run.size(); ++k) {
    glyphIndexes_[static_cast<qsizetype>(k)] = asciiGlyphs_[static_cast<std::size_t>(run[k] - 0x20)];
    glyphPositions_[static_cast<qsizetype>(k)] = QPointF(static_cast<qreal>(k) * cellWidth_, 0);
  }
  QGlyphRun glyphs;
  glyphs.setRawFont(rawFont_);
  glyphs.setGlyphIndexes(glyphIndexes_);
  glyphs.setPositions(glyphPositions_);
  painter.drawGlyphRun(origin, glyphs);
}

void RichTextView::updateMetrics() {
  rawFont_ = QRawFont::fromFont(font());
  asciiGlyphsValid_ = false;
  if (rawFont_.isValid()) {
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c) ascii += QChar(c);
    const QList<quint32> indexes = rawFont_.glyphIndexesForString(ascii);
    if (indexes.size() == static_cast<qsizetype>(asciiGlyphs_.size())) {
      std::copy(indexes.begin(), indexes.end(), asciiGlyphs_.begin());
      // Every letter must be in this face; else the font's fallbacks draw them.
      asciiGlyphsValid_ = std::all_of(asciiGlyphs_.begin() + 1, asciiGlyphs_.end(), [](quint32 g) { return g != 0; });
    }
  }
  const QFontMetricsF metrics(font());
  cellWidth_ = metrics.horizontalAdvance(QLatin1Char('x'));
  if (cellWidth_ <= 0) cellWidth_ = 8;
  lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = metrics.ascent();
}

// Each setter is called only with a new value: a scroll bar repaints itself
// at every call of a step setter, changed or not.
void RichTextView::updateScrollBars() {
  bool showOrHide = false;
  const auto set = [&showOrHide](QScrollBar* bar, int maximum, int page, int single) {
    if (bar->maximum() != maximum || bar->minimum() != 0) {
      showOrHide = showOrHide || (bar->maximum() > bar->minimum()) != (maximum > 0);
      bar->setRange(0, maximum);
    }
    if (bar->pageStep() != page) bar->setPageStep(page);
    if (bar->singleStep() != single) bar->setSingleStep(single);
  };
  const int rows = visibleRows();
  // Wrapped, a line may take several rows: every line can come to the top.
  set(verticalScrollBar(), std::max(0, model_.LineCount() - (wrap_ ? 1 : rows)), rows, 1);
  // Horizontally the bar counts columns, scaled down to fit an int.
  const int64_t columns = visibleColumns();
  const int64_t range = wrap_ ? 0 : std::max<int64_t>(0, widestColumns_ + 1 - columns);
  constexpr int64_t kBarMax = std::numeric_limits<int>::max() / 2;
  columnScale_ = range / kBarMax + 1;
  settingScrollBar_ = true;
  set(horizontalScrollBar(), static_cast<int>(range / columnScale_),
      static_cast<int>(std::max<int64_t>(1, columns / columnScale_)), 1);
  settingScrollBar_ = false;
  if (showOrHide) showOrHideScrollBars();
  setLeftColumn(leftColumn_);
}

// The scroll area's own slot; should it ever be missing, its connections to
// the bars come back, and the area lays the bars out at every range change again.
void RichTextView::showOrHideScrollBars() {
  if (QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars", Qt::QueuedConnection)) return;
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    QObject::connect(bar, SIGNAL(rangeChanged(int,int)), this, SLOT(_q_showOrHideScrollBars()), Qt::UniqueConnection);
  }
}

void RichTextView::setLeftColumn(int64_t column) {
  const int64_t range = wrap_ ? 0 : std::max<int64_t>(0, widestColumns_ + 1 - visibleColumns());
  column = std::clamp<int64_t>(column, 0, range);
  const bool moved = column != leftColumn_;
  leftColumn_ = column;
  settingScrollBar_ = true;
  horizontalScrollBar()->setValue(static_cast<int>(column / columnScale_));
  settingScrollBar_ = false;
  if (moved) {
    requestPaint();
    emit scrolled();
  }
}

int64_t RichTextView::visibleColumns() const {
  return std::max<int64_t>(1, static_cast<int64_t>((viewport()->width() - 2 * kMargin) / cellWidth_));
}

void RichTextView::updateLines(int32_t first, int32_t last) {
  const int32_t top = FirstVisibleLine();
  first = std::max(first, top);
  last = std::min(last, top + visibleRows());
  if (first > last) return;
  if (wrap_) {
    const int y = LineTop(first);
    requestPaint(QRect(0, y, viewport()->width(), LineTop(last + 1) - y));
    return;
  }
  const int y = (first - top) * lineHeight_;
  requestPaint(QRect(0, y, viewport()->width(), (last - first + 1) * lineHeight_));
}

int RichTextView::RowsOf(int32_t line) const {
  if (!wrap_) return 1;
  const int64_t width = visibleColumns();
  const int64_t columns = layout_.LineColumns(line);
  return static_cast<int>(std::clamp<int64_t>((columns + width - 1) / width, 1, std::numeric_limits<int>::max() / 2));
}

// Wrapped, the rows of the lines from the first visible one are summed, up to
// just past the viewport's bottom: below it every line is "off the bottom".
int RichTextView::LineTop(int32_t line) const {
  const int32_t first = FirstVisibleLine();
  if (!wrap_ || line <= first) {
    return static_cast<int>(clampPixel(static_cast<qreal>(line - first) * lineHeight_));
  }
  const int64_t limit = viewport()->height() + lineHeight_;
  int64_t y = 0;
  for (int32_t l = first; l < line && l < model_.LineCount() && y <= limit; ++l) {
    y += static_cast<int64_t>(RowsOf(l)) * lineHeight_;
  }
  if (line >= model_.LineCount() && y <= limit) y += static_cast<int64_t>(line - model_.LineCount()) * lineHeight_;
  return static_cast<int>(std::min<int64_t>(y, kPixelLimit));
}

void RichTextView::SetWordWrap(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  leftColumn_ = 0;
  updateScrollBars();
  requestPaint();
  ensureCaretVisible();
  emit scrolled();
}

void RichTextView::updatePositions(int32_t from, int32_t to) {
  updateLines(model_.LineFromPosition(std::min(from, to)), model_.LineFromPosition(std::max(from, to)));
}

int RichTextView::visibleRows() const { return std::max(1, viewport()->height() / lineHeight_); }

qreal RichTextView::columnX(int64_t column) const {
  return kMargin + static_cast<qreal>(column - leftColumn_) * cellWidth_;
}

void RichTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (wrap_) requestPaint();  // the rows follow the width
  updateScrollBars();
  emit scrolled();
}

void RichTextView::scrollContentsBy(int dx, int) {
  if (dx != 0 && !settingScrollBar_) {
    // Moved by the user: the bar's value, scaled back to a column.
    leftColumn_ = static_cast<int64_t>(horizontalScrollBar()->value()) * columnScale_;
  }
  requestPaint();
  emit scrolled();
}

void RichTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateMetrics();
    updateScrollBars();
    requestPaint();
  }
}

// --- geometry ---

int32_t RichTextView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

QPoint RichTextView::GridOrigin() const { return QPoint(static_cast<int>(clampPixel(columnX(0))), 0); }

QRect RichTextView::CharacterRect(int32_t pos) const {
  pos = std::clamp(pos, 0, model_.Length());
  const int32_t line = model_.LineFromPosition(pos);
  int64_t column = layout_.ColumnOf(pos);
  int64_t after = column + 1;
  if (pos < model_.LineEnd(line)) after = layout_.ColumnOf(NextCharacter(model_, pos));
  if (wrap_) {
    // The row that shows the column; the line's end stays on its last row.
    const int64_t width = visibleColumns();
    const int64_t row = std::min<int64_t>(column / width, RowsOf(line) - 1);
    const qreal x0 = kMargin + static_cast<qreal>(column - row * width) * cellWidth_;
    const qreal x1 = x0 + static_cast<qreal>(after - column) * cellWidth_;
    const qreal top = clampPixel(static_cast<qreal>(LineTop(line)) + static_cast<qreal>(row) * lineHeight_);
    return QRectF(x0, top, x1 - x0, lineHeight_).toAlignedRect();
  }
  const qreal x0 = clampPixel(columnX(column));
  const qreal x1 = clampPixel(columnX(after));
  const qreal top = clampPixel(static_cast<qreal>(line - FirstVisibleLine()) * lineHeight_);
  return QRectF(x0, top, x1 - x0, lineHeight_).toAlignedRect();
}

// The nearest boundary: a click on the right half of a character's cells goes after it.
int32_t RichTextView::PositionAt(QPoint point) const {
  int row = static_cast<int>(std::floor(static_cast<qreal>(point.y()) / lineHeight_));
  int32_t line = std::clamp(FirstVisibleLine() + row, 0, model_.LineCount() - 1);
  qreal rowStart = static_cast<qreal>(leftColumn_);
  qreal rowEnd = std::numeric_limits<qreal>::max();
  if (wrap_) {
    // The line and the row of it the point is on.
    const int64_t width = visibleColumns();
    line = FirstVisibleLine();
    row = std::max(row, 0);
    while (line + 1 < model_.LineCount() && row >= RowsOf(line)) row -= RowsOf(line++);
    row = std::min(row, RowsOf(line) - 1);
    rowStart = static_cast<qreal>(row * width);
    if (row + 1 < RowsOf(line)) rowEnd = rowStart + static_cast<qreal>(width) - 0.5;
  }
  const qreal cells =
      std::min(rowEnd, std::max<qreal>(0, (point.x() - kMargin) / cellWidth_) + rowStart);
  const auto cell = static_cast<int64_t>(std::floor(cells));
  const int32_t pos = layout_.PositionAtColumn(line, cell);
  if (pos >= model_.LineEnd(line)) return pos;
  const int64_t from = layout_.ColumnOf(pos);
  const int64_t to = layout_.ColumnOf(NextCharacter(model_, pos));
  if (cells - static_cast<qreal>(from) > static_cast<qreal>(to - from) / 2) return layout_.PositionAtColumn(line, to);
  return pos;
}

// --- selection and caret ---

void RichTextView::SetSelection(int32_t anchor, int32_t caret) {
  box_.CloseUndoStep();
  core_.SetSelection(anchor, caret);
}

void RichTextView::onSelectionChanged() {
  if (inCommand_) {
    selectionPending_ = true;  // shown once the command's edit is flushed
    return;
  }
  flushChanges();  // first: it moves pixels only while no repaint is pending
  showSelection();
}

void RichTextView::showSelection() {
  const int32_t oldFirst = std::min(shownAnchor_, shownCaret_);
  const int32_t oldLast = std::max(shownAnchor_, shownCaret_);
  const bool moved = core_.Caret() != shownCaret_;
  shownAnchor_ = core_.Anchor();
  shownCaret_ = core_.Caret();
  if (highlightLine_ && moved) {
    updatePositions(oldFirst, oldFirst);
    updatePositions(oldLast, oldLast);
  }
  updatePositions(std::min(oldFirst, core_.SelectionFirst()), std::max(oldLast, core_.SelectionLast()));
  if (matchBrackets_) {
    if (shownMatch_ >= 0) {
      updatePositions(shownBracket_, shownBracket_);
      updatePositions(shownMatch_, shownMatch_);
    }
    std::tie(shownBracket_, shownMatch_) = bracketPair();
    if (shownMatch_ >= 0) {
      updatePositions(shownBracket_, shownBracket_);
      updatePositions(shownMatch_, shownMatch_);
    }
  }
  ensureCaretVisible();
  restartBlink();
  if (moved) emit caretMoved(CaretLine(), clampInt(CaretColumn()));
}

std::pair<int32_t, int32_t> RichTextView::bracketPair() const {
  const int32_t caret = core_.Caret();
  for (const int32_t at : {caret, caret - 1}) {
    const int32_t match = MatchingBracket(model_, at, kBracketReach);
    if (match >= 0) return {at, match};
  }
  return {-1, -1};
}

void RichTextView::offerSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection() || !core_.HasSelection()) return;
  clipboard->setText(toQString(core_.SelectedText()), QClipboard::Selection);
}

void RichTextView::ensureCaretVisible() {
  const int32_t line = CaretLine();
  const int rows = visibleRows();
  if (wrap_) {
    // Down a line at a time until the caret's row is in the viewport.
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value()) vertical->setValue(line);
    while (vertical->value() < line && CharacterRect(core_.Caret()).bottom() >= viewport()->height()) {
      vertical->setValue(vertical->value() + 1);
    }
    return;
  }
  const int64_t column = layout_.ColumnOf(core_.Caret()) + ColumnsOf(toView(preedit_));
  if (column > widestColumns_) {  // the caret past every line's end, behind a composition
    widestColumns_ = column;
    updateScrollBars();
  }
  QScrollBar* vertical = verticalScrollBar();
  if (line < vertical->value()) {
    vertical->setValue(line);
  } else if (line >= vertical->value() + rows) {
    vertical->setValue(line - rows + 1);
  }
  const int64_t columns = visibleColumns();
  if (column < leftColumn_) {
    setLeftColumn(column);
  } else if (column + 1 > leftColumn_ + columns) {
    setLeftColumn(column + 1 - columns);
  }
}

void RichTextView::restartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0 && hasFocus()) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

// --- commands ---

template <typename Command>
void RichTextView::run(EditKind kind, Command command) {
  inCommand_ = true;
  try {
    command();
  } catch (const std::exception& e) {
    qWarning("RichTextView: edit failed: %s", e.what());
    QApplication::beep();
  }
  inCommand_ = false;
  afterCommand(kind);
}

void RichTextView::afterCommand(EditKind kind) {
  flushChanges();  // first: it moves pixels only while no repaint is pending
  if (selectionPending_) {
    selectionPending_ = false;
    showSelection();
  }
  const EditedLines& edit = core_.LastEdit();
  if (edit.any) emit edited(kind, edit.severalLines, edit.first, edit.last);
}

void RichTextView::Undo() { run(EditKind::Undo, [this] { core_.Undo(); }); }
void RichTextView::Redo() { run(EditKind::Redo, [this] { core_.Redo(); }); }

void RichTextView::Copy() const {
  if (!core_.HasSelection()) return;
  QGuiApplication::clipboard()->setText(toQString(core_.SelectedText()));
}

void RichTextView::Cut() {
  if (!core_.HasSelection()) return;
  Copy();
  run(EditKind::Cut, [this] { core_.DeleteCharacter(true); });
}

void RichTextView::Paste() {
  const std::u16string text = normalized(QGuiApplication::clipboard()->text());
  if (!text.empty()) run(EditKind::Paste, [this, &text] { core_.Insert(text); });
}

void RichTextView::DeleteSelection() {
  if (core_.HasSelection()) run(EditKind::Deletion, [this] { core_.DeleteCharacter(true); });
}

void RichTextView::SelectAll() {
  run(EditKind::Typing, [this] { core_.SelectAll(); });
  offerSelection();
}

void RichTextView::ToggleComment(std::u16string_view open, std::u16string_view close) {
  run(EditKind::Typing, [this, open, close] { core_.ToggleComment(open, close); });
}

void RichTextView::ConvertTabsToSpaces() {
  run(EditKind::Paste, [this] { core_.ConvertTabsToSpaces(); });
}

// --- what is drawn ---

void RichTextView::SetColors(const ViewColors& colors) {
  colors_ = colors;
  requestPaint();
}

void RichTextView::SetHighlightCurrentLine(bool on) {
  highlightLine_ = on;
  requestPaint();
}

void RichTextView::SetMatchBrackets(bool on) {
  matchBrackets_ = on;
  std::tie(shownBracket_, shownMatch_) = on ? bracketPair() : std::pair{-1, -1};
  requestPaint();
}

void RichTextView::SetShowWhitespace(bool on) {
  showWhitespace_ = on;
  requestPaint();
}

void RichTextView::Zoom(int steps) {
  const int points = std::clamp(static_cast<int>(std::lround(baseFontSize_)) + zoom_ + steps, kMinFontPoints,
                                kMaxFontPoints);
  zoom_ = points - static_cast<int>(std::lround(baseFontSize_));
  QFont sized = font();
  sized.setPointSizeF(points);
  setFont(sized);  // the font change lays the grid out anew
  ensureCaretVisible();
  emit zoomed(zoom_);
}

void RichTextView::ResetZoom() { Zoom(-zoom_); }

// --- input ---

bool RichTextView::handlesKey(const QKeyEvent& event) const {
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  const bool alt = mods.testFlag(Qt::AltModifier);
  const int key = event.key();
  if (ctrl && !alt) {
    switch (key) {
      case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_A: case Qt::Key_C: case Qt::Key_X: case Qt::Key_V:
      case Qt::Key_Insert: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Right:
      case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Plus: case Qt::Key_Equal: case Qt::Key_Minus:
      case Qt::Key_0:
        return true;
      default:
        return false;
    }
  }
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Insert:
      return !alt;
    default:
      break;
  }
  const QString text = event.text();
  return !alt && !mods.testFlag(Qt::MetaModifier) && !text.isEmpty() &&
         std::none_of(text.begin(), text.end(), [](QChar c) { return isBlank(c.unicode()); });
}

bool RichTextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && handlesKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();  // the keys this view handles are not the window's shortcuts
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void RichTextView::keyPressEvent(QKeyEvent* event) {
  if (!handlesKey(*event)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  mapKey(*event);
  event->accept();  // Shift+Tab too: it unindents, and the focus stays here
}

void RichTextView::mapKey(const QKeyEvent& event) {
  const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
  const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
  const int key = event.key();
  const auto move = [this](auto step) { run(EditKind::Typing, step); };
  if (ctrl) {
    switch (key) {
      case Qt::Key_Z: if (shift) { Redo(); } else { Undo(); } break;
      case Qt::Key_Y: Redo(); break;
      case Qt::Key_A: SelectAll(); break;
      case Qt::Key_C: case Qt::Key_Insert: Copy(); break;
      case Qt::Key_X: Cut(); break;
      case Qt::Key_V: Paste(); break;
      case Qt::Key_Home: move([&] { core_.MoveToStart(shift); }); break;
      case Qt::Key_End: move([&] { core_.MoveToEnd(shift); }); break;
      case Qt::Key_Left: move([&] { core_.MoveWord(false, shift); }); break;
      case Qt::Key_Right: move([&] { core_.MoveWord(true, shift); }); break;
      case Qt::Key_Backspace: run(EditKind::Deletion, [this] { core_.DeleteWord(false); }); break;
      case Qt::Key_Delete: run(EditKind::Deletion, [this] { core_.DeleteWord(true); }); break;
      case Qt::Key_Plus: case Qt::Key_Equal: Zoom(1); break;
      case Qt::Key_Minus: Zoom(-1); break;
      case Qt::Key_0: ResetZoom(); break;
      default: break;
    }
    return;
  }
  switch (key) {
    case Qt::Key_Left: move([&] { core_.MoveCharacter(false, shift); }); break;
    case Qt::Key_Right: move([&] { core_.MoveCharacter(true, shift); }); break;
    case Qt::Key_Up: move([&] { core_.MoveLines(-1, shift); }); break;
    case Qt::Key_Down: move([&] { core_.MoveLines(1, shift); }); break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int rows = key == Qt::Key_PageUp ? -visibleRows() : visibleRows();
      verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
      move([&] { core_.MoveLines(rows, shift); });
      break;
    }
    case Qt::Key_Home: move([&] { core_.MoveHome(shift); }); break;
    case Qt::Key_End: move([&] { core_.MoveEnd(shift); }); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: run(EditKind::Typing, [this] { core_.Newline(); }); break;
    case Qt::Key_Tab: run(EditKind::Indent, [this] { core_.Tab(); }); break;
    case Qt::Key_Backtab: run(EditKind::Indent, [this] { core_.Unindent(); }); break;
    case Qt::Key_Backspace: run(EditKind::Deletion, [this] { core_.DeleteCharacter(false); }); break;
    case Qt::Key_Delete:
      if (shift) {
        Cut();
      } else {
        run(EditKind::Deletion, [this] { core_.DeleteCharacter(true); });
      }
      break;
    case Qt::Key_Insert:
      if (shift) {
        Paste();
      } else {
        core_.SetOverwrite(!core_.Overwrite());
        updatePositions(core_.Caret(), core_.Caret());
        emit overwriteChanged(core_.Overwrite());
      }
      break;
    default: {
      const std::u16string text = normalized(event.text());
      run(EditKind::Typing, [this, &text] { core_.Type(text); });
      break;
    }
  }
}

void RichTextView::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    run(EditKind::InputMethod, [this, event] {
      if (event->replacementLength() > 0) {
        // The range counts code units from the caret; the core widens it to
        // whole characters, so a commit never leaves half of a surrogate pair.
        const int64_t from64 = static_cast<int64_t>(core_.Caret()) + event->replacementStart();
        const int64_t to64 = from64 + event->replacementLength();
        const auto clampPos = [this](int64_t pos) {
          return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, model_.Length()));
        };
        int32_t to = clampPos(to64);
        if (to > 0 && to < model_.Length() && IsLowSurrogate(model_.CharAt(to)) &&
            IsHighSurrogate(model_.CharAt(to - 1))) {
          ++to;
        }
        core_.SetSelection(clampPos(from64), to);
      }
      core_.Insert(normalized(event->commitString()));
    });
  }
  // The composition is shown by the view alone: the box sees the text only
  // when it is committed, so nothing is recoloured while it is open.
  preedit_ = event->preeditString();
  preeditCursor_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = std::clamp(a.start, 0, static_cast<int>(preedit_.size()));
  }
  updatePositions(core_.Caret(), core_.Caret());
  ensureCaretVisible();
  event->accept();
}

// The surrounding text is the caret's line, cut to a window around the caret
// so that a query on a very long line copies little.
QVariant RichTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
  constexpr int32_t kAround = 1024;
  const int32_t caret = core_.Caret();
  const int32_t line = CaretLine();
  int32_t from = std::max(model_.LineStart(line), caret - kAround);
  int32_t to = std::min(model_.LineEnd(line), caret + kAround);
  if (from > 0 && IsLowSurrogate(model_.CharAt(from))) ++from;
  if (to < model_.Length() && to > from && IsLowSurrogate(model_.CharAt(to))) --to;
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: {
      QRect r = CharacterRect(caret);
      r.setWidth(2);
      return r;
    }
    case Qt::ImCursorPosition: return caret - from;
    case Qt::ImAnchorPosition: return std::clamp(core_.Anchor(), from, to) - from;
    case Qt::ImSurroundingText: return toQString(model_.Substr(from, to - from));
    case Qt::ImCurrentSelection: {
      const int32_t first = core_.SelectionFirst();
      const int32_t last = std::min(core_.SelectionLast(), first + 4 * kAround);
      return toQString(model_.Substr(first, last - first));
    }
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// A press soon after a double-click, near it, is a triple-click: the line.
void RichTextView::mousePressEvent(QMouseEvent* event) {
  const int32_t pos = PositionAt(event->position().toPoint());
  if (event->button() == Qt::MiddleButton) {
    // X11's middle-click: the window system's selection goes in at the click.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    const std::u16string text = normalized(clipboard->text(QClipboard::Selection));
    setFocus(Qt::MouseFocusReason);
    if (!text.empty()) {
      run(EditKind::Paste, [this, pos, &text] {
        core_.MoveTo(pos, false);
        core_.Insert(text);
      });
    }
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  dragging_ = true;
  const bool triple = lastDoubleClick_ != 0 &&
                      event->timestamp() - lastDoubleClick_ <
                          static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                      (event->position().toPoint() - doubleClickAt_).manhattanLength() <
                          QGuiApplication::styleHints()->startDragDistance();
  lastDoubleClick_ = 0;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  run(EditKind::Typing, [this, pos, triple, shift] {
    if (triple) {
      core_.SelectLine(pos);
    } else {
      core_.MoveTo(pos, shift);
    }
  });
  event->accept();
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  const int32_t pos = PositionAt(event->position().toPoint());
  run(EditKind::Typing, [this, pos] { core_.DragTo(pos); });
  event->accept();
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
    offerSelection();
  }
  event->accept();
}

void RichTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int32_t pos = PositionAt(event->position().toPoint());
  run(EditKind::Typing, [this, pos] { core_.SelectWord(pos); });
  lastDoubleClick_ = event->timestamp();
  doubleClickAt_ = event->position().toPoint();
  dragging_ = true;  // a drag on goes word by word
  event->accept();
}

void RichTextView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) Zoom(steps);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

// The menu every text field has; a click outside the selection moves the caret first.
void RichTextView::contextMenuEvent(QContextMenuEvent* event) {
  const int32_t pos = PositionAt(event->pos());
  if (pos < core_.SelectionFirst() || pos > core_.SelectionLast()) {
    run(EditKind::Typing, [this, pos] { core_.MoveTo(pos, false); });
  }
  QMenu menu(this);
  const bool selected = core_.HasSelection();
  menu.addAction(tr("&Undo"), QKeySequence::Undo, this, &RichTextView::Undo)->setEnabled(box_.CanUndo());
  menu.addAction(tr("&Redo"), QKeySequence::Redo, this, &RichTextView::Redo)->setEnabled(box_.CanRedo());
  menu.addSeparator();
  menu.addAction(tr("Cu&t"), QKeySequence::Cut, this, &RichTextView::Cut)->setEnabled(selected);
  menu.addAction(tr("&Copy"), QKeySequence::Copy, this, &RichTextView::Copy)->setEnabled(selected);
  menu.addAction(tr("&Paste"), QKeySequence::Paste, this, &RichTextView::Paste)
      ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(tr("&Delete"), this, &RichTextView::DeleteSelection)->setEnabled(selected);
  menu.addSeparator();
  menu.addAction(tr("Select &all"), QKeySequence::SelectAll, this, &RichTextView::SelectAll);
  menu.exec(event->globalPos());
  event->accept();
}

void RichTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  restartBlink();
  updatePositions(core_.Caret(), core_.Caret());
}

void RichTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  updatePositions(core_.Caret(), core_.Caret());
}

bool RichTextView::focusNextPrevChild(bool) { return false; }  // Tab is a character here

void RichTextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretShown_ = !caretShown_;
    updatePositions(core_.Caret(), core_.Caret());
  } else if (event->timerId() == retry_.timerId()) {
    retry_.stop();
    const QRegion region = heldBack_;
    heldBack_ = QRegion();
    paintPending_ = true;
    viewport()->update(region);
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

}  // namespace Forms
