// lumivex-qt-app: a window holding the highlighting control in the Qt view.
// Usage: lumivex-qt-app [FILE] [--check]; --check quits after the first paint,
// with status 0 when keywords were painted in the control's blue and the
// colours stay right after a user's Enter inside a keyword and a paste of
// several lines (which the control recolours by itself).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <string>

#include "control/lumivex.h"
#include "forms/qt/rich_text_view.h"

namespace {

/// The control's colours, character by character, as ARGB; a line break,
/// which shows no colour, as 0.
std::u32string coloursOf(const Ondrel::Lumivex& control) {
  std::u32string out;
  for (int32_t i = 0; i < control.TextLength(); ++i) {
    out += control.Model().CharAt(i) == u'\n' ? 0 : control.Model().ColorAt(i).ToArgb();
  }
  return out;
}

/// Presses a key in the view as a user does.
void press(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(view, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(view, &up);
}

/// Enter inside the first "while", then a paste of several lines at the end;
/// true when the colours equal those of the same text coloured whole.
bool editsKeepTheirColours(Ondrel::Lumivex& control, Forms::RichTextView* view) {
  const std::u16string text = control.Text().str();
  const std::size_t keyword = text.find(u"while");
  if (keyword != std::u16string::npos) {
    view->SetSelection(static_cast<int32_t>(keyword) + 2, static_cast<int32_t>(keyword) + 2);
    press(view, Qt::Key_Return);  // "wh" and "ile": neither is a keyword any more
  }
  QGuiApplication::clipboard()->setText(QStringLiteral("int a;\nwhile (a > 0) do { a = a - 1; }\nwrite a;"));
  view->SetSelection(control.TextLength(), control.TextLength());
  press(view, Qt::Key_V, Qt::ControlModifier);
  Ondrel::Lumivex whole;
  whole.Text(control.Text().str());
  whole.ProcessAllLines();
  return coloursOf(control) == coloursOf(whole);
}

}  // namespace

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
        const bool kept = editsKeepTheirColours(control, view);
        std::printf("colours after Enter inside a keyword and a paste of several lines: %s\n",
                    kept ? "right" : "WRONG");
        app.exit(blue > 0 && kept ? 0 : 1);
      });
    }, Qt::SingleShotConnection);
  }
  window.show();
  return QApplication::exec();
}
