// RichTextView: painting through the box's paint message, input as edits of the box.
#include "forms/qt/rich_text_view.h"

#include "forms/qt/quiet_scroll_bar.h"

#include <QApplication>
#include <QClipboard>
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

#include "forms/char_classes.h"
#include "forms/message.h"
#include "forms/text_navigation.h"

namespace Forms {
namespace {

constexpr int kMargin = 4;           ///< blank pixels left of the first column
constexpr int kRetryMs = 16;         ///< delay before a held-back paint is asked for again
const QColor kBackground = Qt::white;  // the model's colours are chosen for a light ground
const QColor kSelection(0xAD, 0xD6, 0xFF);
const QColor kCaret = Qt::black;
const QColor kBidiMark(0xC0, 0x40, 0x00);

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

/// Marks the view's own edit for its lifetime, however the edit ends.
class RichTextView::OwnEdit {
 public:
  explicit OwnEdit(RichTextView& view) : view_(view) {
    view_.ownEdit_ = true;
    view_.editBreaks_ = 0;
  }
  ~OwnEdit() { view_.ownEdit_ = false; }
  OwnEdit(const OwnEdit&) = delete;
  OwnEdit& operator=(const OwnEdit&) = delete;

 private:
  RichTextView& view_;
};

RichTextView::RichTextView(RichTextBox& box, QWidget* parent)
    : QAbstractScrollArea(parent), box_(box), model_(box.Model()) {
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(11);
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

  anchor_ = box_.SelectionStart();
  caret_ = box_.SelectionStart() + box_.SelectionLength();
  box_.SetPaintHook([this](const RichTextBox&) { onPaintMessage(); });
  changes_ = box_.Changed.Attach([this](const TextChange& change) { onChange(change); });
  box_.SetInvalidateHook([this] { onInvalidate(); });
  updateScrollBars();
}

RichTextView::~RichTextView() {
  box_.SetPaintHook(nullptr);
  box_.SetInvalidateHook(nullptr);
}

QSize RichTextView::sizeHint() const {
  return QSize(kMargin * 2 + static_cast<int>(std::ceil(cellWidth_ * 80)), lineHeight_ * 25);
}

// --- the box's hooks ---

void RichTextView::onPaintMessage() {
  if (painter_ == nullptr) {
    // A paint message from outside a Qt paint (the box paints immediately, or
    // a host called Update()): draw it with the next paint event.
    requestPaint();
    return;
  }
  render(*painter_, paintClip_);
  paintedNow_ = true;
}

void RichTextView::onChange(const TextChange& change) {
  if (!change.ChangesText()) return;  // colours move no cell
  layout_.Changed(change);
  editBreaks_ += change.removedBreaks + change.insertedBreaks;
  if (ownEdit_) return;
  preferredColumn_ = -1;
  if (change.kind == TextChange::Kind::WholeText) {
    anchor_ = caret_ = 0;  // a new text starts with an empty selection at 0
    return;
  }
  // A host's edit of the selection this view shows (the box's selection is
  // still the one before the edit) leaves the caret after the new text, as
  // the box's own; other edits carry the caret and anchor along with the text.
  const int32_t first = std::min(anchor_, caret_);
  const int32_t length = std::max(anchor_, caret_) - first;
  if (box_.SelectionStart() == first && box_.SelectionLength() == length && change.start == first &&
      change.removed == length) {
    anchor_ = caret_ = change.start + change.inserted;
    return;
  }
  const int32_t delta = change.inserted - change.removed;
  const int32_t removedEnd = change.start + change.removed;
  const auto follow = [&](int32_t pos) {
    if (pos <= change.start) return pos;
    return pos >= removedEnd ? pos + delta : change.start;
  };
  anchor_ = follow(anchor_);
  caret_ = follow(caret_);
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
  touchedFirst_ = repaint.textFirst;
  touchedLast_ = repaint.textLast;
  const int64_t widest = widestColumns_;
  if (repaint.wholeText) {
    widestColumns_ = layout_.WidestLine();
  } else {
    measureLines(repaint.textFirst, repaint.textLast);
  }
  if (repaint.linesMoved || widestColumns_ != widest) updateScrollBars();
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

bool RichTextView::canMovePixels() const { return !paintPending_ && heldBack_.isEmpty() && !retry_.isActive(); }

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
  box_.SendMessage(paint);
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
  painter.fillRect(clip, kBackground);
  painter.setFont(font());
  const int32_t first = FirstVisibleLine();
  const int fromRow = std::max(0, clip.top() / lineHeight_);
  const int toRow = clip.bottom() / lineHeight_;
  for (int row = fromRow; row <= toRow; ++row) {
    const int32_t line = first + row;
    if (line >= model_.LineCount()) break;
    renderLine(painter, line, row * lineHeight_);
  }
}

// Reads the line from the first visible column on, in chunks, and stops at
// the first character right of the viewport: the cost follows the viewport's
// width, not the line's length.
void RichTextView::renderLine(QPainter& painter, int32_t line, int y) {
  const int32_t start = model_.LineStart(line);
  const int32_t end = model_.LineEnd(line);
  const int64_t left = leftColumn_;
  const int64_t right = left + visibleColumns() + 1;  // the last column that may show

  const bool caretHere = model_.LineFromPosition(caret_) == line;
  const int64_t preeditColumns = caretHere ? ColumnsOf(toView(preedit_)) : 0;
  const int64_t caretColumn = caretHere ? layout_.ColumnOf(caret_) : 0;
  /// The grid column of a character of this line at layout column `column`
  /// and offset pos: an open composition stands before the caret's character.
  const auto shown = [&](int32_t pos, int64_t column) {
    return caretHere && pos >= caret_ ? column + preeditColumns : column;
  };

  const int32_t selFirst = std::min(anchor_, caret_);
  const int32_t selLast = std::max(anchor_, caret_);
  if (selFirst < selLast && selFirst <= end && selLast >= start) {
    const int32_t a = std::max(selFirst, start);
    const int32_t b = std::min(selLast, end);
    const qreal x0 = clampPixel(columnX(shown(a, layout_.ColumnOf(a))));
    qreal x1 = clampPixel(columnX(shown(b, layout_.ColumnOf(b))));
    if (selLast > end) x1 += cellWidth_;  // the line break is selected too
    painter.fillRect(QRectF(x0, y, x1 - x0, lineHeight_), kSelection);
  }

  // The first character that reaches into the viewport.
  int32_t pos = layout_.PositionAtColumn(line, left);
  if (caretHere && caret_ < pos) pos = std::max(caret_, layout_.PositionAtColumn(line, left - preeditColumns));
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
      if (inRun(c) && !marked(i)) {
        while (next < count && inRun(chunk[next]) && lineColors_[next] == lineColors_[i] &&
               pos + static_cast<int32_t>(next) != caret_ && col + static_cast<int64_t>(next - i) <= right &&
               !marked(next)) {
          ++next;
        }
        after = column + static_cast<int64_t>(next - i);
        painter.setPen(QColor::fromRgba(model_.PaletteColor(lineColors_[i]).ToArgb()));
        drawAscii(painter, QPointF(columnX(col), baseline), chunk.substr(i, next - i));
      } else {
        const Decoded d = DecodeAt(chunk, i);
        next = i + static_cast<std::size_t>(d.units);
        after = ColumnAfter(column, d.code);
        // Marks of no width that follow are drawn with their base, so they combine.
        if (!isBlank(d.code) && !IsBidiControl(d.code)) {
          while (next < count && pos + static_cast<int32_t>(next) != caret_ && takesNoCell(chunk, next)) {
            next += static_cast<std::size_t>(DecodeAt(chunk, next).units);
          }
        }
        const qreal x = columnX(col);
        if (IsBidiControl(d.code)) {
          // Shown, never obeyed: a framed mark in the cell instead of a reordering.
          const QRectF cell(x + 0.5, y + 0.5, cellWidth_ - 1, lineHeight_ - 1);
          painter.setPen(kBidiMark);
          painter.drawRect(cell);
          painter.drawText(cell, Qt::AlignCenter, QString(bidiMark(d.code)));
        } else if (!isBlank(d.code)) {
          painter.setPen(QColor::fromRgba(model_.PaletteColor(lineColors_[i]).ToArgb()));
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

  if (caretHere && !preedit_.isEmpty()) {
    const qreal x = clampPixel(columnX(caretColumn));
    painter.setPen(kCaret);
    painter.drawText(QPointF(x, baseline), preedit_);
    painter.drawLine(QPointF(x, baseline + 2), QPointF(x + preeditColumns * cellWidth_, baseline + 2));
  }
  if (caretHere && caretShown_ && hasFocus()) {
    const int64_t at = preedit_.isEmpty() ? caretColumn
                                          : caretColumn + ColumnsOf(toView(preedit_.left(preeditCursor_)));
    painter.fillRect(QRectF(std::floor(clampPixel(columnX(at))), y, 2, lineHeight_), kCaret);
  }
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
  set(verticalScrollBar(), std::max(0, model_.LineCount() - rows), rows, 1);
  // Horizontally the bar counts columns, scaled down to fit an int.
  const int64_t columns = visibleColumns();
  const int64_t range = std::max<int64_t>(0, widestColumns_ + 1 - columns);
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
  const int64_t range = std::max<int64_t>(0, widestColumns_ + 1 - visibleColumns());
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
  const int y = (first - top) * lineHeight_;
  requestPaint(QRect(0, y, viewport()->width(), (last - first + 1) * lineHeight_));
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

int32_t RichTextView::CaretLine() const { return model_.LineFromPosition(caret_); }

int64_t RichTextView::CaretColumn() const { return layout_.ColumnOf(caret_); }

QRect RichTextView::CharacterRect(int32_t pos) const {
  pos = std::clamp(pos, 0, model_.Length());
  const int32_t line = model_.LineFromPosition(pos);
  const int64_t column = layout_.ColumnOf(pos);
  int64_t after = column + 1;
  if (pos < model_.LineEnd(line)) after = layout_.ColumnOf(NextCharacter(model_, pos));
  const qreal x0 = clampPixel(columnX(column));
  const qreal x1 = clampPixel(columnX(after));
  const qreal top = clampPixel(static_cast<qreal>(line - FirstVisibleLine()) * lineHeight_);
  return QRectF(x0, top, x1 - x0, lineHeight_).toAlignedRect();
}

// The nearest boundary: a click on the right half of a character's cells goes after it.
int32_t RichTextView::PositionAt(QPoint point) const {
  const int row = static_cast<int>(std::floor(static_cast<qreal>(point.y()) / lineHeight_));
  const int32_t line = std::clamp(FirstVisibleLine() + row, 0, model_.LineCount() - 1);
  const qreal cells = std::max<qreal>(0, (point.x() - kMargin) / cellWidth_) + static_cast<qreal>(leftColumn_);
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
  const auto place = [this](int32_t pos) {
    pos = std::clamp(pos, 0, model_.Length());
    return pos > 0 && pos < model_.Length() && IsLowSurrogate(model_.CharAt(pos)) &&
                   IsHighSurrogate(model_.CharAt(pos - 1))
               ? pos - 1
               : pos;
  };
  anchor = place(anchor);
  caret = place(caret);
  const int32_t oldFirst = std::min(anchor_, caret_);
  const int32_t oldLast = std::max(anchor_, caret_);
  const bool moved = caret != caret_;
  anchor_ = anchor;
  caret_ = caret;
  writeSelection();
  updatePositions(std::min(oldFirst, std::min(anchor, caret)), std::max(oldLast, std::max(anchor, caret)));
  ensureCaretVisible();
  restartBlink();
  if (moved) emit caretMoved(CaretLine(), clampInt(CaretColumn()));
}

void RichTextView::writeSelection() {
  const int32_t first = std::min(anchor_, caret_);
  const int32_t length = std::max(anchor_, caret_) - first;
  if (box_.SelectionStart() != first || box_.SelectionLength() != length) box_.Select(first, length);
}

void RichTextView::moveCaret(int32_t pos, bool extend) {
  box_.CloseUndoStep();
  SetSelection(extend ? anchor_ : pos, pos);
}

int32_t RichTextView::lineMove(int32_t lines) {
  if (preferredColumn_ < 0) preferredColumn_ = layout_.ColumnOf(caret_);
  const int64_t line = static_cast<int64_t>(CaretLine()) + lines;
  if (line < 0) return 0;
  if (line >= model_.LineCount()) return model_.Length();
  return layout_.PositionAtColumn(static_cast<int32_t>(line), preferredColumn_);
}

std::u16string RichTextView::tabSpaces() const {
  const int64_t column = layout_.ColumnOf(std::min(anchor_, caret_));
  return std::u16string(static_cast<std::size_t>(tabSpaces_ - column % tabSpaces_), u' ');
}

void RichTextView::ensureCaretVisible() {
  const int32_t line = CaretLine();
  const int rows = visibleRows();
  const int64_t column = layout_.ColumnOf(caret_) + ColumnsOf(toView(preedit_));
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

// --- editing ---

void RichTextView::replaceSelection(std::u16string_view text, EditKind kind) {
  {
    const OwnEdit edit(*this);
    writeSelection();
    box_.SelectedText(text);
  }
  afterEdit(kind);
}

void RichTextView::deleteCharacter(bool forward) {
  if (anchor_ == caret_) {
    const int32_t other = forward ? NextCharacter(model_, caret_) : PreviousCharacter(model_, caret_);
    if (other == caret_) return;
    anchor_ = other;
  }
  box_.CloseUndoStep();
  replaceSelection(u"", EditKind::Deletion);
}

void RichTextView::undo(bool redoing) {
  if (redoing ? !box_.CanRedo() : !box_.CanUndo()) return;
  {
    const OwnEdit edit(*this);
    if (redoing) {
      box_.Redo();
    } else {
      box_.Undo();
    }
  }
  afterEdit(redoing ? EditKind::Redo : EditKind::Undo);
}

void RichTextView::copy() const {
  const int32_t first = std::min(anchor_, caret_);
  const int32_t length = std::max(anchor_, caret_) - first;
  if (length == 0) return;
  QGuiApplication::clipboard()->setText(toQString(model_.Substr(first, length)));
}

void RichTextView::paste() {
  const std::u16string text = normalized(QGuiApplication::clipboard()->text());
  if (text.empty()) return;
  box_.CloseUndoStep();
  replaceSelection(text, EditKind::Paste);
  box_.CloseUndoStep();
}

void RichTextView::cut() {
  if (anchor_ == caret_) return;
  copy();
  box_.CloseUndoStep();
  replaceSelection(u"", EditKind::Cut);
}

void RichTextView::afterEdit(EditKind kind) {
  const int32_t oldFirst = std::min(anchor_, caret_);
  anchor_ = caret_ = box_.SelectionStart() + box_.SelectionLength();
  preferredColumn_ = -1;
  flushChanges();  // first: it moves pixels only while no repaint is pending
  updatePositions(oldFirst, caret_);
  ensureCaretVisible();
  restartBlink();
  emit caretMoved(CaretLine(), clampInt(CaretColumn()));
  const int32_t line = CaretLine();
  const bool touched = touchedFirst_ <= touchedLast_;
  emit edited(kind, editBreaks_ > 0, touched ? touchedFirst_ : line, touched ? touchedLast_ : line);
}

// --- input ---

bool RichTextView::handlesKey(const QKeyEvent& event) const {
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  const bool alt = mods.testFlag(Qt::AltModifier);
  const int key = event.key();
  if (ctrl && !alt) {
    switch (key) {
      case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_A: case Qt::Key_C: case Qt::Key_X: case Qt::Key_V:
      case Qt::Key_Insert: case Qt::Key_Home: case Qt::Key_End:
        return true;
      default:
        return false;
    }
  }
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Tab:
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

// An edit that fails (the text would grow past what the model holds, or no
// memory) has changed nothing; it must not end the program from inside Qt's
// event handling.
void RichTextView::keyPressEvent(QKeyEvent* event) {
  if (!handlesKey(*event)) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  try {
    const int key = event->key();
    if (ctrl) {
      switch (key) {
        case Qt::Key_Z: undo(shift); break;
        case Qt::Key_Y: undo(true); break;
        case Qt::Key_A: box_.CloseUndoStep(); SetSelection(0, model_.Length()); break;
        case Qt::Key_C: case Qt::Key_Insert: copy(); break;
        case Qt::Key_X: cut(); break;
        case Qt::Key_V: paste(); break;
        case Qt::Key_Home: moveCaret(0, shift); break;
        case Qt::Key_End: moveCaret(model_.Length(), shift); break;
        default: break;
      }
      event->accept();
      return;
    }
    const int32_t first = std::min(anchor_, caret_);
    const int32_t last = std::max(anchor_, caret_);
    switch (key) {
      case Qt::Key_Left:
        moveCaret(!shift && first != last ? first : PreviousCharacter(model_, caret_), shift);
        break;
      case Qt::Key_Right:
        moveCaret(!shift && first != last ? last : NextCharacter(model_, caret_), shift);
        break;
      case Qt::Key_Up: moveCaret(lineMove(-1), shift); break;
      case Qt::Key_Down: moveCaret(lineMove(1), shift); break;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        const int rows = key == Qt::Key_PageUp ? -visibleRows() : visibleRows();
        const int32_t target = lineMove(rows);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
        moveCaret(target, shift);
        break;
      }
      case Qt::Key_Home: moveCaret(model_.LineStart(CaretLine()), shift); break;
      case Qt::Key_End: moveCaret(model_.LineEnd(CaretLine()), shift); break;
      case Qt::Key_Return:
      case Qt::Key_Enter: replaceSelection(u"\n", EditKind::Typing); break;
      case Qt::Key_Tab: replaceSelection(tabSpaces(), EditKind::Typing); break;
      case Qt::Key_Backspace: deleteCharacter(false); break;
      case Qt::Key_Delete:
        if (shift) {
          cut();
        } else {
          deleteCharacter(true);
        }
        break;
      default: replaceSelection(normalized(event->text()), EditKind::Typing); break;
    }
    // Up and down keep the column they started from; every other key forgets it.
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown) {
      preferredColumn_ = -1;
    }
  } catch (const std::exception& e) {
    qWarning("RichTextView: edit failed: %s", e.what());
    QApplication::beep();
  }
  event->accept();
}

void RichTextView::inputMethodEvent(QInputMethodEvent* event) {
  try {
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
      if (event->replacementLength() > 0) {
        // The range counts code units from the caret; it is widened to whole
        // characters, so a commit never leaves half of a surrogate pair.
        const int64_t from64 = static_cast<int64_t>(caret_) + event->replacementStart();
        const int64_t to64 = from64 + event->replacementLength();
        const auto clampPos = [this](int64_t pos) {
          return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, model_.Length()));
        };
        const auto splitsPair = [this](int32_t pos) {
          return pos > 0 && pos < model_.Length() && IsLowSurrogate(model_.CharAt(pos)) &&
                 IsHighSurrogate(model_.CharAt(pos - 1));
        };
        int32_t from = clampPos(from64);
        int32_t to = clampPos(to64);
        if (splitsPair(from)) --from;
        if (splitsPair(to)) ++to;
        anchor_ = from;
        caret_ = to;
      }
      box_.CloseUndoStep();
      replaceSelection(normalized(event->commitString()), EditKind::InputMethod);
    }
  } catch (const std::exception& e) {
    qWarning("RichTextView: edit failed: %s", e.what());
    QApplication::beep();
  }
  // The composition is shown by the view alone: the box sees the text only
  // when it is committed, so nothing is recoloured while it is open.
  preedit_ = event->preeditString();
  preeditCursor_ = static_cast<int>(preedit_.size());
  for (const QInputMethodEvent::Attribute& a : event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = std::clamp(a.start, 0, static_cast<int>(preedit_.size()));
  }
  updatePositions(caret_, caret_);
  ensureCaretVisible();
  event->accept();
}

// The surrounding text is the caret's line, cut to a window around the caret
// so that a query on a very long line copies little.
QVariant RichTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
  constexpr int32_t kAround = 1024;
  const int32_t line = CaretLine();
  int32_t from = std::max(model_.LineStart(line), caret_ - kAround);
  int32_t to = std::min(model_.LineEnd(line), caret_ + kAround);
  if (from > 0 && IsLowSurrogate(model_.CharAt(from))) ++from;
  if (to < model_.Length() && to > from && IsLowSurrogate(model_.CharAt(to))) --to;
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: {
      QRect r = CharacterRect(caret_);
      r.setWidth(2);
      return r;
    }
    case Qt::ImCursorPosition: return caret_ - from;
    case Qt::ImAnchorPosition: return std::clamp(anchor_, from, to) - from;
    case Qt::ImSurroundingText: return toQString(model_.Substr(from, to - from));
    case Qt::ImCurrentSelection: {
      const int32_t first = std::min(anchor_, caret_);
      const int32_t last = std::min(std::max(anchor_, caret_), first + 4 * kAround);
      return toQString(model_.Substr(first, last - first));
    }
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void RichTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  dragging_ = true;
  moveCaret(PositionAt(event->position().toPoint()), event->modifiers().testFlag(Qt::ShiftModifier));
  preferredColumn_ = -1;
  event->accept();
}

void RichTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  SetSelection(anchor_, PositionAt(event->position().toPoint()));
  event->accept();
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  event->accept();
}

void RichTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [first, last] = WordAt(model_, PositionAt(event->position().toPoint()));
  box_.CloseUndoStep();
  SetSelection(first, last);
  dragging_ = false;
  event->accept();
}

void RichTextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  restartBlink();
  updatePositions(caret_, caret_);
}

void RichTextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  updatePositions(caret_, caret_);
}

bool RichTextView::focusNextPrevChild(bool) { return false; }  // Tab is a character here

void RichTextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretShown_ = !caretShown_;
    updatePositions(caret_, caret_);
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
