// RichTextView: a Qt widget that shows a rich-text box and edits it as a user's keys and mouse do.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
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

#include "forms/editing_core.h"
#include "forms/event.h"
#include "forms/line_layout.h"
#include "forms/repaint_tracker.h"
#include "forms/rich_text_box.h"
#include "forms/text_change.h"
#include "forms/text_model.h"

class QPainter;

namespace Forms {

/// The colours the view paints with around the text's own: the ground, the
/// selection, the caret, the line that holds it, a bracket and its match,
/// and the marks of blanks and bidirectional controls.
struct ViewColors {
  QColor background = Qt::white;  // the model's default colours are chosen for a light ground
  QColor selection{0xAD, 0xD6, 0xFF};
  QColor caret = Qt::black;
  QColor currentLine{0xF2, 0xF6, 0xFC};
  QColor bracket{0xC8, 0xE6, 0xC8};
  QColor whitespace{0xB0, 0xB0, 0xB0};
  QColor bidiMark{0xC0, 0x40, 0x00};
  QColor preedit = Qt::black;
  /// How the model's Black, the colour of everything no span covers, is drawn.
  QColor plainText = Qt::black;
};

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
/// paints it, its Paint listener draws through this view's painter; when the box
/// holds it back, nothing is drawn and the view sends another one a little
/// later, until the box paints. A RepaintTracker turns the box's change reports
/// into the lines to repaint.
///
/// Keys and mouse are mapped to the commands of an EditingCore, which owns
/// the one caret and selection and makes every edit through the box's
/// SelectedText, Undo or Redo; this view draws what the core holds. Its
/// file keeps painting, scrolling and the mapping of events only.
///
/// The horizontal scroll position is a column (64-bit); the scroll bar shows
/// it scaled down when a line is wider than the bar's int range.
///
/// The view listens to the box for its lifetime; several views may show one
/// box, each with its own caret and scroll position.
class RichTextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit RichTextView(RichTextBox& box, QWidget* parent = nullptr);
  ~RichTextView() override;
  RichTextView(const RichTextView&) = delete;
  RichTextView& operator=(const RichTextView&) = delete;

  RichTextBox& Box() const { return box_; }
  /// The caret, the selection and the editing commands this view maps keys to.
  EditingCore& Editing() { return core_; }
  const EditingCore& Editing() const { return core_; }

  /// The moving end of the selection, where the caret stands.
  int32_t Caret() const { return core_.Caret(); }
  /// The fixed end of the selection; equal to Caret() when nothing is selected.
  int32_t Anchor() const { return core_.Anchor(); }
  /// Selects from anchor to caret (clamped, never inside a surrogate pair) and
  /// scrolls the caret into view.
  void SetSelection(int32_t anchor, int32_t caret);
  /// The caret's line and column, both counted from 0; the column is the
  /// caret's cell in the line layout (a tab reaches its stop, a wide character
  /// counts two, a combining mark none).
  int32_t CaretLine() const { return core_.CaretLine(); }
  int64_t CaretColumn() const { return core_.CaretColumn(); }
  /// The columns of this view's text, for hosts that show columns.
  const LineLayout& Layout() const { return core_.Layout(); }

  /// Tab's stop and the indentation unit: 2 or 4 columns.
  int TabSpaces() const { return core_.IndentWidth(); }
  /// Sets the stop of Tab: 2 or 4; any other value is taken as 4.
  void SetTabSpaces(int spaces) { core_.SetIndentWidth(spaces); }

  // --- commands a host's menus reach, run as the keys run them ---
  void Undo();
  void Redo();
  void Cut();
  void Copy() const;
  void Paste();
  void DeleteSelection();
  void SelectAll();
  /// Wraps the selected lines in open ... close, or unwraps them.
  void ToggleComment(std::u16string_view open, std::u16string_view close);
  void ConvertTabsToSpaces();

