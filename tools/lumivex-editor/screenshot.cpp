// Screenshot: grabbed through the screen once the first paint has reached it.
#include "screenshot.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "editor_window.h"

namespace Editor {
namespace {

/// Time for the first frame to travel from the window's backing store to the screen.
constexpr int kSettleMs = 300;

int grab(EditorWindow& window, const QString& file) {
  QScreen* screen = window.screen();
  if (screen == nullptr) return 1;
  const QPixmap shot = screen->grabWindow(window.winId());
  if (shot.isNull() || !shot.save(file, "PNG")) {
    std::fprintf(stderr, "lumivex-editor: cannot save the screenshot to %s\n", qPrintable(file));
    return 1;
  }
  Forms::RichTextView& view = window.View();
  const QPoint origin = view.viewport()->mapTo(&window, view.GridOrigin());
  std::printf("grid %d %d %.4f %d %d\n", origin.x(), origin.y(), view.CellWidth(), view.LineHeight(),
              view.FirstVisibleLine());
  std::fflush(stdout);
  return 0;
}

}  // namespace

void ScreenshotAfterFirstPaint(EditorWindow& window, const QString& file) {
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&window.View(), &Forms::RichTextView::painted, &window, [&window, file, connection] {
    QObject::disconnect(*connection);
    QTimer::singleShot(kSettleMs, &window, [&window, file] { QCoreApplication::exit(grab(window, file)); });
  });
}

}  // namespace Editor
