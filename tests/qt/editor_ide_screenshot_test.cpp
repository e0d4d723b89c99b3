// lumivex-editor on a program with mistakes, started under Xvfb with the real
// xcb platform, the caret on a line whose scan stopped and its tooltip shown:
// the screen shows the line numbers, the wavy underlines where scans stopped,
// the tooltip, and the dock with one row per line of the file scanner's
// listing. The screenshot stays in the build tree.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <utility>
#include <QTest>

#include "ink.h"
#include "scanner/lex.h"
#include "scanner/stop_scanner.h"
#include "xvfb_editor.h"

namespace {

/// The number of lines of the file scanner's listing of source.
int listingLines(const QString& source) {
  QTemporaryDir dir;
  const QString listing = dir.filePath(QStringLiteral("listing.txt"));
  Lex::LexAnalyser record;
  record.Analyze(reinterpret_cast<const char16_t*>(source.utf16()), reinterpret_cast<const char16_t*>(listing.utf16()));
  QFile f(listing);
  return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : -1;
}

}  // namespace

class EditorIdeScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void theScreenShowsNumbersUnderlinesTheTooltipAndTheListing() {
    const QString shot = QStringLiteral(LUMIVEX_BINARY_DIR "/tests/qt/lumivex-editor-mistakes.png");
    const QString example = QStringLiteral(LUMIVEX_SOURCE_DIR "/examples/mistakes.lum");
    QFile::remove(shot);
    const XvfbEditor::Run run = XvfbEditor::run({QStringLiteral("--screenshot"), shot, QStringLiteral("--line"),
                                                 QStringLiteral("14:9"), QStringLiteral("--screenshot-tooltip"),
                                                 QStringLiteral("--screenshot-layout"), example});
    QVERIFY2(run.ok, qPrintable(run.errors));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    for (const char* key : {"grid", "gutter", "lexemes", "stops", "tooltip"}) {
      QVERIFY2(run.lines.contains(QString::fromLatin1(key)), key);
    }
    const QStringList grid = run.lines[QStringLiteral("grid")];
    const int x = grid[0].toInt();
    const int y = grid[1].toInt();
    const double cell = grid[2].toDouble();
    const int height = grid[3].toInt();
    QCOMPARE(grid[4].toInt(), 0);

