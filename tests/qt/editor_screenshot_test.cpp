// lumivex-editor on the bundled example, started under Xvfb with the real xcb
// platform: the window as the X server shows it has every kind of lexeme in
// the control's colour. The screenshot stays in the build tree.
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTest>

#include "forms/color.h"
#include "ink.h"
#include "xvfb_editor.h"

using Forms::Color;

class EditorScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void theScreenShowsTheExampleInTheControlsColours() {
    const QString shot = QStringLiteral(LUMIVEX_BINARY_DIR "/tests/qt/lumivex-editor-demo.png");
    const QString example = QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/demo.lum");
    QFile::remove(shot);

    const XvfbEditor::Run run = XvfbEditor::run({QStringLiteral("--screenshot"), shot, example});
    QVERIFY2(run.ok, qPrintable(run.errors));

    // "grid X Y CELL_WIDTH LINE_HEIGHT FIRST_LINE", and nothing else
    QCOMPARE(run.lines.size(), 1);
    QVERIFY(run.lines.contains(QStringLiteral("grid")));
    const QStringList grid = run.lines[QStringLiteral("grid")];
    QCOMPARE(grid.size(), 5);
    const int x = grid[0].toInt();
    const int y = grid[1].toInt();
    const double cell = grid[2].toDouble();
    const int height = grid[3].toInt();
    const int first = grid[4].toInt();
    const QImage image(shot);
    QVERIFY(!image.isNull());

    QFile source(example);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    const struct {
      int line;
      const char* token;
      Color colour;
    } checks[] = {
        {0, "sums", Color::Black},  // a comment: the control leaves it black
        {1, "program", Color::Blue},
        {1, "demo", Color::Black},
        {1, "{", Color::Red},
        {3, "int", Color::Blue},
        {3, ",", Color::Red},
        {10, "3.14", Color::DarkCyan},
        {11, "\"counting up to\"", Color::DarkCyan},
        {14, "while", Color::Blue},
        {14, "<", Color::Red},
        {14, "do", Color::Blue},
    };
    for (const auto& check : checks) {
      const QString token = QString::fromUtf8(check.token);
      const auto column = lines.value(check.line).indexOf(token);
      QVERIFY2(column >= 0, check.token);
      const QRect cells = QRectF(x + column * cell, y + (check.line - first) * height, token.size() * cell, height)
                              .toAlignedRect();
      const QColor ink = Ink::inkIn(image, cells);
      QVERIFY2(Ink::near(ink, check.colour), qPrintable(QStringLiteral("%1 on line %2 shows %3")
                                                           .arg(token)
                                                           .arg(check.line + 1)
                                                           .arg(ink.name())));
    }
  }
};

QTEST_GUILESS_MAIN(EditorScreenshotTest)
#include "editor_screenshot_test.moc"
