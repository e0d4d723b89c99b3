// RichTextView: a Qt widget that shows a rich-text box and edits it as a user's keys and mouse do.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/line_layout.h"
#include "forms/repaint_tracker.h"
#include "forms/rich_text_box.h"
#include "forms/text_change.h"
#include "forms/text_model.h"

class QPainter;

namespace Forms {

/// What a user's action did to the text, as RichTextView::edited reports it.
enum class EditKind { Typing, Deletion, Paste, Cut, Undo, Redo, InputMethod };

/// Shows the model of a RichTextBox in a monospace grid laid out by a
/// LineLayout: a wide character takes two cells, a combining mark none (it is
/// drawn over its base), a tab reaches the next stop, and a bidirectional
/// control is drawn as a visible mark instead of reordering what follows. Each
/// character is drawn in the colour the model holds, with the caret, the
/// selection and scroll bars. Only the visible columns of the visible lines
/// are read and drawn, so a repaint costs the same at the end of a line of 100
/// million characters as at its start. The model is the one source of truth:
/// nothing of the text is copied beyond the visible part being drawn.
///
/// Painting goes through the box as a window system's would: a Qt paint event
/// becomes a paint message sent through the box's WndProc. When the box
/// paints it, its paint hook draws through this view's painter; when the box
/// holds it back, nothing is drawn and the view sends another one a little
/// later, until the box paints. A RepaintTracker turns the box's change reports
/// into the lines to repaint.
///
/// Every change of the text goes through the box's SelectedText, Undo or Redo,
/// so the box's text-changed hook runs as for any edit. Caret and selection are
/// the view's own (anchor and moving end); they are written into the box
/// before each edit and read back after it, so a recolouring, which moves the
/// box's selection, moves neither them nor the scroll position.
///
/// The horizontal scroll position is a column (64-bit); the scroll bar shows
/// it scaled down when a line is wider than the bar's int range.
///
/// The view attaches its hooks to the box for its lifetime; one view per box.
class RichTextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit RichTextView(RichTextBox& box, QWidget* parent = nullptr);
  ~RichTextView() override;
  RichTextView(const RichTextView&) = delete;
  RichTextView& operator=(const RichTextView&) = delete;

  RichTextBox& Box() const { return box_; }

  /// The moving end of the selection, where the caret stands.
  int32_t Caret() const { return caret_; }
  /// The fixed end of the selection; equal to Caret() when nothing is selected.
  int32_t Anchor() const { return anchor_; }
  /// Selects from anchor to caret (clamped, never inside a surrogate pair) and
  /// scrolls the caret into view.
  void SetSelection(int32_t anchor, int32_t caret);
  /// The caret's line and column, both counted from 0; the column is the
  /// caret's cell in the line layout (a tab reaches its stop, a wide character
  /// counts two, a combining mark none).
  int32_t CaretLine() const;
  int64_t CaretColumn() const;
  /// The columns of this view's text, for hosts that show columns.
  const LineLayout& Layout() const { return layout_; }

  /// Tab inserts spaces up to the next multiple of this many columns (2 or 4).
  int TabSpaces() const { return tabSpaces_; }
  /// Sets the stop of Tab: 2 or 4; any other value is taken as 4.
  void SetTabSpaces(int spaces) { tabSpaces_ = spaces == 2 ? 2 : 4; }

  int32_t FirstVisibleLine() const;
  /// The cells of the character at pos, in viewport coordinates (two for a
  /// wide character, no width for a combining mark); at the end of a line, the
  /// cell just after its last character. Far outside the viewport the
  /// coordinates are clamped to half the int range.
  QRect CharacterRect(int32_t pos) const;
  /// The caret position nearest to a point of the viewport.
  int32_t PositionAt(QPoint point) const;
  /// The text an input method is composing: shown at the caret, not yet part
  /// of the text.
  const QString& Preedit() const { return preedit_; }

  qreal CellWidth() const { return cellWidth_; }
  int LineHeight() const { return lineHeight_; }
  /// The top left of the first visible line's first cell, in viewport
  /// coordinates (x clamped to half the int range when scrolled that far).
  QPoint GridOrigin() const;
  /// The first visible column.
  int64_t LeftColumn() const { return leftColumn_; }

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  /// After a user's action changed the text; severalLines when the change
  /// removed or inserted a line break; firstLine to lastLine are the lines of
  /// the current text whose characters the action changed.
  void edited(Forms::EditKind kind, bool severalLines, int firstLine, int lastLine);
  /// After the caret moved (line and column from 0; the column clamped to the int range).
  void caretMoved(int line, int column);
  /// After a paint that the box performed.
  void painted();
  /// After the visible area moved: a scroll in either direction or a resize.
  void scrolled();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  class OwnEdit;

  // --- the box's hooks ---
  void onPaintMessage();
  void onChange(const TextChange& change);
  void onInvalidate();
  /// Turns the changes reported since the last call into repaints of their lines.
  void flushChanges();

