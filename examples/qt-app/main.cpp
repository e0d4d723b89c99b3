// lumivex-qt-app: a window holding the highlighting control in the Qt view.
// Usage: lumivex-qt-app [FILE] [--check]; --check quits after the first paint,
// with status 0 when keywords were painted in the control's blue.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

#include "control/lumivex.h"
#include "forms/qt/rich_text_view.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  const bool check = args.removeAll(QStringLiteral("--check")) > 0;

  QString text = QStringLiteral("program demo {\n  int i;\n  while (i < 10) do { i = i + 1; }\n}\n");
  if (!args.isEmpty()) {
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "lumivex-qt-app: cannot open '%s': %s\n", qPrintable(args.first()),
                   qPrintable(file.errorString()));
      return 1;
    }
    text = QString::fromUtf8(file.readAll());
  }

  Ondrel::Lumivex control;  // the highlighting control: a rich-text box that colours as it is edited
  control.Text(text.toStdU16String());
  control.ProcessAllLines();

  QMainWindow window;
  auto* view = new Forms::RichTextView(control);  // the window owns the view; the view shows the control
  window.setCentralWidget(view);
  window.resize(640, 400);
  window.setWindowTitle(QStringLiteral("Lumivex in a Qt application"));

  if (check) {  // after the first paint has finished, look at what it drew
    QObject::connect(view, &Forms::RichTextView::painted, &app, [&] {
      QTimer::singleShot(0, &app, [&] {
        const QImage image = view->viewport()->grab().toImage();
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) blue += image.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        }
        std::printf("painted; %d pixels in the keywords' blue\n", blue);
        app.exit(blue > 0 ? 0 : 1);
      });
    }, Qt::SingleShotConnection);
  }
  window.show();
  return QApplication::exec();
}
