// ViewportOverlay: transparent to the mouse, the viewport's size.
#include "viewport_overlay.h"

#include <QEvent>

#include "forms/qt/rich_text_view.h"

namespace Editor {

// Lays a child widget over the view's viewport and watches that viewport through an event filter.
// A resize first updates the overlay's geometry, then each viewport event goes to viewportEvent,
// whose true result keeps it from the viewport.
ViewportOverlay::ViewportOverlay(Forms::RichTextView& view) : QWidget(view.viewport()), view_(view) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(view.viewport()->rect());
  view.viewport()->installEventFilter(this);
  show();
}

bool ViewportOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_.viewport()) {
    if (event->type() == QEvent::Resize) setGeometry(view_.viewport()->rect());
    if (viewportEvent(event)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace Editor
