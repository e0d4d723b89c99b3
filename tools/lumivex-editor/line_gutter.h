// LineGutter: the line numbers beside a rich-text view, row for row with its text.
#pragma once

#include <QWidget>

namespace Forms {
class RichTextView;
}

namespace Editor {

/// Shows the number (from 1) of every visible line of a view, right-aligned,
/// level with the line, the caret's line in bold. Its width follows the number
/// of digits of the last line. It reads the view only through its public
/// surface and follows it through its signals. A click on a number selects
/// that line.
class LineGutter : public QWidget {
  Q_OBJECT

 public:
  explicit LineGutter(Forms::RichTextView& view, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  /// The line numbered at a point of this widget (from 0), or -1 below the last line.
  int64_t LineAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  /// Vertical distance from the view's viewport down to this widget.
  int viewportOffset() const;
  /// Repaints what changed since the last look: all of it when the lines
  /// moved or their number changed, the two numbers when the caret changed line.
  void follow();
  /// Repaints the number of one line where it is shown.
  void updateLine(int64_t line);

  Forms::RichTextView& view_;
  int digits_ = 0;
  int64_t shownFirst_ = -1;   ///< first visible line at the last paint
  int64_t shownCount_ = -1;   ///< number of lines at the last paint
  int64_t shownCaret_ = -1;   ///< the caret's line at the last paint
};

}  // namespace Editor
