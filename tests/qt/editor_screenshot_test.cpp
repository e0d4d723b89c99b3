// lumivex-editor on the bundled example, started under Xvfb with the real xcb
// platform: the window as the X server shows it has every kind of lexeme in
// the control's colour. The screenshot stays in the build tree.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "forms/color.h"
#include "ink.h"

using Forms::Color;

class EditorScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void theScreenShowsTheExampleInTheControlsColours() {
    const QString shot = QStringLiteral(LUMIVEX_BINARY_DIR "/tests/qt/lumivex-editor-demo.png");
    const QString example = QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/demo.lum");
    QFile::remove(shot);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));  // widgets need no GL
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
      // libxkbcommon-x11 strndup()s X replies that are not zero-terminated,
      // which a strict string check of the interceptor takes for an overrun.
      environment.insert(QStringLiteral("ASAN_OPTIONS"),
                         environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":intercept_strndup=0"));
    }
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(XVFB_RUN), {QStringLiteral("-a"), QStringLiteral("-s"),
                                         QStringLiteral("-screen 0 1280x1024x24"), QStringLiteral(LUMIVEX_EDITOR),
                                         QStringLiteral("--screenshot"), shot, example});
    QVERIFY(run.waitForFinished(60000));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(errors));

    // "grid X Y CELL_WIDTH LINE_HEIGHT FIRST_LINE"
    const QStringList grid = QString::fromUtf8(run.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    QCOMPARE(grid.size(), 6);
    QCOMPARE(grid[0], QStringLiteral("grid"));
    const int x = grid[1].toInt();
    const int y = grid[2].toInt();
    const double cell = grid[3].toDouble();
    const int height = grid[4].toInt();
    const int first = grid[5].toInt();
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
