// Qt widget helpers shared by the benchmarks that drive a shown widget.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace Bench {

/// Shows `widget` at `width` x `height` and pumps events until its window is
/// exposed (or a bounded number of rounds has passed), then once more.
inline void showExposed(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

/// Counts the paint events a widget has received.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace Bench