    QFile source(example);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));

    // A number on each line's row in the gutter, and none below the last line.
    const QStringList gutter = run.lines[QStringLiteral("gutter")];
    const int gutterLeft = gutter[0].toInt();
    const int gutterWidth = gutter[1].toInt();
    for (int line = 0; line < lines.size() + 3; ++line) {
      const QColor ink = Ink::inkIn(image, QRect(gutterLeft, y + line * height, gutterWidth, height));
      QVERIFY2((ink.lightness() < 150) == (line < lines.size()), qPrintable(QString::number(line + 1)));
    }

    // Wavy underlines under each stop of the file scanner: the lone "!" and
    // the quoted text left open, which runs to the end, so that the "_" below
    // it is no stop; none on clean lines without delimiters (whose red glyphs
    // reach the same rows).
    const struct {
      int line;     // from 0
      int from;     // the column where the underline begins, or where none must be
      int length;   // of the stretch; -1: to the line's end
      bool underlined;
    } rows[] = {{12, 12, 1, true}, {13, 8, -1, true}, {14, 8, 9, false},
                {0, 0, -1, false}, {4, 0, -1, false}, {16, 0, -1, false}};
    for (const auto& row : rows) {
      const QString text = lines.value(row.line);
      const int length = row.length < 0 ? static_cast<int>(text.size()) - row.from : row.length;
      const QRect under = QRectF(x + row.from * cell, y + (row.line + 1) * height - 4, length * cell, 4).toAlignedRect();
      const int red = Ink::redPixels(image, under);
      QVERIFY2(row.underlined ? red > under.width() / 2 : red == 0,
               qPrintable(QStringLiteral("line %1: %2 red pixels").arg(row.line + 1).arg(red)));
    }

    // The tooltip: its own background with the reason's ink on it.
    const QStringList tip = run.lines[QStringLiteral("tooltip")];
    const QRect tooltip(tip[0].toInt(), tip[1].toInt(), tip[2].toInt(), tip[3].toInt());
    QVERIFY(tooltip.width() > 100 && tooltip.height() > 8);
    QVERIFY(image.pixelColor(tooltip.topLeft() + QPoint(3, 3)) != QColor(Qt::white));
    QVERIFY(Ink::inkIn(image, tooltip).lightness() < 100);

    // The dock: one row per listing line, and text in its table.
    const QStringList dock = run.lines[QStringLiteral("lexemes")];
    QCOMPARE(dock[0].toInt(), listingLines(example));
    const QRect table(dock[1].toInt(), dock[2].toInt(), dock[3].toInt(), dock[4].toInt());
    QVERIFY(Ink::inkIn(image, table).lightness() < 100);
    // and every stop of the file scanner listed below it.
    QFile bytes(example);
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    const QByteArray all = bytes.readAll();
    const auto stops = Lex::FindStops(std::string_view(all.constData(), static_cast<std::size_t>(all.size())));
    QCOMPARE(run.lines[QStringLiteral("stops")].value(0).toInt(), static_cast<int>(stops.size()));
    QCOMPARE(stops.size(), std::size_t{2});
  }

  // A comment over three lines, as the file scanner reads it: its keywords
  // are not coloured as keywords and nothing in it is underlined; a stray "@"
  // below it is, with its place and reason in the tooltip and the status line.
  void aCommentOverThreeLinesIsCommentAndAStrayBelowItIsUnderlined() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("comment.lum"));
    {
      QFile f(source);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("int x;\n/* if (x) while\nread write int real\nif else */ x = 1;\ny = @;\n");
    }
    const QString shot = QStringLiteral(LUMIVEX_BINARY_DIR "/tests/qt/lumivex-editor-comment.png");
    const XvfbEditor::Run run = XvfbEditor::run({QStringLiteral("--screenshot"), shot, QStringLiteral("--line"),
                                                 QStringLiteral("5:5"), QStringLiteral("--screenshot-tooltip"),
                                                 QStringLiteral("--screenshot-layout"), source});
    QVERIFY2(run.ok, qPrintable(run.errors));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    const QStringList grid = run.lines[QStringLiteral("grid")];
    const int x = grid[0].toInt();
    const int y = grid[1].toInt();
    const double cell = grid[2].toDouble();
    const int height = grid[3].toInt();
    const auto cells = [&](int line, int from, int count) {  // line and column from 0
      return QRectF(x + from * cell, y + line * height, count * cell, height).toAlignedRect();
    };
    const auto blue = [&image](const QRect& r) {
      int n = 0;
      for (int py = r.top(); py <= r.bottom(); ++py) {
        for (int px = r.left(); px <= r.right(); ++px) {
          const QColor c = image.pixelColor(px, py);
          n += c.blue() > 150 && c.red() < 110 && c.green() < 110 ? 1 : 0;
        }
      }
      return n;
    };
    QVERIFY(blue(cells(0, 0, 3)) > 0);  // "int" before the comment is a keyword
    for (const auto& [line, count] : {std::pair{1, 16}, std::pair{2, 19}, std::pair{3, 10}}) {
      QCOMPARE(blue(cells(line, 0, count)), 0);
      QCOMPARE(Ink::redPixels(image, cells(line, 0, count)), 0);
    }
    const QRect at = cells(4, 4, 1).adjusted(0, height - 4, 0, 0);
    QVERIFY(Ink::redPixels(image, at) > at.width() / 2);
    const QString diagnostic = run.lines[QStringLiteral("diagnostic")].join(QLatin1Char(' '));
    QVERIFY2(diagnostic.startsWith(QStringLiteral("5:5: unexpected '@'")), qPrintable(diagnostic));
    QVERIFY(diagnostic.endsWith(QStringLiteral("[stray-character]")));
    QVERIFY(run.lines.contains(QStringLiteral("tooltip")));
    QCOMPARE(run.lines[QStringLiteral("stops")].value(0).toInt(), 1);
  }
};

QTEST_GUILESS_MAIN(EditorIdeScreenshotTest)
#include "editor_ide_screenshot_test.moc"
