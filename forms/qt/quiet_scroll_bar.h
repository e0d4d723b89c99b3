// QuietScrollBar: a scroll bar that repaints after a change of its range only when that moves its handle.
#pragma once

#include <QRect>
#include <QScrollBar>

namespace Forms {

/// On a text of a million lines, a line more or less changes the vertical
/// range without moving the handle by a pixel; a style may take longer to
/// paint the bar again than the view takes to paint the edit. This bar skips
/// that repaint: after a range change it compares the handle's rectangle with
/// the one it last painted, and repaints only when they differ. Every other
/// change repaints as a QScrollBar does.
///
/// Invariant: painted_ is the handle's rectangle at the last paint (null before it).
class QuietScrollBar : public QScrollBar {
 public:
  explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr) : QScrollBar(orientation, parent) {}

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  /// The handle's rectangle for the current range and value.
  QRect handleRect() const;

  QRect painted_;
};

}  // namespace Forms
