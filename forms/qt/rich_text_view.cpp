// RichTextView: painting through the box's paint message, input as edits of the box.
#include "forms/qt/rich_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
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
#include <exception>
#include <span>
#include <string>

#include "forms/message.h"
#include "forms/text_navigation.h"

namespace Forms {
namespace {

constexpr int kMargin = 4;           ///< blank pixels left of the first column
constexpr int kRetryMs = 16;         ///< delay before a held-back paint is asked for again
const QColor kBackground = Qt::white;  // the model's colours are chosen for a light ground
const QColor kSelection(0xAD, 0xD6, 0xFF);
const QColor kCaret = Qt::black;

QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string_view toView(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

/// Text from outside (clipboard, input method) as the model holds it: every
/// "\r\n" one "\n", and an unpaired surrogate, which no file could hold, U+FFFD.
std::u16string normalized(const QString& text) {
  const std::u16string_view in = toView(text);
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char16_t c = in[i];
    if (c == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') continue;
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
bool isBlank(char16_t c) { return c < 0x20 || c == 0x7F; }

/// Column just after a character c that begins at column.
int32_t advance(int32_t column, char16_t c) {
  if (c == u'\t') return (column / kTabColumns + 1) * kTabColumns;
  return IsLowSurrogate(c) ? column : column + 1;
}

int32_t columnsOf(const QString& text) {
  int32_t column = 0;
  for (QChar c : text) column = advance(column, c.unicode());
  return column;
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
  updateMetrics();

  anchor_ = box_.SelectionStart();
  caret_ = box_.SelectionStart() + box_.SelectionLength();
  box_.SetPaintHook([this](const RichTextBox&) { onPaintMessage(); });
  box_.SetChangeHook([this](const TextChange& change) { onChange(change); });
  box_.SetInvalidateHook([this] { onInvalidate(); });
  updateScrollBars();
}

RichTextView::~RichTextView() {
  box_.SetPaintHook(nullptr);
  box_.SetChangeHook(nullptr);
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
    viewport()->update();
    return;
  }
  render(*painter_, paintClip_);
  paintedNow_ = true;
}

void RichTextView::onChange(const TextChange& change) {
  changeSeen_ = true;
  if (change.kind == TextChange::Kind::Text) {
    const int32_t delta = change.inserted - change.removed;
    const int32_t removedEnd = change.start + change.removed;
    // Positions behind the change move with the text; those inside it go to its start.
    const auto follow = [&](int32_t pos) {
      if (pos <= change.start) return pos;
      return pos >= removedEnd ? pos + delta : change.start;
    };
    if (dirtyTo_ >= 0) {
      dirtyFrom_ = follow(dirtyFrom_);
      dirtyTo_ = follow(dirtyTo_);
    }
    if (change.MovesLines()) {
      toBottom_ = true;
      linesMoved_ = true;
      editBreaks_ += change.removedBreaks + change.insertedBreaks;
    }
    if (change.start == 0 && change.inserted == model_.Length()) widestColumns_ = 0;  // a new text
    if (!ownEdit_) {
      const bool wholeText = change.start == 0 && change.inserted == model_.Length();
      anchor_ = wholeText ? 0 : follow(anchor_);
      caret_ = wholeText ? 0 : follow(caret_);
      preferredColumn_ = -1;
    }
  }
  dirtyFrom_ = std::min(dirtyFrom_, change.start);
  dirtyTo_ = std::max(dirtyTo_, change.start + change.inserted);
}

void RichTextView::onInvalidate() {
  if (!changeSeen_) fullRepaint_ = true;  // invalidated without a change report: repaint all
  changeSeen_ = false;
  if (flushPosted_) return;
  flushPosted_ = true;
  QMetaObject::invokeMethod(this, [this] { flushChanges(); }, Qt::QueuedConnection);
}

void RichTextView::flushChanges() {
  flushPosted_ = false;
  if (linesMoved_) updateScrollBars();
  if (fullRepaint_) {
    viewport()->update();
  } else if (dirtyTo_ >= 0) {
    const int32_t first = model_.LineFromPosition(dirtyFrom_);
    const int32_t last = toBottom_ ? model_.LineCount() : model_.LineFromPosition(dirtyTo_);
    updateLines(first, last);
  }
  fullRepaint_ = toBottom_ = linesMoved_ = false;
  dirtyFrom_ = INT32_MAX;
  dirtyTo_ = -1;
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
  const int32_t widest = widestColumns_;
  const int fromRow = std::max(0, clip.top() / lineHeight_);
  const int toRow = clip.bottom() / lineHeight_;
  for (int row = fromRow; row <= toRow; ++row) {
    const int32_t line = first + row;
    if (line >= model_.LineCount()) break;
    renderLine(painter, line, row * lineHeight_);
  }
  if (widestColumns_ > widest) {
    QMetaObject::invokeMethod(this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
  }
}

void RichTextView::renderLine(QPainter& painter, int32_t line, int y) {
  const int32_t start = model_.LineStart(line);
  const int32_t end = model_.LineEnd(line);
  const int32_t length = end - start;
  const qreal scrollX = horizontalScrollBar()->value();
  const auto firstColumn = static_cast<int32_t>(std::floor((scrollX - kMargin) / cellWidth_));
  const auto lastColumn = firstColumn + static_cast<int32_t>(std::ceil(viewport()->width() / cellWidth_)) + 1;
  // A code unit at index i stands at column i / 2 or later, so nothing from
  // 2 * lastColumn + 2 on can be visible.
  const int32_t count = std::min(length, 2 * std::max(lastColumn, 0) + 4);
  lineChars_.resize(static_cast<std::size_t>(count));
  lineColors_.resize(static_cast<std::size_t>(count));
  model_.GetChars(start, lineChars_);
  model_.GetColorIndices(start, lineColors_);

  const bool caretHere = model_.LineFromPosition(caret_) == line;
  const int32_t caretIndex = caretHere ? caret_ - start : -1;
  const int32_t preeditColumns = caretHere ? columnsOf(preedit_) : 0;

  // Column of every index, the preedit standing before the caret's character.
  std::vector<int32_t>& columns = lineColumns_;
  columns.resize(static_cast<std::size_t>(count) + 1);
  int32_t column = 0;
  int32_t preeditColumn = 0;
  for (int32_t i = 0; i <= count; ++i) {
    if (i == caretIndex) {
      preeditColumn = column;
      column += preeditColumns;
    }
    columns[static_cast<std::size_t>(i)] = column;
    if (i < count) column = advance(column, lineChars_[static_cast<std::size_t>(i)]);
  }
  const auto columnAt = [&](int32_t i) { return columns[static_cast<std::size_t>(std::clamp(i, 0, count))]; };

  const int32_t selFirst = std::min(anchor_, caret_);
  const int32_t selLast = std::max(anchor_, caret_);
  if (selFirst < selLast && selFirst <= end && selLast >= start) {
    const qreal x0 = columnX(columnAt(std::max(selFirst, start) - start));
    qreal x1 = columnX(columnAt(std::min(selLast, end) - start));
    if (selLast > end) x1 += cellWidth_;  // the line break is selected too
    painter.fillRect(QRectF(x0, y, x1 - x0, lineHeight_), kSelection);
  }

  const qreal baseline = y + ascent_;
  for (int32_t i = 0; i < count;) {
    const std::size_t at = static_cast<std::size_t>(i);
    const char16_t c = lineChars_[at];
    const int32_t col = columns[at];
    if (col > lastColumn) break;
    int32_t next = i + 1;
    if (inRun(c)) {
      const auto joins = [&](std::size_t n) {
        return inRun(lineChars_[n]) && lineColors_[n] == lineColors_[at] && columns[n] <= lastColumn;
      };
      while (next < count && next != caretIndex && joins(static_cast<std::size_t>(next))) ++next;
    } else if (IsHighSurrogate(c) && next < count && IsLowSurrogate(lineChars_[static_cast<std::size_t>(next)])) {
      ++next;
    }
    if (!isBlank(c) && columns[static_cast<std::size_t>(next)] > firstColumn) {
      painter.setPen(QColor::fromRgba(model_.PaletteColor(lineColors_[at]).ToArgb()));
      painter.drawText(QPointF(columnX(col), baseline),
                       QString(reinterpret_cast<const QChar*>(lineChars_.data() + at), next - i));
    }
    i = next;
  }

  if (caretHere && !preedit_.isEmpty()) {
    const qreal x = columnX(preeditColumn);
    painter.setPen(kCaret);
    painter.drawText(QPointF(x, baseline), preedit_);
    painter.drawLine(QPointF(x, baseline + 2), QPointF(x + preeditColumns * cellWidth_, baseline + 2));
  }
  if (caretHere && caretShown_ && hasFocus()) {
    const int32_t caretColumn =
        preedit_.isEmpty() ? columnAt(caretIndex) : preeditColumn + columnsOf(preedit_.left(preeditCursor_));
    painter.fillRect(QRectF(std::floor(columnX(caretColumn)), y, 2, lineHeight_), kCaret);
  }

  widestColumns_ = std::max(widestColumns_, count == length ? columns.back() : length);
}

void RichTextView::updateMetrics() {
  const QFontMetricsF metrics(font());
  cellWidth_ = metrics.horizontalAdvance(QLatin1Char('x'));
  if (cellWidth_ <= 0) cellWidth_ = 8;
  lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = metrics.ascent();
}

void RichTextView::updateScrollBars() {
  const int rows = visibleRows();
  verticalScrollBar()->setRange(0, std::max(0, model_.LineCount() - rows));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setSingleStep(1);
  const int contentWidth = static_cast<int>(std::ceil((widestColumns_ + 1) * cellWidth_)) + 2 * kMargin;
  horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(cellWidth_)));
}

void RichTextView::updateLines(int32_t first, int32_t last) {
  const int32_t top = FirstVisibleLine();
  first = std::max(first, top);
  last = std::min(last, top + visibleRows());
  if (first > last) return;
  const int y = (first - top) * lineHeight_;
  viewport()->update(QRect(0, y, viewport()->width(), (last - first + 1) * lineHeight_));
}

void RichTextView::updatePositions(int32_t from, int32_t to) {
  updateLines(model_.LineFromPosition(std::min(from, to)), model_.LineFromPosition(std::max(from, to)));
}

int RichTextView::visibleRows() const { return std::max(1, viewport()->height() / lineHeight_); }

qreal RichTextView::columnX(int32_t column) const {
  return kMargin + column * cellWidth_ - horizontalScrollBar()->value();
}

void RichTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void RichTextView::scrollContentsBy(int, int) { viewport()->update(); }

void RichTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateMetrics();
    updateScrollBars();
    viewport()->update();
  }
}

// --- geometry ---

int32_t RichTextView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

QPoint RichTextView::GridOrigin() const { return QPoint(kMargin - horizontalScrollBar()->value(), 0); }

int32_t RichTextView::CaretLine() const { return model_.LineFromPosition(caret_); }

int32_t RichTextView::CaretColumn() const {
  int32_t column = 0;
  for (int32_t i = model_.LineStart(CaretLine()); i < caret_; i = NextCharacter(model_, i)) ++column;
  return column;
}

QRect RichTextView::CharacterRect(int32_t pos) const {
  pos = std::clamp(pos, 0, model_.Length());
  const int32_t line = model_.LineFromPosition(pos);
  const int32_t column = ColumnOf(model_, pos);
  int32_t after = column + 1;
  if (pos < model_.LineEnd(line)) after = ColumnOf(model_, NextCharacter(model_, pos));
  const qreal x = columnX(column);
  return QRectF(x, (line - FirstVisibleLine()) * lineHeight_, (after - column) * cellWidth_, lineHeight_)
      .toAlignedRect();
}

int32_t RichTextView::PositionAt(QPoint point) const {
  const int row = static_cast<int>(std::floor(static_cast<qreal>(point.y()) / lineHeight_));
  const int32_t line = std::clamp(FirstVisibleLine() + row, 0, model_.LineCount() - 1);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  const auto column = static_cast<int32_t>(std::lround(std::max<qreal>(0, x) / cellWidth_));
  return PositionAtColumn(model_, line, column);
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
  if (moved) emit caretMoved(CaretLine(), CaretColumn());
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
  if (preferredColumn_ < 0) preferredColumn_ = ColumnOf(model_, caret_);
  const int32_t line = CaretLine() + lines;
  if (line < 0) return 0;
  if (line >= model_.LineCount()) return model_.Length();
  return PositionAtColumn(model_, line, preferredColumn_);
}

void RichTextView::ensureCaretVisible() {
  const int32_t line = CaretLine();
  const int rows = visibleRows();
  const int32_t column = ColumnOf(model_, caret_) + columnsOf(preedit_);
  if (column + 1 > widestColumns_) {
    widestColumns_ = column + 1;
    updateScrollBars();
  }
  QScrollBar* vertical = verticalScrollBar();
  if (line < vertical->value()) {
    vertical->setValue(line);
  } else if (line >= vertical->value() + rows) {
    vertical->setValue(line - rows + 1);
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const qreal left = column * cellWidth_;
  const qreal right = left + cellWidth_ + 2 * kMargin;
  if (left < horizontal->value()) {
    horizontal->setValue(static_cast<int>(std::floor(left)));
  } else if (right > horizontal->value() + viewport()->width()) {
    horizontal->setValue(static_cast<int>(std::ceil(right - viewport()->width())));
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
  updatePositions(oldFirst, caret_);
  flushChanges();
  ensureCaretVisible();
  restartBlink();
  emit caretMoved(CaretLine(), CaretColumn());
  emit edited(kind, editBreaks_ > 0);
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
      case Qt::Key_Tab: replaceSelection(u"\t", EditKind::Typing); break;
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
        const int32_t from = std::clamp(caret_ + static_cast<int32_t>(event->replacementStart()), 0, model_.Length());
        const int32_t to = std::clamp(from + static_cast<int32_t>(event->replacementLength()), 0, model_.Length());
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

QVariant RichTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const int32_t lineStart = model_.LineStart(CaretLine());
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: {
      QRect r = CharacterRect(caret_);
      r.setWidth(2);
      return r;
    }
    case Qt::ImCursorPosition: return caret_ - lineStart;
    case Qt::ImAnchorPosition: return std::clamp(anchor_, lineStart, model_.LineEnd(CaretLine())) - lineStart;
    case Qt::ImSurroundingText: return toQString(model_.Substr(lineStart, model_.LineEnd(CaretLine()) - lineStart));
    case Qt::ImCurrentSelection: {
      const int32_t first = std::min(anchor_, caret_);
      return toQString(model_.Substr(first, std::max(anchor_, caret_) - first));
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
    viewport()->update(region);
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

}  // namespace Forms
