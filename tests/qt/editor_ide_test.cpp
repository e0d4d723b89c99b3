// lumivex-editor as a small IDE: its file menu and recent files, a save that
// fails, find and replace, go to line, the line-number gutter, the wavy
// underlines of lines whose scan stopped early, and the lexeme dock.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "diagnostic_overlay.h"
#include "editor_window.h"
#include "file_bytes.h"
#include "find_bar.h"
#include "match_overlay.h"
#include "lexeme_panel.h"
#include "line_gutter.h"
#include "ink.h"
#include "recent_files.h"

namespace {

using Editor::EditorWindow;

using FileBytes::readAll;
using FileBytes::writeAll;

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

/// Runs act on the next modal dialog as soon as it shows.
void onNextDialog(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog != nullptr && dialog->isVisible()) {
      poll->stop();
      poll->deleteLater();
      act(dialog);
    }
  });
  poll->start();
}

/// Clicks the button of the next message box that carries text, and then,
/// when a further text is given, that of the message box after it.
void answerNextMessage(const QString& text, const QString& then = {}) {
  onNextDialog([text, then](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box != nullptr);
    if (!then.isEmpty()) {
      QObject::connect(box, &QDialog::finished, [then] { answerNextMessage(then); });
    }
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == text) {
        b->click();
        return;
      }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + text));
  });
}

/// True when every character of box that lies in a span has the colour a
/// fresh control gives the same text coloured whole.
bool colouredWhole(const Forms::RichTextBox& box) {
  Ondrel::Lumivex fresh;
  fresh.Text(std::u16string_view(box.Text().str()));
  fresh.ProcessAllLines();
  for (int32_t i = 0; i < box.TextLength(); ++i) {
    if (box.Model().CharAt(i) != u'\n' && box.Model().ColorAt(i) != fresh.Model().ColorAt(i)) return false;
  }
  return true;
}

QString diagnosticText(EditorWindow& window) {
  auto* label = window.statusBar()->findChild<QLabel*>(QStringLiteral("diagnostic"));
  return label == nullptr ? QStringLiteral("<none>") : label->text();
}

/// A window shown and active with text in it.
struct ShownWindow {
  explicit ShownWindow(std::u16string_view text, const std::string& path = "") {
    window.Open(path, text, {});
    window.show();
    ok = QTest::qWaitForWindowActive(&window);
  }
  EditorWindow window;
  bool ok = false;
};

}  // namespace

class EditorIdeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, "Lumivex", "lumivex-editor");
    QFile::remove(stored.fileName());
  }

  void recentFilesKeepEightNewestFirstAsBytes() {
    Editor::RecentFiles recent;
    for (int i = 0; i < 10; ++i) recent.Add("/src/f" + std::to_string(i) + ".lum");
    recent.Add("/src/./f5.lum");   // another spelling of an entry moves it to the front
    recent.Add("/src/\xff.lum");  // not UTF-8: kept as the bytes it is
    const std::vector<std::string> expected = {"/src/\xff.lum", "/src/f5.lum", "/src/f9.lum", "/src/f8.lum",
                                               "/src/f7.lum",   "/src/f6.lum", "/src/f4.lum", "/src/f3.lum"};
    QCOMPARE(recent.Paths(), expected);
    QTemporaryDir dir;
    QSettings stored(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    recent.Store(stored);
    stored.sync();
    QSettings again(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    Editor::RecentFiles loaded;
    loaded.Load(again);
    QCOMPARE(loaded.Paths(), expected);
  }

  // "lnk/../x.lum" with lnk -> real/sub is real/x.lum; made lexically normal
  // it was the folder's own x.lum, another file, which Open recent opened and
  // Save overwrote.
  void aRecentFileAfterALinkAndDotDotIsTheFileThatWasOpened() {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directories(root / "real" / "sub");
    std::filesystem::create_directory_symlink(root / "real" / "sub", root / "lnk");
    { std::ofstream(root / "real" / "x.lum") << "int opened;\n"; }
    { std::ofstream(root / "x.lum") << "int other;\n"; }
    Editor::RecentFiles recent;
    recent.Add((root / "lnk" / ".." / "x.lum").string());
    QVERIFY(std::filesystem::equivalent(recent.Paths().front(), root / "real" / "x.lum"));
  }

  void theFileMenuOpensCreatesAndSavesAsAndRemembers() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.lum"));
    const QString c = dir.filePath(QStringLiteral("c.lum"));
    const QString d = dir.filePath(QStringLiteral("d & e.lum"));
    const QString bad = dir.filePath(QStringLiteral("bad.lum"));
    writeAll(a, "int a;\r\n");
    writeAll(bad, "int \xff;");
    std::deque<QString> answers{bad, a, c, d};
    std::deque<EditorWindow::FileChoice> asked;
    {
      ShownWindow shown(u"");
      QVERIFY(shown.ok);
      EditorWindow& window = shown.window;
      window.SetFileChooser([&](EditorWindow::FileChoice choice) {
        asked.push_back(choice);
        const QString next = answers.front();
        answers.pop_front();
        return next;
      });
      Forms::RichTextView& view = window.View();

      // A file that is no source text is refused and the buffer kept.
      QTest::keyClicks(&view, QStringLiteral("keep"));
      answerNextMessage(QStringLiteral("Discard"), QStringLiteral("OK"));  // the question, then the refusal
      QTest::keyClick(&view, Qt::Key_O, Qt::ControlModifier);
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QVERIFY(window.Control().Text() == u"keep");
      QCOMPARE(window.Path().native(), std::string());

      answerNextMessage(QStringLiteral("Discard"));  // "keep" is still unsaved
      QTest::keyClick(&view, Qt::Key_O, Qt::ControlModifier);
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QVERIFY(window.Control().Text() == u"int a;\n");
      QCOMPARE(window.Path().native(), bytesOf(a));
      QCOMPARE(window.windowTitle(), QStringLiteral("a.lum[*] - lumivex-editor"));

      // New asks about the changes first; Discard leaves an untitled, empty buffer.
      QTest::keyClicks(&view, QStringLiteral("x"));
      answerNextMessage(QStringLiteral("Discard"));
      QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier);
      window.activateWindow();  // back from the message box
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QVERIFY(window.Control().Text() == u"");
      QCOMPARE(window.Path().native(), std::string());
      QVERIFY(!window.isWindowModified());
      QCOMPARE(readAll(a), QByteArray("int a;\r\n"));

      // Saving an untitled buffer asks where; Save As moves the buffer to another file.
      QTest::keyClicks(&view, QStringLiteral("x = 1;"));
      QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(readAll(c), QByteArray("x = 1;"));
      QCOMPARE(window.Path().native(), bytesOf(c));
      QTest::keyClicks(&view, QStringLiteral(" y"));
      QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(readAll(d), QByteArray("x = 1; y"));
      QCOMPARE(readAll(c), QByteArray("x = 1;"));
      QCOMPARE(window.Path().native(), bytesOf(d));
      QVERIFY(!window.isWindowModified());
      QCOMPARE(asked, (std::deque{EditorWindow::FileChoice::Open, EditorWindow::FileChoice::Open,
                                  EditorWindow::FileChoice::SaveAs, EditorWindow::FileChoice::SaveAs}));
    }

    // A new window remembers them, newest first, and opens them from its menu.
    EditorWindow next;
    QCOMPARE(next.Recent().Paths(), (std::vector{bytesOf(d), bytesOf(c), bytesOf(a)}));
    QMenu* recent = nullptr;
    for (QMenu* m : next.findChildren<QMenu*>()) {
      if (m->title() == QStringLiteral("Open &recent")) recent = m;
    }
    QVERIFY(recent != nullptr);
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 3);
    QCOMPARE(recent->actions()[0]->text(), dir.filePath(QStringLiteral("d && e.lum")));  // no shortcut mark
    QCOMPARE(recent->actions()[2]->text(), a);
    recent->actions()[2]->trigger();
    QVERIFY(next.Control().Text() == u"int a;\n");
    QCOMPARE(next.Recent().Paths().front(), bytesOf(a));

    // An entry whose file is gone says so and leaves the list.
    QVERIFY(QFile::remove(c));
    emit recent->aboutToShow();
    QAction* gone = nullptr;
    for (QAction* action : recent->actions()) {
      if (action->text() == c) gone = action;
    }
    QVERIFY(gone != nullptr);
    answerNextMessage(QStringLiteral("OK"));
    gone->trigger();
    QVERIFY(next.Control().Text() == u"int a;\n");
    QCOMPARE(next.Recent().Paths(), (std::vector{bytesOf(a), bytesOf(d)}));
  }

  void aFailedSaveOffersSaveAsAndLosesNothing() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const QString lost = dir.filePath(QStringLiteral("gone/x.lum"));
    const QString rescue = dir.filePath(QStringLiteral("rescue.lum"));
    ShownWindow shown(u"int x;", bytesOf(lost));
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());  // its folder vanished
    int asked = 0;
    window.SetFileChooser([&](EditorWindow::FileChoice) {
      ++asked;
      return rescue;
    });
    window.View().SetSelection(6, 6);
    QTest::keyClicks(&window.View(), QStringLiteral(" x = 2;"));

    // Cancel: nothing saved, the buffer still modified and still that file's.
    answerNextMessage(QStringLiteral("Cancel"));
    QVERIFY(!window.Save());
    QVERIFY(window.isWindowModified());
    QCOMPARE(window.Path().native(), bytesOf(lost));
    QCOMPARE(asked, 0);

    // Save As from the same message: the text reaches the new file.
    answerNextMessage(QStringLiteral("Save &as..."));
    QVERIFY(window.Save());
    QCOMPARE(asked, 1);
    QCOMPARE(readAll(rescue), QByteArray("int x; x = 2;"));
    QCOMPARE(window.Path().native(), bytesOf(rescue));
    QVERIFY(!window.isWindowModified());
  }

  void findSelectsMatchesBothWaysWithOrWithoutCase() {
    ShownWindow shown(u"int a;\nint b;\nINT c;\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::FindBar& bar = window.Finder();
    view.SetSelection(0, 3);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar.isVisible());
    QCOMPARE(bar.FindField().text(), QStringLiteral("int"));  // taken from the selection
    QVERIFY(bar.FindField().hasFocus());

    const auto selection = [&view] { return std::pair{view.Anchor(), view.Caret()}; };
    using Sel = std::pair<decltype(view.Anchor()), decltype(view.Caret())>;
    QTest::keyClick(&bar.FindField(), Qt::Key_Return);
    QCOMPARE(selection(), Sel(7, 10));
    QTest::keyClick(&bar.FindField(), Qt::Key_F3);
    QCOMPARE(selection(), Sel(14, 17));  // "INT": the case does not count
    QTest::keyClick(&bar.FindField(), Qt::Key_F3);
    QCOMPARE(selection(), Sel(0, 3));  // round again
    QTest::keyClick(&bar.FindField(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selection(), Sel(14, 17));

    bar.MatchCase().setChecked(true);
    QVERIFY(bar.Find(true));
    QCOMPARE(selection(), Sel(0, 3));
    QVERIFY(bar.Find(false));
    QCOMPARE(selection(), Sel(7, 10));

    bar.FindField().setText(QStringLiteral("float"));
    QVERIFY(!bar.Find(true));
    QCOMPARE(bar.Note(), QStringLiteral("No match"));
    QCOMPARE(selection(), Sel(7, 10));
    QTest::keyClick(&bar.FindField(), Qt::Key_Escape);
    QVERIFY(!bar.isVisible());
    QVERIFY(view.hasFocus());
  }

  void replaceChangesMatchesAsOneUndoableStepInTheRightColours() {
    ShownWindow shown(u"int a;\nint b;\nINT c; write(a);\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::FindBar& bar = window.Finder();
    QTest::keyClick(&view, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar.ReplaceField().isVisible());
    bar.FindField().setText(QStringLiteral("int"));
    bar.ReplaceField().setText(QStringLiteral("real"));

    // The first Replace only finds; the next one replaces that match and finds on.
    QVERIFY(bar.ReplaceOne());
    QCOMPARE(view.Anchor(), 0);
    QVERIFY(bar.ReplaceOne());
    QVERIFY(window.Control().Text() == u"real a;\nint b;\nINT c; write(a);\n");
    QCOMPARE(window.Control().Model().ColorAt(0), Forms::Color::Blue);  // "real" is a keyword
    QVERIFY(window.isWindowModified());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Control().Text() == u"int a;\nint b;\nINT c; write(a);\n");

    // Replace all, case ignored, "print" untouched; one undo takes it all back.
    QCOMPARE(bar.ReplaceAll(), 3);
    QCOMPARE(bar.Note(), QStringLiteral("3 replaced"));
    QVERIFY(window.Control().Text() == u"real a;\nreal b;\nreal c; write(a);\n");
    QVERIFY(colouredWhole(window.Control()));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Control().Text() == u"int a;\nint b;\nINT c; write(a);\n");
    QVERIFY(colouredWhole(window.Control()));

    // A replacement that brings line breaks recolours the lines it made.
    window.ReplaceRange(3, 1, u"\nwhile (a) {\nb = 1;\n}\n");
    QVERIFY(colouredWhole(window.Control()));
    QCOMPARE(view.Caret(), 3 + 22);
  }

  // Every match is marked and counted while the text to find is typed; whole
  // word and regular expressions narrow it; replace all stays one step.
  void findMarksAndCountsEveryMatchWhileTyping() {
    ShownWindow shown(u"program a;\nint a; a = a + 1; write(a1);\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::FindBar& bar = window.Finder();
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(&bar.FindField(), QStringLiteral("a"));
    QTRY_COMPARE(bar.Overlay().Matches().size(), std::size_t{6});
    QCOMPARE(bar.Note(), QStringLiteral("6 matches"));
    const QRect mark = bar.Overlay().MarksOf(bar.Overlay().Matches()[0]).at(0);
    QCOMPARE(mark.left(), view.CharacterRect(5).left());  // the "a" of "program"
    QTest::qWait(50);
    const QColor marked = view.viewport()->grab().toImage().pixelColor(mark.left() + 1, mark.top() + 1);
    QVERIFY2(marked.red() > 200 && marked.green() > 150 && marked.blue() < 200, qPrintable(marked.name()));

    bar.WholeWord().setChecked(true);
    QTRY_COMPARE(bar.Overlay().Matches().size(), std::size_t{4});
    QVERIFY(bar.Find(true));
    QCOMPARE(bar.Note(), QStringLiteral("1 of 4"));
    QCOMPARE(view.Anchor(), 8);

    bar.RegularExpression().setChecked(true);
    bar.WholeWord().setChecked(false);
    bar.FindField().setText(QStringLiteral("a[0-9]|gr"));
    QTRY_COMPARE(bar.Overlay().Matches().size(), std::size_t{2});
    bar.FindField().setText(QStringLiteral("(a"));
    QTRY_VERIFY(bar.Note().startsWith(QStringLiteral("Not an expression")));
    QVERIFY(bar.Overlay().Matches().empty());

    // Whole-word replace of "a" with "bb" leaves "program" and "a1" alone, as one step.
    bar.RegularExpression().setChecked(false);
    bar.WholeWord().setChecked(true);
    bar.FindField().setText(QStringLiteral("a"));
    bar.ReplaceField().setText(QStringLiteral("bb"));
    QCOMPARE(bar.ReplaceAll(), 4);
    QVERIFY(window.Control().Text() == u"program bb;\nint bb; bb = bb + 1; write(a1);\n");
    QVERIFY(colouredWhole(window.Control()));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Control().Text() == u"program a;\nint a; a = a + 1; write(a1);\n");

    // A regular expression's groups in the replacement.
    bar.WholeWord().setChecked(false);
    bar.RegularExpression().setChecked(true);
    bar.FindField().setText(QStringLiteral("(\\w+) \\+ (\\w+)"));
    bar.ReplaceField().setText(QStringLiteral("\\2 + \\1"));
    QCOMPARE(bar.ReplaceAll(), 1);
    QVERIFY(window.Control().Text() == u"program a;\nint a; a = 1 + a; write(a1);\n");
  }

  void goToLineTakesTheCaretToTheStartOfTheLine() {
    ShownWindow shown(u"a\nbb\nccc\ndddd");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    onNextDialog([](QWidget* dialog) {
      auto* input = qobject_cast<QInputDialog*>(dialog);
      QVERIFY(input != nullptr);
      QCOMPARE(input->intMaximum(), 4);
      input->setIntValue(3);
      input->accept();
    });
    QTest::keyClick(&view, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(view.Caret(), 5);
    QCOMPARE(view.CaretLine(), 2);
    const struct {
      int64_t line;
      int32_t caret;
    } cases[] = {{1, 0}, {4, 9}, {0, 0}, {99, 9}};
    for (const auto& c : cases) {
      window.GoToLine(c.line);
      QCOMPARE(view.Caret(), c.caret);
      QCOMPARE(view.Anchor(), c.caret);
    }
  }

  void theGutterNumbersEveryVisibleLineLevelWithIt() {
    std::u16string text;
    for (int i = 0; i < 9; ++i) text += u"x = 1;\n";
    ShownWindow shown(text);
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::LineGutter& gutter = window.Gutter();
    QTest::qWait(50);
    const int narrow = gutter.width();

    // Ink on the rows of lines 1 to 10 (the text ends in a line break), none below.
    const QImage image = window.grab().toImage();
    const int gutterLeft = gutter.mapTo(&window, QPoint(0, 0)).x();
    for (int row = 0; row < 14; ++row) {
      const int y = view.viewport()->mapTo(&window, view.GridOrigin()).y() + row * view.LineHeight();
      const QColor ink = Ink::inkIn(image, QRect(gutterLeft, y, gutter.width(), view.LineHeight()));
      QCOMPARE(ink.lightness() < 140, row < 10);
      QCOMPARE(gutter.LineAt(QPoint(2, gutter.mapFrom(&window, QPoint(0, y + 3)).y())), row < 10 ? row : -1);
    }

    // A click on a number selects its line.
    const int y3 = gutter.mapFromGlobal(view.viewport()->mapToGlobal(QPoint(0, 2 * view.LineHeight() + 3))).y();
    QTest::mouseClick(&gutter, Qt::LeftButton, {}, QPoint(5, y3));
    QCOMPARE(view.Anchor(), 14);
    QCOMPARE(view.Caret(), 21);

    // More digits widen it; scrolling moves the numbers with the text.
    for (int i = 0; i < 200; ++i) text += u"y = 2;\n";
    window.Open("", text, {});
    QTest::qWait(50);
    QVERIFY(gutter.width() > narrow);
    view.verticalScrollBar()->setValue(150);
    const int top = gutter.mapFromGlobal(view.viewport()->mapToGlobal(QPoint(0, 3))).y();
    QCOMPARE(gutter.LineAt(QPoint(2, top)), 150);
  }

  // Every stop of the file scanner on the text as it would be saved, each
  // underlined from its place to the end of its lexeme (of its line for a
  // quoted text or comment left open), in the words lexlist uses.
  void everyStopIsUnderlinedAndExplained() {
    ShownWindow shown(u"int x\nx = 1 ! 2 @ y\nwrite(\"open\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::DiagnosticOverlay& overlay = window.Diagnostics();
    QTest::qWait(50);

    QVERIFY(overlay.UnderlinedRect(0).isEmpty());
    const auto notes = overlay.NotesOn(1);
    QCOMPARE(notes.size(), std::size_t{2});
    const QRect bang = overlay.UnderlinedRect(notes[0]);
    QCOMPARE(bang.left(), view.CharacterRect(6 + 6).left());        // from the "!"
    QCOMPARE(bang.right(), view.CharacterRect(6 + 7).left() - 1);  // to its end
    const QRect at = overlay.UnderlinedRect(notes[1]);
    QCOMPARE(at.left(), view.CharacterRect(6 + 10).left());  // the "@" after it
    QCOMPARE(at.right(), view.CharacterRect(6 + 11).left() - 1);
    const QRect quote = overlay.UnderlinedRect(2);
    QCOMPARE(quote.left(), view.CharacterRect(20 + 6).left());    // from the quote
    QCOMPARE(quote.right(), view.CharacterRect(20 + 11).left() - 1);  // to the line's end

    const QImage image = view.viewport()->grab().toImage();
    QVERIFY(Ink::redPixels(image, bang.adjusted(0, bang.height() / 2, 0, 0)) > bang.width() / 2);
    QVERIFY(Ink::redPixels(image, at.adjusted(0, at.height() / 2, 0, 0)) > at.width() / 2);
    const QRect clean = view.CharacterRect(0).united(view.CharacterRect(5));
    QCOMPARE(Ink::redPixels(image, clean), 0);
    const QRect between = QRect(view.CharacterRect(6 + 7).topLeft(), view.CharacterRect(6 + 9).bottomRight());
    QCOMPARE(Ink::redPixels(image, between.adjusted(2, between.height() - 4, -2, 0)), 0);

    // The place and the reason in a tooltip over the stretch, and in the status line on its line.
    const QString reason = QStringLiteral("2:7: lone '!' (only \"!=\" is a delimiter; \"not\" negates) [lone-bang]");
    QHelpEvent help(QEvent::ToolTip, bang.center(), view.viewport()->mapToGlobal(bang.center()));
    QApplication::sendEvent(view.viewport(), &help);
    QCOMPARE(QToolTip::text(), reason);
    QCOMPARE(overlay.ReasonAt(view.CharacterRect(2).center()), QString());
    QCOMPARE(diagnosticText(window), QString());
    view.SetSelection(6 + 7, 6 + 7);
    QCOMPARE(diagnosticText(window), reason);
    view.SetSelection(6 + 11, 6 + 11);  // just after the "@"
    QVERIFY(diagnosticText(window).startsWith(QStringLiteral("2:11: unexpected '@'")));
    view.SetSelection(20, 20);
    QCOMPARE(diagnosticText(window), QStringLiteral("3:7: quoted text never closed (close the quoted text with a "
                                                    "double quote) [unclosed-quote]"));

    // The dock lists every stop with its reason; a click on one selects it.
    Editor::LexemePanel& panel = window.Lexemes();
    QCOMPARE(panel.Stops().rowCount(), 3);
    QCOMPARE(panel.Stops().data(panel.Stops().index(0), Qt::DisplayRole).toString(), reason);
    QListView& stops = panel.StopsView();
    QVERIFY(stops.isVisible());
    QTest::mouseClick(stops.viewport(), Qt::LeftButton, {}, stops.visualRect(panel.Stops().index(1)).center());
    QCOMPARE(view.Anchor(), 6 + 10);
    QCOMPARE(view.Caret(), 6 + 11);

    // Typing the "=" that was missing ends it at once, underline and status.
    view.SetSelection(6 + 7, 6 + 7);
    QTest::keyClicks(&view, QStringLiteral("="));
    QVERIFY(window.Control().Text() == u"int x\nx = 1 != 2 @ y\nwrite(\"open\n");
    QVERIFY(diagnosticText(window).startsWith(QStringLiteral("2:12: unexpected '@'")));  // the line's other stop
    QCOMPARE(overlay.NotesOn(1).size(), std::size_t{1});

    // A line break above moves the underline down with its line, and none stays behind.
    view.SetSelection(0, 0);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::qWait(50);
    const QImage moved = view.viewport()->grab().toImage();
    const QRect quoteBelow = overlay.UnderlinedRect(3);
    QCOMPARE(quoteBelow.left(), view.CharacterRect(1 + 6 + 15 + 6).left());  // the quote of the last line
    QVERIFY(Ink::redPixels(moved, quoteBelow.adjusted(0, quoteBelow.height() / 2, 0, 0)) > quoteBelow.width() / 2);
    const QRect behind(view.CharacterRect(1 + 6 + 8).left(), quoteBelow.top() - view.LineHeight() + quoteBelow.height() / 2,
                       2 * static_cast<int>(view.CellWidth()), quoteBelow.height() / 2);
    QCOMPARE(Ink::redPixels(moved, behind), 0);
  }

  // With View > Word wrap, an underline follows its line's rows: a quoted
  // text left open on a line of several rows is underlined on each of them,
  // and a stop on the line below a wrapped one lies under its own row.
  void underlinesFollowWrappedRows() {
    std::u16string words;
    for (int i = 0; i < 120; ++i) words += u"ab ";
    const std::u16string first = words + u"#";  // a stray character on its last row
    const std::u16string second = u"y = @;";
    const std::u16string open = u"\"" + words;  // runs to the end of the text
    ShownWindow shown(first + u"\n" + second + u"\n" + open);
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::DiagnosticOverlay& overlay = window.Diagnostics();
    QAction* wrap = nullptr;
    for (QAction* a : window.findChildren<QAction*>()) {
      if (a->text() == QStringLiteral("&Word wrap")) wrap = a;
    }
    QVERIFY(wrap != nullptr && wrap->isCheckable() && !wrap->isChecked());
    QVERIFY(!view.WordWrap());
    wrap->trigger();
    QVERIFY(view.WordWrap());
    QTRY_VERIFY(!window.AnalysisPending());
    QTest::qWait(50);
    const int rows = view.RowsOf(0);
    QVERIFY(rows >= 3);
    QCOMPARE(view.RowsOf(2), rows);
    const int h = view.LineHeight();
    const QImage image = view.viewport()->grab().toImage();

    const auto stray = overlay.NotesOn(0);
    QCOMPARE(stray.size(), std::size_t{1});
    const QRect hash = overlay.UnderlinedRect(stray[0]);
    QCOMPARE(hash.top(), (rows - 1) * h);  // the last row of the line
    QCOMPARE(hash.left(), view.CharacterRect(static_cast<int32_t>(words.size())).left());
    QVERIFY(Ink::redPixels(image, hash.adjusted(0, hash.height() / 2, 0, 0)) > hash.width() / 2);

    const int32_t secondStart = static_cast<int32_t>(first.size()) + 1;
    const auto at = overlay.NotesOn(1);
    QCOMPARE(at.size(), std::size_t{1});
    const QRect stop = overlay.UnderlinedRect(at[0]);
    QCOMPARE(stop.top(), rows * h);  // under its own row, below the wrapped line's rows
    QCOMPARE(stop.left(), view.CharacterRect(secondStart + 4).left());
    QVERIFY(Ink::redPixels(image, stop.adjusted(0, stop.height() / 2, 0, 0)) > stop.width() / 2);
    QVERIFY(overlay.ReasonAt(stop.center()).contains(QStringLiteral("'@'")));

    const auto quote = overlay.NotesOn(2);
    QVERIFY(!quote.empty());
    const std::vector<QRect> stretches = overlay.UnderlinedRows(quote.back());
    QCOMPARE(static_cast<int>(stretches.size()), rows);  // to the line's end, row by row
    const int32_t thirdStart = secondStart + static_cast<int32_t>(second.size()) + 1;
    QCOMPARE(stretches.front().left(), view.CharacterRect(thirdStart).left());
    for (int row = 0; row < rows; ++row) {
      const QRect& stretch = stretches[static_cast<std::size_t>(row)];
      QCOMPARE(stretch.top(), view.LineTop(2) + row * h);
      QVERIFY(Ink::redPixels(image, stretch.adjusted(0, stretch.height() / 2, 0, 0)) > stretch.width() / 2);
    }
    QCOMPARE(overlay.UnderlinedRect(quote.back()), stretches.front().united(stretches.back()));
    QVERIFY(!overlay.ReasonAt(stretches[1].center()).isEmpty());  // a tooltip on a row below the first

    wrap->trigger();  // off again: one row a line
    QVERIFY(!view.WordWrap());
    QCOMPARE(overlay.UnderlinedRect(overlay.NotesOn(1)[0]).top(), h);
  }

  // A comment over several lines is comment to the file scanner: neither its
  // lines nor its words are underlined, and none is coloured as a keyword.
  void aCommentOverSeveralLinesIsNeitherUnderlinedNorColouredAsCode() {
    ShownWindow shown(u"/* one\nif (a) x = 1;\nwhile */ int y;\nz = @;\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    const auto& model = window.Control().Model();
    for (int32_t i = 0; i < model.LineStart(2) + 8; ++i) {
      QVERIFY2(model.ColorAt(i) == Forms::Color::Black || model.CharAt(i) == u'\n', qPrintable(QString::number(i)));
    }
    QCOMPARE(model.ColorAt(model.LineStart(2) + 9), Forms::Color::Blue);  // "int" after the comment
    for (int line = 0; line < 3; ++line) QVERIFY(window.Diagnostics().NotesOn(line).empty());
    QCOMPARE(window.Diagnostics().Notes().size(), std::size_t{1});
    QCOMPARE(window.Diagnostics().Notes()[0].line, 3);

    // Opening a comment on the first line reaches every line below it.
    window.View().SetSelection(model.LineStart(3), model.LineStart(3));
    QTest::keyClicks(&window.View(), QStringLiteral("/*"));
    QTRY_VERIFY(!window.AnalysisPending());
    QVERIFY(window.Diagnostics().Notes().size() == 1);
    QCOMPARE(window.Diagnostics().Notes()[0].Code(), std::string_view("unclosed-comment"));
    QCOMPARE(model.ColorAt(model.LineStart(3) + 3), Forms::Color::Black);  // "=" inside the comment now
  }

  void theLexemeDockListsTheTextAndFollowsTheCaret() {
    ShownWindow shown(u"int x;\n/* c */ x = 2;\n");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Forms::RichTextView& view = window.View();
    Editor::LexemePanel& panel = window.Lexemes();
    QVERIFY(panel.isVisible());
    QSignalSpy refreshed(&panel, &Editor::LexemePanel::refreshed);
    if (panel.Table().rowCount() == 0) QVERIFY(refreshed.wait(5000));
    Editor::LexemeTableModel& table = panel.Table();
    const QStringList labels = {"Slugebnoye slovo", "Identeficator", "Razdelitel", "Kommentariy",
                                "Identeficator",    "Razdelitel",    "Constanta",  "Razdelitel"};
    QCOMPARE(table.rowCount(), labels.size());
    for (int r = 0; r < labels.size(); ++r) {
      QCOMPARE(table.data(table.index(r, Editor::LexemeTableModel::CategoryColumn), Qt::DisplayRole).toString(),
               labels[r]);
    }
    const auto cell = [&table](int row, int column) { return table.data(table.index(row, column), Qt::DisplayRole); };
    QCOMPARE(cell(6, Editor::LexemeTableModel::LineColumn).toInt(), 2);
    QCOMPARE(cell(6, Editor::LexemeTableModel::ColumnColumn).toInt(), 13);
    QCOMPARE(cell(6, Editor::LexemeTableModel::TextColumn).toString(), QStringLiteral("2"));

    // A click on a row selects its lexeme; the caret's lexeme has its row marked.
    QTableView& tableView = panel.TableView();
    const QRect rowRect = tableView.visualRect(table.index(4, Editor::LexemeTableModel::TextColumn));
    QTest::mouseClick(tableView.viewport(), Qt::LeftButton, {}, rowRect.center());
    QCOMPARE(view.Anchor(), 15);
    QCOMPARE(view.Caret(), 16);
    QCOMPARE(table.CaretRow(), 4);
    QVERIFY(table.data(table.index(4, 0), Qt::BackgroundRole).isValid());
    view.SetSelection(1, 1);
    QCOMPARE(table.CaretRow(), 0);
    QVERIFY(!table.data(table.index(4, 0), Qt::BackgroundRole).isValid());
    view.SetSelection(7, 7);  // inside the comment
    QCOMPARE(table.CaretRow(), 3);

    // Typing asks for a new listing after a pause; the scan runs on its own thread.
    refreshed.clear();
    view.SetSelection(21, 21);
    QCOMPARE(panel.windowTitle(), QStringLiteral("Lexemes"));
    QTest::keyClicks(&view, QStringLiteral(" /* open"));
    QVERIFY(panel.Pending());
    QCOMPARE(panel.windowTitle(), QStringLiteral("Lexemes (updating)"));
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Lexemes"));
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(panel.Messages().count(), 1);
    QCOMPARE(panel.Messages().item(0)->text(), QStringLiteral("Ne zakritiy kommentariy (line 2, column 16)"));
    view.SetSelection(0, 0);
    QTest::mouseClick(panel.Messages().viewport(), Qt::LeftButton, {},
                      panel.Messages().visualItemRect(panel.Messages().item(0)).center());
    QCOMPARE(view.Caret(), 21 + 1);
  }

  void theDockCountsColumnsAsTheStatusLineDoes() {
    // Columns in characters: a tab, a wide letter or an emoji is one.
    ShownWindow shown(u"\"\t\" x /* \u4e2d\U0001F600 */ y");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Editor::LexemePanel& panel = window.Lexemes();
    QSignalSpy refreshed(&panel, &Editor::LexemePanel::refreshed);
    if (panel.Table().rowCount() == 0) QVERIFY(refreshed.wait(5000));
    Editor::LexemeTableModel& table = panel.Table();
    QCOMPARE(table.rowCount(), 4);  // the text, x, the comment, y
    const auto column = [&table](int row) {
      return table.data(table.index(row, Editor::LexemeTableModel::ColumnColumn), Qt::DisplayRole).toInt();
    };
    QCOMPARE(column(1), 5);
    QCOMPARE(column(3), 16);
    window.View().SetSelection(16, 16);  // at "y"
    QString status;
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
      if (label->text().startsWith(QStringLiteral("Line"))) status = label->text();
    }
    QCOMPARE(status, QStringLiteral("Line 1, Column 16"));
  }

  void aListingOfAnOlderTextIsNeverShown() {
    ShownWindow shown(u"a b c");
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    Editor::LexemePanel& panel = window.Lexemes();
    QSignalSpy refreshed(&panel, &Editor::LexemePanel::refreshed);
    if (panel.Table().rowCount() == 0) QVERIFY(refreshed.wait(5000));
    refreshed.clear();

    // The scan starts; the text changes before its listing can come back.
    panel.RefreshNow();
    QCOMPARE(panel.Table().rowCount(), 3);  // RefreshNow did not wait for the scan
    window.View().SetSelection(5, 5);
    QTest::keyClicks(&window.View(), QStringLiteral(" d"));
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(panel.Table().rowCount(), 4);

    // While the dock is hidden (View > Lexemes) nothing is scanned; showing it catches up.
    QAction* toggle = nullptr;
    for (QAction* a : window.findChildren<QAction*>()) {
      if (a->text() == QStringLiteral("&Lexemes")) toggle = a;
    }
    QVERIFY(toggle != nullptr && toggle->isChecked());
    toggle->trigger();
    QVERIFY(!panel.isVisible());
    refreshed.clear();
    QTest::keyClicks(&window.View(), QStringLiteral(" e"));
    QVERIFY(!panel.Pending());
    panel.show();  // as its own menu entry would
    QVERIFY(toggle->isChecked());
    QVERIFY(refreshed.wait(5000));
    QCOMPARE(panel.Table().rowCount(), 5);
  }

  // An opened text shows its first lines coloured; Ctrl+End colours the last
  // ones before their frame, and in idle time every line comes to the colours
  // a recolouring of the whole text gives, comments across lines included.
  void anOpenedTextIsColouredWhereItIsShownThenWhole() {
    std::u16string text;
    for (int i = 0; i < 60000; ++i) text += i % 5 == 1 ? u"x = 1; /* a\n" : i % 5 == 2 ? u"int b */ if y;\n" : u"while z;\n";
    text += u"real last;";
    ShownWindow shown(text);
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    const auto& model = window.Control().Model();
    const int32_t lastLine = model.LineCount() - 1;
    QCOMPARE(model.ColorAt(model.LineStart(0)), Forms::Color::Blue);  // "while"
    QTest::keyClick(&window.View(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(model.ColorAt(model.LineStart(lastLine)), Forms::Color::Blue);      // "real", before any paint
    QCOMPARE(model.ColorAt(model.LineStart(lastLine - 3)), Forms::Color::Black);  // "int" inside a comment
    QCOMPARE(model.ColorAt(model.LineStart(lastLine - 3) + 9), Forms::Color::Blue);  // "if" after it
    QTRY_VERIFY_WITH_TIMEOUT(!window.AnalysisPending(), 20000);
    Ondrel::Lumivex whole;
    whole.CommentsAcrossLines(true);
    whole.CommentColor(window.Control().CommentColor());
    whole.Text(text);
    whole.ProcessAllLines();
    int32_t differing = 0;
    for (int32_t i = 0; i < model.Length(); ++i) differing += model.ColorAt(i) != whole.Model().ColorAt(i) ? 1 : 0;
    QCOMPARE(differing, 0);
  }

  // A "/*" typed at the top of a long text makes every line below it comment:
  // the lines near the caret at once, the rest in idle time, a slice at a
  // time, and the stops follow once every line is settled.
  void aCommentOpenedAtTheTopReachesTheEndInIdleTime() {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"int x;\n";
    ShownWindow shown(text);
    QVERIFY(shown.ok);
    EditorWindow& window = shown.window;
    const auto& model = window.Control().Model();
    QTRY_VERIFY_WITH_TIMEOUT(!window.AnalysisPending(), 20000);  // an opened text's far lines come in idle time
    QCOMPARE(model.ColorAt(model.LineStart(15000)), Forms::Color::Blue);
    window.View().SetSelection(0, 0);
    QTest::keyClicks(&window.View(), QStringLiteral("/*"));
    const int32_t far = model.LineStart(15000);
    QCOMPARE(model.ColorAt(model.LineStart(1)), Forms::Color::Black);  // near: in the same frame
    QVERIFY(window.Control().RecolouringPending());                     // far: not yet
    QCOMPARE(model.ColorAt(far), Forms::Color::Blue);
    QTRY_VERIFY_WITH_TIMEOUT(!window.AnalysisPending(), 20000);
    QCOMPARE(model.ColorAt(far), Forms::Color::Black);
    QCOMPARE(window.Diagnostics().Notes().size(), std::size_t{1});
    QCOMPARE(window.Diagnostics().Notes()[0].Text(),
             std::string("1:1: comment never closed (close the comment with \"*/\") [unclosed-comment]"));
    QCOMPARE(window.Lexemes().Stops().rowCount(), 1);
  }

  // Closing the window (Ctrl+Q) calls off the dock's scan: the window goes in
  // a fraction of the time the scan takes, and no thread lives on for it.
  void closingCallsOffTheDocksScan() {
    std::u16string text;
    for (int i = 0; i < 400000; ++i) text += u"x = 1; y = 2;\n";
    auto shown = std::make_unique<ShownWindow>(text);
    QVERIFY(shown->ok);
    Editor::LexemePanel& panel = shown->window.Lexemes();
    QSignalSpy refreshed(&panel, &Editor::LexemePanel::refreshed);
    if (panel.Pending()) QVERIFY(refreshed.wait(60000));
    QElapsedTimer whole;
    whole.start();
    panel.RefreshNow();
    QVERIFY(refreshed.wait(60000));
    const qint64 scan = whole.elapsed();

    panel.RefreshNow();
    QVERIFY(panel.Scanning());
    QTest::qWait(static_cast<int>(scan / 10));  // well into the scan
    QElapsedTimer closing;
    closing.start();
    shown->window.close();
    shown.reset();
    const qint64 closed = closing.elapsed();
    QVERIFY2(closed * 3 < scan, qPrintable(QStringLiteral("closed in %1 ms, a scan takes %2 ms").arg(closed).arg(scan)));
  }

  void aBadStartingLineIsRefusedClearly() {
    for (const char* bad : {"0", "x", "3:", "1:2:3"}) {
      QProcess editor;
      editor.start(QStringLiteral(LUMIVEX_EDITOR), {QStringLiteral("--line"), QString::fromLatin1(bad)});
      QVERIFY(editor.waitForFinished(20000));
      QCOMPARE(editor.exitCode(), 2);  // a usage error
      QCOMPARE(QString::fromUtf8(editor.readAllStandardError()),
               QStringLiteral("lumivex-editor: invalid --line: '%1' (expected LINE or LINE:COLUMN, from 1)\n"
                              "usage: lumivex-editor [--color-keywords '#RRGGBB' ...] [--theme auto|light|dark] [FILE]\n")
                   .arg(QString::fromLatin1(bad)));
    }
  }

 private:
  QTemporaryDir config_;
};

QTEST_MAIN(EditorIdeTest)
#include "editor_ide_test.moc"
