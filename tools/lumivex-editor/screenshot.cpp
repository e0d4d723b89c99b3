// Screenshot: grabbed through the screen once the first paint has reached it.
#include "screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "diagnostic_overlay.h"
#include "find_bar.h"
#include "editor_window.h"
#include "lexeme_panel.h"
#include "line_gutter.h"

namespace Editor {
namespace {

/// Time for a frame (or a tooltip) to travel from its backing store to the screen.
constexpr int kSettleMs = 300;
/// How often, and how many times at most, to look whether the dock's listing came.
constexpr int kPollMs = 50;
constexpr int kPolls = 100;

/// The tooltip window on show, if any.
QWidget* shownTooltip() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->inherits("QTipLabel")) return w;
  }
  return nullptr;
}

/// Rests the pointer, as far as the view can tell, on the caret line's underline.
void showTooltip(EditorWindow& window) {
  Forms::RichTextView& view = window.View();
  const QRect underline = window.Diagnostics().UnderlinedRect(view.CaretLine());
  if (underline.isEmpty()) return;
  const QPoint at = underline.center();
  QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(view.viewport(), &help);
}

int grab(EditorWindow& window, const QString& file, ScreenshotScene scene) {
  const bool wholeScreenArea = scene.tooltip;
  QScreen* screen = window.screen();
  if (screen == nullptr) return 1;
  // The screen's pixels under the window hold the tooltip too; the window's own do not.
  const QPoint corner = window.mapToGlobal(QPoint(0, 0));
  const QPixmap shot = wholeScreenArea ? screen->grabWindow(0, corner.x(), corner.y(), window.width(), window.height())
                                       : screen->grabWindow(window.winId());
  if (shot.isNull() || !shot.save(file, "PNG")) {
    std::fprintf(stderr, "lumivex-editor: cannot save the screenshot to %s\n", qPrintable(file));
    return 1;
  }
  Forms::RichTextView& view = window.View();
  const QPoint origin = view.viewport()->mapTo(&window, view.GridOrigin());
  std::printf("grid %d %d %.4f %d %d\n", origin.x(), origin.y(), view.CellWidth(), view.LineHeight(),
              view.FirstVisibleLine());
  if (!scene.layout) {
    std::fflush(stdout);
    return 0;
  }
  const LineGutter& gutter = window.Gutter();
  std::printf("gutter %d %d\n", gutter.mapTo(&window, QPoint(0, 0)).x(), gutter.width());
  LexemePanel& lexemes = window.Lexemes();
  const QWidget* table = lexemes.TableView().viewport();
  const QPoint tableCorner = table->mapTo(&window, QPoint(0, 0));
  std::printf("lexemes %d %d %d %d %d\n", lexemes.Table().rowCount(), tableCorner.x(), tableCorner.y(),
              table->width(), table->height());
  std::printf("stops %d\n", lexemes.Stops().rowCount());
  if (const auto* status = window.findChild<QLabel*>(QStringLiteral("diagnostic")); status != nullptr) {
    std::printf("diagnostic %s\n", qPrintable(status->text()));
  }
  if (!scene.find.isEmpty()) std::printf("matches %zu\n", window.Finder().Matches().matches.size());
  if (const QWidget* tip = shownTooltip(); tip != nullptr && wholeScreenArea) {
    const QPoint tipCorner = tip->mapToGlobal(QPoint(0, 0)) - corner;
    std::printf("tooltip %d %d %d %d\n", tipCorner.x(), tipCorner.y(), tip->width(), tip->height());
  }
  std::fflush(stdout);
  return 0;
}

/// Waits for the dock's listing (a bounded number of polls), then sets the scene and grabs.
void whenListed(EditorWindow& window, const QString& file, ScreenshotScene scene, int pollsLeft) {
  if (window.Lexemes().Pending() && pollsLeft > 0) {
    QTimer::singleShot(kPollMs, &window, [&window, file, scene, pollsLeft] {
      whenListed(window, file, scene, pollsLeft - 1);
    });
    return;
  }
  if (scene.tooltip) showTooltip(window);
  if (!scene.find.isEmpty()) {
    window.Finder().Open(false);
    window.Finder().FindField().setText(scene.find);
    window.Finder().Find(true);
  }
  QTimer::singleShot(kSettleMs, &window, [&window, file, scene] {
    QCoreApplication::exit(grab(window, file, scene));
  });
}

}  // namespace

void ScreenshotAfterFirstPaint(EditorWindow& window, const QString& file, ScreenshotScene scene) {
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&window.View(), &Forms::RichTextView::painted, &window,
                                 [&window, file, scene, connection] {
                                   QObject::disconnect(*connection);
                                   QTimer::singleShot(kSettleMs, &window, [&window, file, scene] {
                                     whenListed(window, file, scene, kPolls);
                                   });
                                 });
}

}  // namespace Editor
