// The Qt view laid out by the line layout: wide characters, combining marks
// and bidirectional controls in their cells, a line of ten megabytes, the
// lines each change repaints, host edits and input methods that keep the
// caret where the box has it, Tab as spaces, and the scrolled signal.
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "control/lumivex.h"
#include "forms/char_classes.h"
#include "forms/qt/rich_text_view.h"
#include "ink.h"

namespace {

using Forms::Color;
using Forms::RichTextView;
using Ink::inkIn;
using Ink::near;

QString text(const Forms::RichTextBox& box) {
  const std::u16string s = box.Text().str();
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

void colour(Forms::RichTextBox& box, int32_t pos, int32_t length, Color c) {
  box.Select(pos, length);
  box.SelectionColor(c);
}

/// True when no surrogate of the text is left without its other half.
bool wholePairs(const Forms::RichTextBox& box) {
  const std::u16string s = box.Text().str();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (Forms::IsHighSurrogate(s[i]) && i + 1 < s.size() && Forms::IsLowSurrogate(s[i + 1])) {
      ++i;
    } else if (Forms::IsSurrogate(s[i])) {
      return false;
    }
  }
  return true;
}

/// The rectangles of the paint events a widget receives.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

/// A control with a text, coloured whole, in a shown view.
struct Shown {
  Ondrel::Lumivex box;
  RichTextView view{box};

  explicit Shown(std::u16string_view initial = u"") {
    box.Text(initial);
    box.ProcessAllLines();
    view.resize(640, 320);
    view.show();
    view.setFocus();
  }
};

}  // namespace

class ViewLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setCursorFlashTime(0); }

  // "a" U+4E2D "b" "e" U+0301 "x" U+1F600 "y": the wide characters take two
  // cells, the mark none, and every character stays in its own cells.
  void wideCharactersTakeTwoCellsAndMarksNone() {
    Shown s(u"a\u4E2Dbe\u0301x\U0001F600y");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    const qreal cell = s.view.CellWidth();
    const struct {
      int32_t pos;
      int cells;
      int64_t column;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 1, 3}, {3, 1, 4}, {4, 0, 5}, {5, 1, 5}, {6, 2, 6}, {8, 1, 8}};
    for (const auto& c : cases) {
      const QRect r = s.view.CharacterRect(c.pos);
      QVERIFY2(std::abs(r.width() - c.cells * cell) <= 1, qPrintable(QString::number(c.pos)));
      QVERIFY(std::abs(r.left() - (s.view.GridOrigin().x() + c.column * cell)) <= 1);
    }
    colour(s.box, 2, 1, Color::Red);   // b, right of the wide character
    colour(s.box, 8, 1, Color::Blue);  // y, right of the emoji
    s.view.SetSelection(9, 9);
    QCOMPARE(s.view.CaretColumn(), 9);
    s.view.clearFocus();
    const QImage image = s.view.viewport()->grab().toImage();
    QVERIFY(near(inkIn(image, s.view.CharacterRect(2)), Color::Red));
    QVERIFY(near(inkIn(image, s.view.CharacterRect(8)), Color::Blue));

    // Up and down keep the column in cells; a click on a wide character's
    // right half goes after it.
    s.box.Text(u"\u4E2D\u4E2Dab\nabcdef");
    s.view.setFocus();
    s.view.SetSelection(1, 1);  // column 2
    QTest::keyClick(&s.view, Qt::Key_Down);
    QCOMPARE(s.view.Caret(), 7);
    QTest::keyClick(&s.view, Qt::Key_Right);
    QTest::keyClick(&s.view, Qt::Key_Up);
    QCOMPARE(s.view.Caret(), 1);  // column 3 is inside the second wide character
    const QRect wide = s.view.CharacterRect(1);
    QCOMPARE(s.view.PositionAt(QPoint(wide.right() - 2, wide.center().y())), 2);
    QCOMPARE(s.view.PositionAt(QPoint(wide.left() + 2, wide.center().y())), 1);
  }

  // A right-to-left override shows as a framed mark in a cell of its own and
  // reorders nothing: the characters after it keep their cells and colours.
  void aBidirectionalControlIsAVisibleMark() {
    Shown s(u"ab\u202Ecd\u2066x");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    colour(s.box, 3, 1, Color::Red);
    colour(s.box, 4, 1, Color::Blue);
    s.view.clearFocus();
    const QImage image = s.view.viewport()->grab().toImage();
    for (int32_t mark : {2, 5}) {
      const QRect r = s.view.CharacterRect(mark);
      QVERIFY(std::abs(r.width() - s.view.CellWidth()) <= 1);
      QVERIFY(inkIn(image, r) != QColor(Qt::white));
    }
    QVERIFY(near(inkIn(image, s.view.CharacterRect(3)), Color::Red));
    QVERIFY(near(inkIn(image, s.view.CharacterRect(4)), Color::Blue));
  }

  // An input method's replacement range that begins or ends inside a
  // surrogate pair is widened to the whole pair.
  void anInputMethodNeverSplitsASurrogatePair() {
    const struct {
      int32_t caret;
      int start, length;
      const char16_t* expected;
    } cases[] = {
        {3, -1, 1, u"ax"},        // ends at the pair's end, starts inside it
        {1, 0, 1, u"ax"},         // starts at the pair, ends inside it
        {3, -2, 1, u"ax"},        // the high half alone
        {1, -1, 1, u"x\U0001F600"},  // whole characters already
    };
    for (const auto& c : cases) {
      Shown s(u"a\U0001F600");
      s.view.SetSelection(c.caret, c.caret);
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("x"), c.start, c.length);
      QApplication::sendEvent(&s.view, &commit);
      QCOMPARE(text(s.box), QString::fromUtf16(c.expected));
      QVERIFY(wholePairs(s.box));
    }
  }

  // A host's SelectedText over the whole text is an edit like any other: the
  // view's caret ends where the box's does. Only Text() starts afresh at 0;
  // a host's edit elsewhere carries the caret along.
  void aHostsEditsMoveTheCaretAsTheBoxDoes() {
    Shown s(u"int a;\nwrite a;");
    s.view.SetSelection(0, s.box.TextLength());
    s.box.SelectedText(u"while (x) do\nx = 1;");
    QCoreApplication::processEvents();
    QCOMPARE(s.box.SelectionStart(), 19);
    QCOMPARE(s.view.Caret(), 19);
    QCOMPARE(s.view.Anchor(), 19);

    s.view.SetSelection(8, 10);
    s.box.Select(0, 0);
    s.box.SelectedText(u"/**/");
    QCOMPARE(s.view.Anchor(), 12);
    QCOMPARE(s.view.Caret(), 14);

    s.box.Text(u"abc");
    QCOMPARE(s.view.Caret(), 0);
    QCOMPARE(s.view.Anchor(), 0);
  }

  // Tab inserts spaces up to the next stop of 2 or 4 columns, counted in
  // cells; the line keeps the colours a whole recolouring gives it.
  void tabInsertsSpacesToTheNextStop() {
    const struct {
      int spaces;
      const char16_t* before;
      const char16_t* after;
    } cases[] = {
        {4, u"", u"    "},          {4, u"if", u"if  "},   {4, u"if (", u"if (    "},
        {2, u"abc", u"abc "},       {2, u"\u4E2D", u"\u4E2D  "},  // a wide character is two columns
        {4, u"e\u0301", u"e\u0301   "},                          // a mark is none
    };
    for (const auto& c : cases) {
      Shown s(c.before);
      s.view.SetTabSpaces(c.spaces);
      s.view.SetSelection(s.box.TextLength(), s.box.TextLength());
      QTest::keyClick(&s.view, Qt::Key_Tab);
      QCOMPARE(text(s.box), QString::fromUtf16(c.after));
    }
    Shown s;
    QTest::keyClicks(&s.view, QStringLiteral("if"));
    QTest::keyClick(&s.view, Qt::Key_Tab);
    QTest::keyClicks(&s.view, QStringLiteral("(x) write x;"));
    QCOMPARE(text(s.box), QStringLiteral("if  (x) write x;"));
    QCOMPARE(s.box.Model().ColorAt(8), Color::Blue);  // "write" still coloured after the Tab
    QCOMPARE(s.box.Model().ColorAt(15), Color::Red);
  }

  // Typing repaints the caret's line only; a line break repaints from its
  // line down; a recolouring repaints the lines it coloured.
  void eachChangeRepaintsItsLines() {
    std::u16string many;
    for (int i = 0; i < 200; ++i) many += u"if (x) write x;\n";
    Shown s(many);
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    s.view.SetSelection(s.box.Model().LineStart(120) + 6, s.box.Model().LineStart(120) + 6);
    s.view.verticalScrollBar()->setValue(115);  // line 120 and the one after it in view
    QTRY_VERIFY(!s.box.IsInvalid());
    QTest::qWait(20);
    const int h = s.view.LineHeight();
    const auto rowTop = [&](int32_t line) { return (line - s.view.FirstVisibleLine()) * h; };
    const auto rows = [&](const QRegion& region) {
      const QRect r = region.boundingRect();
      return std::make_pair(r.top() / h + s.view.FirstVisibleLine(), (r.bottom() + 1) / h + s.view.FirstVisibleLine());
    };

    PaintLog log(s.view.viewport());
    QTest::keyClicks(&s.view, QStringLiteral("y"));
    QTRY_VERIFY(!log.region.isEmpty());
    QTest::qWait(20);
    QCOMPARE(rows(log.region), std::make_pair(120, 121));  // [top, bottom) in lines
    QCOMPARE(log.region.boundingRect().top(), rowTop(120));

    // The lines below a new line break move down: their pixels move with
    // them, and only the two lines the break made are painted.
    log.region = QRegion();
    QTest::keyClick(&s.view, Qt::Key_Return);
    QTRY_VERIFY(!log.region.isEmpty());
    QTest::qWait(20);
    QCOMPARE(rows(log.region), std::make_pair(120, 122));

    log.region = QRegion();
    const int32_t top = s.view.FirstVisibleLine();
    s.box.ProcessLines(top + 2, top + 4);
    QTRY_VERIFY(!log.region.isEmpty());
    QTest::qWait(20);
    QCOMPARE(rows(log.region), std::make_pair(top + 2, top + 5));
  }

  // Edits that move lines move their pixels instead of painting them again;
  // what the window shows must still be what a full paint draws.
  void movedPixelsShowWhatAFullPaintDraws() {
    std::u16string many;
    for (int i = 0; i < 200; ++i) {
      many += u"if (x" + std::u16string(static_cast<std::size_t>(i % 7), u' ') + u") write " +
              std::u16string(static_cast<std::size_t>(1 + i % 5), u'y') + u";\n";
    }
    Shown s(many);
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    const auto at = [&](int32_t line, int32_t column) { return s.box.Model().LineStart(line) + column; };
    s.view.SetSelection(at(110, 3), at(110, 3));
    s.view.verticalScrollBar()->setValue(100);
    QSignalSpy paints(&s.view, &RichTextView::painted);
    const auto settle = [&] {
      QTest::qWait(30);
      QCoreApplication::processEvents();
    };
    const auto shownMatchesFull = [&](const char* after) {
      settle();
      QWindow* window = s.view.window()->windowHandle();
      const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
      const QPoint origin = s.view.viewport()->mapTo(s.view.window(), QPoint(0, 0));
      const QImage shown = screen.copy(QRect(origin, s.view.viewport()->size())).convertToFormat(QImage::Format_RGB32);
      const QImage full = s.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      if (shown != full) qWarning("the window differs from a full paint after %s", after);
      return shown == full;
    };
    settle();
    QVERIFY(shownMatchesFull("showing"));
    QTest::keyClick(&s.view, Qt::Key_Return);
    QVERIFY(shownMatchesFull("Enter"));
    QTest::keyClick(&s.view, Qt::Key_Backspace);
    QVERIFY(shownMatchesFull("Backspace at a line start"));
    s.view.SetSelection(at(104, 2), at(107, 4));
    QTest::keyClick(&s.view, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(shownMatchesFull("a cut of three line breaks"));
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shownMatchesFull("its undo"));
    s.box.Select(at(98, 0), 0);  // a host's edit above the visible lines
    s.box.SelectedText(u"a\nb\n");
    QVERIFY(shownMatchesFull("two lines inserted above the view"));
    QVERIFY(paints.size() > 0);
  }

  // A scroll bar shows when its range is not empty, and only then.
  void scrollBarsShowWhenNeeded() {
    Shown s(u"x = 1;");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    QTRY_VERIFY(!s.view.verticalScrollBar()->isVisible());
    QVERIFY(!s.view.horizontalScrollBar()->isVisible());
    std::u16string many;
    for (int i = 0; i < 100; ++i) many += u"x = 1;\n";
    s.box.Text(many);
    QTRY_VERIFY(s.view.verticalScrollBar()->isVisible());
    QVERIFY(!s.view.horizontalScrollBar()->isVisible());
    s.view.SetSelection(3, 3);
    QTest::keyClicks(&s.view, QString(120, QLatin1Char('y')));
    QTRY_VERIFY(s.view.horizontalScrollBar()->isVisible());
    s.box.Text(u"x");
    QTRY_VERIFY(!s.view.verticalScrollBar()->isVisible());
    QTRY_VERIFY(!s.view.horizontalScrollBar()->isVisible());
  }

  // A line of ten million characters: its end is reached, shown and typed
  // at, with the caret's column from the layout. A plain box holds it, so no
  // line scan of ten million characters runs at each edit.
  void aTenMegabyteLineIsReachedAndDrawnAtItsEnd() {
    constexpr int32_t kLength = 10'000'000;
    Forms::RichTextBox box;
    box.Text(std::u16string(kLength, u'a'));
    RichTextView view(box);
    view.resize(640, 320);
    view.show();
    view.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.Caret(), kLength);
    QCOMPARE(view.CaretColumn(), kLength);
    QVERIFY(view.LeftColumn() > kLength - 200);
    QCOMPARE(view.horizontalScrollBar()->value(), view.horizontalScrollBar()->maximum());
    QTest::keyClicks(&view, QStringLiteral(" while"));
    QCOMPARE(box.TextLength(), kLength + 6);
    QCOMPARE(view.CaretColumn(), kLength + 6);
    colour(box, kLength + 1, 5, Color::Blue);
    view.clearFocus();
    const QImage image = view.viewport()->grab().toImage();
    const QRect last = view.CharacterRect(kLength + 5);
    QVERIFY(view.viewport()->rect().contains(last));
    QVERIFY(near(inkIn(image, last), Color::Blue));
    QVERIFY(near(inkIn(image, view.CharacterRect(kLength - 1)), Color::Black));
    QCOMPARE(inkIn(image, view.CharacterRect(kLength)), QColor(Qt::white));
    QCOMPARE(view.PositionAt(last.topLeft() + QPoint(1, 1)), kLength + 5);

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home);  // and back to column 0
    QCOMPARE(view.LeftColumn(), 0);
    QCOMPARE(view.CharacterRect(0).left(), view.GridOrigin().x());
  }

  void scrolledFollowsEveryMoveOfTheVisibleArea() {
    std::u16string many;
    for (int i = 0; i < 300; ++i) many += u"if (x) write x; /* a rather long line that goes on past the right edge */\n";
    Shown s(many);
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    QSignalSpy scrolled(&s.view, &RichTextView::scrolled);
    s.view.verticalScrollBar()->setValue(40);
    QCOMPARE(scrolled.size(), 1);
    QCOMPARE(s.view.FirstVisibleLine(), 40);
    s.view.horizontalScrollBar()->setValue(5);
    QCOMPARE(scrolled.size(), 2);
    QCOMPARE(s.view.LeftColumn(), 5);
    QCOMPARE(s.view.GridOrigin().x(), static_cast<int>(4 - 5 * s.view.CellWidth()));
    s.view.resize(500, 300);
    QTRY_VERIFY(scrolled.size() >= 3);
    const int before = static_cast<int>(scrolled.size());
    QTest::keyClick(&s.view, Qt::Key_End, Qt::ControlModifier);  // the caret's move scrolls too
    QVERIFY(scrolled.size() > before);
  }
};

QTEST_MAIN(ViewLayoutTest)
#include "view_layout_test.moc"
