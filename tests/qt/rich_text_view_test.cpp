// The Qt view of the highlighting control: keys, mouse, clipboard, input
// methods and undo become edits of the control; paints go through its WndProc.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "control/lumivex.h"
#include "forms/qt/rich_text_view.h"
#include "ink.h"
#include "tests/control/box_colours.h"

namespace {

using Forms::Color;
using Forms::EditKind;
using Forms::RichTextView;
using Ink::inkIn;
using Ink::near;

/// One letter per character, as the control tests read them.
QString colours(const Forms::RichTextBox& box) { return QString::fromStdString(ControlTest::colours(box)); }

/// The colours of text coloured whole by a fresh control: what typing the
/// same text line by line must end in.
QString colouredWhole(const Forms::RichTextBox& like) {
  Ondrel::Lumivex fresh;
  fresh.Text(std::u16string_view(like.Text().str()));
  fresh.ProcessAllLines();
  return colours(fresh);
}

QString text(const Forms::RichTextBox& box) {
  const std::u16string s = box.Text().str();
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

/// A control that counts its text-changed hook.
class Counting : public Ondrel::Lumivex {
 public:
  int changes = 0;

 protected:
  void OnTextChanged(const Forms::EventArgs& e) override {
    ++changes;
    Lumivex::OnTextChanged(e);
  }
};

/// A rich-text box whose WndProc holds paint messages back while `hold` is set.
class Holding : public Forms::RichTextBox {
 public:
  bool hold = false;

 protected:
  void WndProc(Forms::Message& m) override {
    if (m.Msg == Forms::WM_PAINT && hold) {
      m.Result = 0;
      return;
    }
    RichTextBox::WndProc(m);
  }
};

/// A control with a text, coloured whole, in a shown view.
struct Shown {
  Counting box;
  RichTextView view{box};

  explicit Shown(std::u16string_view initial = u"") {
    box.Text(initial);
    box.ProcessAllLines();
    box.changes = 0;
    view.resize(640, 320);
    view.show();
    view.setFocus();
  }
};

}  // namespace

class RichTextViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A caret that blinks would make what a grab shows depend on timing.
    QApplication::setCursorFlashTime(0);
  }

  void typingALineColoursItAfterEveryKey() {
    Shown s;
    const QString line = QStringLiteral("if ( count >= 10 ) write count ;");
    for (QChar c : line) {
      QTest::keyClicks(&s.view, QString(c));
      QCOMPARE(colours(s.box), colouredWhole(s.box));
    }
    QCOMPARE(text(s.box), line);
    QCOMPARE(colours(s.box), QStringLiteral("BBKRKKKKKKKRRKCCKRKBBBBBKKKKKKKR"));
    QCOMPARE(s.box.changes, line.size());  // every key through the text-changed hook, once
    QCOMPARE(s.view.Caret(), line.size());
  }

  void enterSplitsALineAndBothHalvesAreRecoloured() {
    Shown s(u"whilex = 1;");
    s.view.SetSelection(5, 5);
    QTest::keyClick(&s.view, Qt::Key_Return);
    QCOMPARE(text(s.box), QStringLiteral("while\nx = 1;"));
    // "while" became a keyword: the control recolours the line above too.
    QCOMPARE(colours(s.box), QStringLiteral("BBBBB|KKRKCR"));
    QCOMPARE(s.view.CaretLine(), 1);
    QCOMPARE(s.view.CaretColumn(), 0);
  }

  void backspaceJoinsLinesAndDeletesWholeCharacters() {
    Shown s(u"if (a)\nwrite b;");
    s.view.SetSelection(7, 7);
    QTest::keyClick(&s.view, Qt::Key_Backspace);
    QCOMPARE(text(s.box), QStringLiteral("if (a)write b;"));
    QCOMPARE(colours(s.box), QStringLiteral("BBKRKRBBBBBKKR"));
    QCOMPARE(s.view.Caret(), 6);

    // A surrogate pair is one character for the caret and for deletion.
    s.box.Text(u"x\U0001F600y\U0001F600");
    s.view.SetSelection(0, 0);
    QTest::keyClick(&s.view, Qt::Key_Right);
    QTest::keyClick(&s.view, Qt::Key_Right);
    QCOMPARE(s.view.Caret(), 3);
    QTest::keyClick(&s.view, Qt::Key_Left);
    QCOMPARE(s.view.Caret(), 1);
    QTest::keyClick(&s.view, Qt::Key_Delete);
    QCOMPARE(text(s.box), QStringLiteral("xy\U0001F600"));
    QTest::keyClick(&s.view, Qt::Key_End);
    QTest::keyClick(&s.view, Qt::Key_Backspace);
    QCOMPARE(text(s.box), QStringLiteral("xy"));
    QTest::keyClick(&s.view, Qt::Key_Home);
    QTest::keyClick(&s.view, Qt::Key_Backspace);  // nothing before the start
    QCOMPARE(text(s.box), QStringLiteral("xy"));
  }

  void shiftArrowsSelectAndTypingReplacesTheSelection() {
    Shown s(u"if (a) write b;\nx = 1;");
    s.view.SetSelection(7, 7);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&s.view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(s.view.Anchor(), 7);
    QCOMPARE(s.view.Caret(), 12);
    QCOMPARE(s.box.SelectedText(), u"write");
    QTest::keyClicks(&s.view, QStringLiteral("read"));
    QCOMPARE(text(s.box), QStringLiteral("if (a) read b;\nx = 1;"));
    QCOMPARE(colours(s.box), colouredWhole(s.box));

    // Shift+Down reaches the same column of the next line; Shift+Up comes back.
    s.view.SetSelection(3, 3);
    QTest::keyClick(&s.view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(s.view.Caret(), 18);
    QTest::keyClick(&s.view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(s.view.Caret(), 3);
    QTest::keyClick(&s.view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(s.box.SelectedText(), u"(a) read b;");
    QTest::keyClick(&s.view, Qt::Key_Left);  // collapses to the selection's start
    QCOMPARE(s.view.Caret(), 3);
    QCOMPARE(s.view.Anchor(), 3);
  }

  void pastingSeveralLinesIsOneStepAndReportedAsSuch() {
    Shown s(u"int x;\n");
    QSignalSpy edits(&s.view, &RichTextView::edited);
    s.view.SetSelection(7, 7);
    QGuiApplication::clipboard()->setText(QStringLiteral("while (x) do\r\n{ x = 1; }"));
    QTest::keyClick(&s.view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("int x;\nwhile (x) do\n{ x = 1; }"));
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits[0][0].value<EditKind>(), EditKind::Paste);
    QCOMPARE(edits[0][1].toBool(), true);
    // The control recolours every line of the paste, with no code of the host's.
    QCOMPARE(colours(s.box), colouredWhole(s.box));

    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("int x;\n"));
    QTest::keyClick(&s.view, Qt::Key_X, Qt::ControlModifier);  // nothing selected: nothing cut
    s.view.SetSelection(0, 3);
    QTest::keyClick(&s.view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("int"));
    QCOMPARE(text(s.box), QStringLiteral(" x;\n"));
  }

  void aPastedCarriageReturnNeverStandsBeforeALineFeed() {
    // A lone CR at the end of the pasted text, before the text's own LF, and
    // one in its middle both arrive as line breaks.
    Shown s(u"a\nb");
    s.view.SetSelection(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ry\r"));
    QTest::keyClick(&s.view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("ax\ny\n\nb"));
  }

  void undoAndRedoGoThroughTheTextChangedHook() {
    Shown s;
    QTest::keyClicks(&s.view, QStringLiteral("while x"));
    const int typed = s.box.changes;
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("while "));
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("while"));
    QCOMPARE(colours(s.box), QStringLiteral("BBBBB"));
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(s.box), QString());
    QVERIFY(!s.box.CanUndo());  // the colouring of every key left no step behind
    QCOMPARE(s.box.changes, typed + 3);

    QTest::keyClick(&s.view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(text(s.box), QStringLiteral("while"));
    QCOMPARE(colours(s.box), QStringLiteral("BBBBB"));
    QCOMPARE(s.view.Caret(), 5);
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&s.view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(text(s.box), QStringLiteral("while x"));
    QCOMPARE(colours(s.box), QStringLiteral("BBBBBKK"));
    QVERIFY(!s.box.CanRedo());
  }

  void aGrabShowsTheColoursOfTheModel() {
    Shown s;
    QTest::keyClicks(&s.view, QStringLiteral("if (count >= 10) write count;"));
    s.view.clearFocus();  // no caret over the characters
    const QImage image = s.view.viewport()->grab().toImage();
    const struct {
      int32_t pos;
      Color colour;
    } cells[] = {
        {0, Color::Blue}, {1, Color::Blue}, {3, Color::Red}, {4, Color::Black}, {10, Color::Red},
        {13, Color::DarkCyan}, {14, Color::DarkCyan}, {15, Color::Red}, {17, Color::Blue}, {28, Color::Red},
    };
    for (const auto& cell : cells) {
      const QColor ink = inkIn(image, s.view.CharacterRect(cell.pos));
      QVERIFY2(near(ink, cell.colour), qPrintable(QStringLiteral("character %1 painted %2, expected #%3")
                                                      .arg(cell.pos)
                                                      .arg(ink.name())
                                                      .arg(cell.colour.ToArgb() & 0xFFFFFF, 6, 16, QChar('0'))));
    }
    QCOMPARE(inkIn(image, s.view.CharacterRect(2)), QColor(Qt::white));  // a blank
  }

  // Two views of one box: each has its own caret, and what is typed in one
  // is painted, in the control's colours, by both.
  void twoViewsShowOneBox() {
    Counting box;  // first: it outlives both views
    RichTextView left(box);
    RichTextView right(box);
    for (RichTextView* v : {&left, &right}) {
      v->resize(320, 160);
      v->show();
      QVERIFY(QTest::qWaitForWindowExposed(v));
    }
    left.setFocus();
    QTest::keyClicks(&left, QStringLiteral("while x"));
    right.SetSelection(0, 0);
    QCOMPARE(left.Caret(), 7);
    QCOMPARE(right.Caret(), 0);
    left.SetSelection(2, 2);
    QTest::keyClick(&right, Qt::Key_End);
    QTest::keyClicks(&right, QStringLiteral(";"));
    QCOMPARE(left.Caret(), 2);  // an edit behind a caret leaves it
    QTest::keyClick(&right, Qt::Key_Home);
    QTest::keyClicks(&right, QStringLiteral(" "));
    QCOMPARE(text(box), QStringLiteral(" while x;"));
    QCOMPARE(left.Caret(), 3);  // one before it carries it along
    QCoreApplication::processEvents();
    for (RichTextView* v : {&left, &right}) {
      v->clearFocus();
      const QImage image = v->viewport()->grab().toImage();
      QVERIFY(near(inkIn(image, v->CharacterRect(1)), Color::Blue));
      QVERIFY(near(inkIn(image, v->CharacterRect(8)), Color::Red));
    }
  }

  void aHeldBackPaintDrawsNothingAndComesAgain() {
    Holding box;
    RichTextView view(box);
    box.Text(u"abc");
    view.resize(320, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!box.IsInvalid());
    QSignalSpy paints(&view, &RichTextView::painted);

    box.hold = true;
    box.Select(0, 3);
    box.SelectionColor(Color::Red);
    const int before = box.PaintCount();
    view.viewport()->repaint();
    QTest::qWait(50);
    QCOMPARE(box.PaintCount(), before);  // every paint event so far was held back
    QCOMPARE(paints.size(), 0);
    QVERIFY(box.IsInvalid());

    box.hold = false;  // the view asks again by itself
    QTRY_VERIFY(box.PaintCount() > before);
    QVERIFY(!box.IsInvalid());
    QVERIFY(paints.size() > 0);
    view.clearFocus();
    const QImage image = view.viewport()->grab().toImage();
    QVERIFY(near(inkIn(image, view.CharacterRect(1)), Color::Red));
  }

  void recolouringKeepsCaretSelectionAndScrollPosition() {
    std::u16string many;
    for (int i = 0; i < 200; ++i) many += u"if (x) write x;\n";
    Shown s(many);
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    const int32_t line = 120 * 16;
    s.view.SetSelection(line + 7, line + 12);
    const int32_t first = s.view.FirstVisibleLine();
    QVERIFY(first > 0 && first <= 120);

    s.box.ProcessAllLines();  // moves the box's selection, not the view's
    QCoreApplication::processEvents();
    QCOMPARE(s.view.Anchor(), line + 7);
    QCOMPARE(s.view.Caret(), line + 12);
    QCOMPARE(s.view.FirstVisibleLine(), first);
    QTest::keyClicks(&s.view, QStringLiteral("read"));  // still types over the selection
    QCOMPARE(s.box.Model().Substr(line, 15), u"if (x) read x;\n");

    QTest::keyClick(&s.view, Qt::Key_End, Qt::ControlModifier);  // the caret's move scrolls
    QCOMPARE(s.view.CaretLine(), 200);
    QVERIFY(s.view.FirstVisibleLine() > first);
    QCOMPARE(s.view.verticalScrollBar()->value(), s.view.verticalScrollBar()->maximum());
  }

  void anOpenCompositionIsNotRecoloured() {
    Shown s(u"x = ");
    s.view.SetSelection(4, 4);
    QSignalSpy edits(&s.view, &RichTextView::edited);
    QInputMethodEvent compose(QStringLiteral("whi"), {});
    QApplication::sendEvent(&s.view, &compose);
    QCOMPARE(s.view.Preedit(), QStringLiteral("whi"));
    QCOMPARE(text(s.box), QStringLiteral("x = "));
    QCOMPARE(s.box.changes, 0);
    QCOMPARE(edits.size(), 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("while"));
    QApplication::sendEvent(&s.view, &commit);
    QCOMPARE(s.view.Preedit(), QString());
    QCOMPARE(text(s.box), QStringLiteral("x = while"));
    QCOMPARE(colours(s.box), QStringLiteral("KKRKBBBBB"));
    QCOMPARE(s.box.changes, 1);
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits[0][0].value<EditKind>(), EditKind::InputMethod);
  }

  void mouseClickDragAndDoubleClickSelect() {
    Shown s(u"if (count >= 10) write count;");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    const auto leftOf = [&](int32_t pos) {
      const QRect r = s.view.CharacterRect(pos);
      return QPoint(r.left() + 1, r.center().y());
    };
    QWidget* surface = s.view.viewport();
    QTest::mouseClick(surface, Qt::LeftButton, {}, leftOf(4));
    QCOMPARE(s.view.Caret(), 4);
    QCOMPARE(s.view.Anchor(), 4);

    QTest::mousePress(surface, Qt::LeftButton, {}, leftOf(4));
    QMouseEvent drag(QEvent::MouseMove, leftOf(9), surface->mapToGlobal(leftOf(9)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &drag);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, leftOf(9));
    QCOMPARE(s.box.SelectedText(), u"count");

    QTest::mouseDClick(surface, Qt::LeftButton, {}, s.view.CharacterRect(19).center());
    QCOMPARE(s.view.Anchor(), 17);
    QCOMPARE(s.view.Caret(), 22);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, leftOf(28));
    QCOMPARE(s.box.SelectedText(), u"write count");
  }

  // A press right after a double-click, where it was, selects the whole line.
  void aTripleClickSelectsTheLine() {
    Shown s(u"int a;\nwrite a;\nread a;");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    QWidget* surface = s.view.viewport();
    const QPoint at = s.view.CharacterRect(9).center();
    QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
    QCOMPARE(s.box.SelectedText(), u"write");
    QTest::mousePress(surface, Qt::LeftButton, {}, at, 10);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
    QCOMPARE(s.box.SelectedText(), u"write a;\n");
  }

  // Tab and Shift+Tab edit the text: neither moves the keyboard focus to the
  // next widget, and the view keeps it for what is typed next.
  void shiftTabUnindentsAndKeepsTheFocus() {
    Counting box;  // first: it outlives the window and the view in it
    box.Text(u"    int a;\n    int b;");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new RichTextView(box);
    auto* other = new QLineEdit;
    layout->addWidget(view);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->setFocus();
    view->SetSelection(0, box.TextLength());
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(text(box), QStringLiteral("int a;\nint b;"));
    QVERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(text(box), QStringLiteral("    int a;\n    int b;"));
    QVERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("x"));
    QCOMPARE(text(box), QStringLiteral("    int a;\n    int b;x"));
  }

  // Wrapped, a long line takes rows of the viewport's width: a character past
  // the width is drawn on the next row at the left, a click there finds it,
  // the caret at the line's end is scrolled to, and nothing scrolls sideways.
  void wordWrapPutsALongLineOnRows() {
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    s.view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // a width that stays
    s.view.SetWordWrap(true);
    QCoreApplication::processEvents();
    const int width = static_cast<int>((s.view.viewport()->width() - 8) / s.view.CellWidth());
    std::u16string line(static_cast<std::size_t>(width) * 3 + 5, u'a');
    line[static_cast<std::size_t>(width)] = u'(';  // the first character of the second row
    s.box.Text(line + u"\nif");
    s.box.ProcessAllLines();
    QCOMPARE(s.view.RowsOf(0), 4);
    QCOMPARE(s.view.LineTop(1), 4 * s.view.LineHeight());
    const QRect second = s.view.CharacterRect(width);
    QCOMPARE(second.top(), s.view.LineHeight());
    QCOMPARE(second.left(), s.view.CharacterRect(0).left());
    QCOMPARE(s.view.PositionAt(second.center() - QPoint(second.width() / 4, 0)), width);
    QCOMPARE(s.view.CharacterRect(s.box.TextLength() - 1).top(), 4 * s.view.LineHeight());  // "if", below the rows
    s.view.clearFocus();
    QCoreApplication::processEvents();
    const QImage image = s.view.viewport()->grab().toImage();
    QVERIFY(near(inkIn(image, second), Color::Red));
    QVERIFY(near(inkIn(image, s.view.CharacterRect(s.box.TextLength() - 2)), Color::Blue));
    QCOMPARE(s.view.horizontalScrollBar()->maximum(), 0);

    // A line of many rows at the top: the caret at its end is brought into view.
    std::u16string tall;
    for (int i = 0; i < 40; ++i) tall += u"x\n";
    s.box.Text(tall + std::u16string(static_cast<std::size_t>(width) * 4, u'b'));
    s.view.setFocus();
    QTest::keyClick(&s.view, Qt::Key_End, Qt::ControlModifier);
    const QRect caret = s.view.CharacterRect(s.view.Caret());
    QVERIFY(caret.top() >= 0);
    QVERIFY(caret.bottom() < s.view.viewport()->height());
    s.view.SetWordWrap(false);
    QCOMPARE(s.view.RowsOf(40), 1);
  }

  // Insert switches to overwriting and back; Shift+Insert pastes, Ctrl+wheel zooms.
  void insertOverwritesAndCtrlWheelZooms() {
    Shown s(u"abcd");
    QVERIFY(QTest::qWaitForWindowExposed(&s.view));
    QSignalSpy overwrite(&s.view, &RichTextView::overwriteChanged);
    QSignalSpy edits(&s.view, &RichTextView::edited);
    QTest::keyClick(&s.view, Qt::Key_Right);  // a move is no edit
    QCOMPARE(edits.size(), 0);
    s.view.SetSelection(1, 1);
    QTest::keyClick(&s.view, Qt::Key_Insert);
    QTest::keyClicks(&s.view, QStringLiteral("XY"));
    QCOMPARE(text(s.box), QStringLiteral("aXYd"));
    QTest::keyClick(&s.view, Qt::Key_Insert);
    QCOMPARE(overwrite.size(), 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("-"));
    QTest::keyClick(&s.view, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(text(s.box), QStringLiteral("aXY-d"));

    const int height = s.view.LineHeight();
    QWheelEvent wheel(QPointF(10, 10), s.view.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.view.viewport(), &wheel);
    QCOMPARE(s.view.ZoomSteps(), 2);
    QVERIFY(s.view.LineHeight() > height);
    QTest::keyClick(&s.view, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(s.view.ZoomSteps(), 0);
    QCOMPARE(s.view.LineHeight(), height);
  }
};

QTEST_MAIN(RichTextViewTest)
#include "rich_text_view_test.moc"