  // --- drawing ---
  void render(QPainter& painter, const QRect& clip);
  void renderLine(QPainter& painter, int32_t line, int y);
  /// Draws a run of printable ASCII from origin (on the baseline), one glyph per cell.
  void drawAscii(QPainter& painter, QPointF origin, std::u16string_view run);
  void updateMetrics();
  void updateScrollBars();
  /// Repaints the lines [first, last] where they are visible.
  void updateLines(int32_t first, int32_t last);
  /// Asks for a paint of area (all of the viewport when null), noting it as pending.
  void requestPaint(const QRect& area = QRect());
  /// True when the pixels on screen are all painted from the current model,
  /// so that moving some of them shows the truth.
  bool canMovePixels() const;
  /// Moves the pixels of the lines from `from` on (in the current text) by
  /// `by` rows, as an edit above them moved the lines; what the move uncovers
  /// is painted anew.
  void moveRows(int32_t from, int32_t by);
  /// Repaints the lines that hold any of the positions [from, to].
  void updatePositions(int32_t from, int32_t to);
  int visibleRows() const;
  /// Whole columns the viewport shows.
  int64_t visibleColumns() const;
  /// The x of the left edge of column, in viewport coordinates.
  qreal columnX(int64_t column) const;
  /// Has the scroll area show or hide its bars for their ranges.
  void showOrHideScrollBars();
  /// Scrolls so that column is the first visible one (clamped to the scroll range).
  void setLeftColumn(int64_t column);
  /// The widest line's columns grow to cover lines [first, last].
  void measureLines(int32_t first, int32_t last);
  void restartBlink();

  // --- editing ---
  /// Replaces the selection with text through SelectedText.
  void replaceSelection(std::u16string_view text, EditKind kind);
  void deleteCharacter(bool forward);
  void undo(bool redoing);
  void copy() const;
  void paste();
  void cut();
  /// Reads the caret back from the box after an edit and reports it.
  void afterEdit(EditKind kind);
  /// Writes the view's selection into the box if the box's differs.
  void writeSelection();

  // --- caret ---
  /// Moves the caret to pos; extends the selection or collapses it there.
  void moveCaret(int32_t pos, bool extend);
  /// The caret position one line up or down (by lines), keeping the column.
  int32_t lineMove(int32_t lines);
  /// Spaces from the caret's column to the next stop of Tab.
  std::u16string tabSpaces() const;
  void ensureCaretVisible();
  bool handlesKey(const QKeyEvent& event) const;

  RichTextBox& box_;
  const TextModel& model_;
  LineLayout layout_{model_};
  RepaintTracker tracker_{box_};
  Event<const TextChange&>::Subscription changes_;

  int32_t anchor_ = 0;
  int32_t caret_ = 0;
  int64_t preferredColumn_ = -1;  ///< column kept by up and down moves; -1 when none
  int tabSpaces_ = 4;
  bool dragging_ = false;
  bool caretShown_ = true;
  QBasicTimer blink_;
  QString preedit_;
  int preeditCursor_ = 0;

  QRawFont rawFont_;  ///< the font's own face, for ASCII glyphs
  std::array<quint32, 0x7F - 0x20> asciiGlyphs_{};  ///< glyph of each printable ASCII character
  bool asciiGlyphsValid_ = false;  ///< the face holds all of them
  QList<quint32> glyphIndexes_;    ///< scratch of drawAscii
  QList<QPointF> glyphPositions_;
  qreal cellWidth_ = 8;
  int lineHeight_ = 16;
  qreal ascent_ = 12;
  int64_t widestColumns_ = 0;  ///< columns of the widest line seen so far; the range leaves one more for the caret
  int64_t leftColumn_ = 0;     ///< first visible column
  int64_t columnScale_ = 1;    ///< columns per step of the horizontal scroll bar
  bool settingScrollBar_ = false;  ///< the view itself moves the horizontal bar

  // Painting: the painter of the paint event in progress, for the paint hook.
  QPainter* painter_ = nullptr;
  QRect paintClip_;
  bool paintedNow_ = false;
  bool paintPending_ = false;  ///< a paint was asked for and has not been done yet
  QRegion heldBack_;  ///< area of the paint events the box held back
  QBasicTimer retry_;
  bool flushPosted_ = false;

  bool ownEdit_ = false;  ///< the change in progress is this view's edit
  int32_t editBreaks_ = 0;  ///< line breaks removed or inserted by that edit
  int32_t touchedFirst_ = 0;  ///< lines whose characters the last flush found changed
  int32_t touchedLast_ = -1;

  // The visible part of the line being drawn, copied out of the model.
  std::vector<char16_t> lineChars_;
  std::vector<TextModel::ColorIndex> lineColors_;
};

}  // namespace Forms