  // --- what is drawn ---
  const ViewColors& Colors() const { return colors_; }
  void SetColors(const ViewColors& colors);
  /// The line that holds the caret drawn on a ground of its own.
  void SetHighlightCurrentLine(bool on);
  bool HighlightCurrentLine() const { return highlightLine_; }
  /// The bracket at (or just before) the caret and its match drawn framed.
  void SetMatchBrackets(bool on);
  bool MatchBrackets() const { return matchBrackets_; }
  /// Blanks drawn as marks: a space as a dot, a tab as an arrow.
  void SetShowWhitespace(bool on);
  bool ShowWhitespace() const { return showWhitespace_; }
  /// Long lines wrapped at the viewport's width (at any column, a character
  /// never split), without horizontal scrolling; vertical scrolling stays by
  /// lines. Off by default.
  void SetWordWrap(bool on);
  bool WordWrap() const { return wrap_; }
  /// The rows line takes: 1 unless wrapped.
  int RowsOf(int32_t line) const;
  /// The top of line's first row, in viewport coordinates (for a gutter); a
  /// line below the viewport lies at or past its bottom.
  int LineTop(int32_t line) const;
  /// Zoom in steps of one point from the view's base font size (Ctrl+plus,
  /// Ctrl+minus, Ctrl+0, Ctrl+wheel); clamped to sizes from 6 to 48 points.
  void Zoom(int steps);
  void ResetZoom();
  int ZoomSteps() const { return zoom_; }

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
  /// After Insert switched overwrite mode on or off.
  void overwriteChanged(bool on);
  /// After a zoom step or its reset.
  void zoomed(int steps);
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
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // --- the box's hooks ---
  void onPaintMessage();
  void onChange(const TextChange& change);
  void onInvalidate();
  /// Turns the changes reported since the last call into repaints of their lines.
  void flushChanges();

  // --- drawing ---
  void render(QPainter& painter, const QRect& clip);
  /// Draws one row of line at y: its columns from `left` (the first visible
  /// column, or the row's first when wrapped); lastRow when the line ends on it.
  void renderLine(QPainter& painter, int32_t line, int y, int64_t left, bool lastRow);
  /// Draws a run of printable ASCII from origin (on the baseline), one glyph per cell.
  void drawAscii(QPainter& painter, QPointF origin, std::u16string_view run);
  /// The pen for a character of the model's colour index.
  QColor inkOf(TextModel::ColorIndex index) const;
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

  // --- commands ---
  /// Runs one command of the core: an edit that fails (the text would grow
  /// past what the model holds, or no memory) has changed nothing and is
  /// answered with a beep; then the view shows what the command did.
  template <typename Command>
  void run(EditKind kind, Command command);
  /// After a command: repaints, the caret in view, and the edited signal.
  void afterCommand(EditKind kind);
  /// The selection the core holds moved: repaints what it left and reached.
  void onSelectionChanged();
  /// Shows a new selection: repaints, scrolls the caret into view, restarts the blink.
  void showSelection();
  /// Gives the selected text to the window system's selection (X11's primary).
  void offerSelection() const;
  void ensureCaretVisible();
  bool handlesKey(const QKeyEvent& event) const;
  /// Maps a key to its command; false for keys the view leaves to others.
  void mapKey(const QKeyEvent& event);
  /// The positions of a bracket at the caret and of its match, or -1s.
  std::pair<int32_t, int32_t> bracketPair() const;

  RichTextBox& box_;
  const TextModel& model_;
  EditingCore core_{box_};
  const LineLayout& layout_ = core_.Layout();
  RepaintTracker tracker_{box_};
  Event<const RichTextBox&>::Subscription paints_;
  Event<const TextChange&>::Subscription changes_;
  Event<>::Subscription invalidations_;
  Event<>::Subscription selection_;

  int32_t shownAnchor_ = 0;  ///< the selection as last drawn, to repaint what it leaves
  int32_t shownCaret_ = 0;
  int32_t shownBracket_ = -1;  ///< the brackets as last drawn
  int32_t shownMatch_ = -1;
  bool inCommand_ = false;         ///< a command of the core is running
  bool selectionPending_ = false;  ///< the selection moved during it
  bool dragging_ = false;
  ulong lastDoubleClick_ = 0;  ///< when the last double-click came, for a triple-click
  QPoint doubleClickAt_;
  ViewColors colors_;
  bool highlightLine_ = false;
  bool matchBrackets_ = false;
  bool showWhitespace_ = false;
  bool wrap_ = false;
  int zoom_ = 0;
  qreal baseFontSize_ = 11;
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
  int64_t widestColumns_ = 0;
  int64_t shownWidest_ = 0;    ///< widestColumns_ when the scroll bars were last set  ///< columns of the widest line seen so far; the range leaves one more for the caret
  int64_t leftColumn_ = 0;     ///< first visible column
  int64_t columnScale_ = 1;    ///< columns per step of the horizontal scroll bar
  bool settingScrollBar_ = false;  ///< the view itself moves the horizontal bar

  // Painting: the painter of the paint event in progress, for the Paint listener.
  QPainter* painter_ = nullptr;
  QRect paintClip_;
  bool paintedNow_ = false;
  bool paintPending_ = false;  ///< a paint was asked for and has not been done yet
  QRegion heldBack_;  ///< area of the paint events the box held back
  QBasicTimer retry_;
  bool flushPosted_ = false;

  // The visible part of the line being drawn, copied out of the model.
  std::vector<char16_t> lineChars_;
  std::vector<TextModel::ColorIndex> lineColors_;
};

}  // namespace Forms
