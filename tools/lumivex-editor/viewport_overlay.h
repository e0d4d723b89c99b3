// ViewportOverlay: a transparent layer that lies over a rich-text view's viewport.
#pragma once

#include <QWidget>

namespace Forms {
class RichTextView;
}

namespace Editor {

/// A widget over the whole viewport of a view that every mouse event passes
/// through and that follows the viewport's size; what it draws is its
/// subclass's. Events of the viewport reach viewportEvent.
class ViewportOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit ViewportOverlay(Forms::RichTextView& view);

 protected:
  /// An event of the viewport (after the overlay has followed a resize);
  /// true when the overlay took it and the viewport must not see it.
  virtual bool viewportEvent(QEvent* /*event*/) { return false; }
  bool eventFilter(QObject* watched, QEvent* event) final;

  Forms::RichTextView& view_;
};

}  // namespace Editor
