// lumivex-editor: its files (read, written back byte for byte, never lost), its
// colour options, its window as a host of the control, and its command line.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "diagnostic_overlay.h"
#include "tools/common/color_option.h"
#include "control/syntax_settings.h"
#include "editor_window.h"
#include "file_bytes.h"
#include "interrupted_save.h"
#include "source_file.h"
#include "tools/common/copy_aside.h"

namespace {

using Editor::FileFormat;
using Forms::Color;

using FileBytes::readAll;
using FileBytes::writeAll;

/// True when every character of box has the colour a fresh control gives the
/// same text coloured whole, but for those of the line `except`.
bool colouredWhole(const Forms::RichTextBox& box, int32_t except = -1) {
  Ondrel::Lumivex fresh;
  fresh.Text(std::u16string_view(box.Text().str()));
  fresh.ProcessAllLines();
  for (int32_t i = 0; i < box.TextLength(); ++i) {
    if (box.Model().LineFromPosition(i) == except) continue;
    if (box.Model().CharAt(i) != u'\n' && box.Model().ColorAt(i) != fresh.Model().ColorAt(i)) return false;
  }
  return true;
}

QString statusText(QMainWindow& window) {
  for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
    if (label->text().startsWith(QStringLiteral("Line"))) return label->text();
  }
  return {};
}

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  void savingGivesBackTheBytesThatWereRead() {
    const struct {
      const char* name;
      QByteArray bytes;
      std::u16string text;
      bool crlf;
    } cases[] = {
        {"plain line feeds", "int a;\nwrite(a);\n", u"int a;\nwrite(a);\n", false},
        {"all CR LF", "int a;\r\nwrite(a);", u"int a;\nwrite(a);", true},
        {"byte-order mark and CR LF", "\xEF\xBB\xBFx = 1;\r\n", u"x = 1;\n", true},
        {"a lone CR stays", "a\nb\rc\r", u"a\nb\rc\r", false},
        {"non-ASCII", "write(\"\xC3\xA9\xF0\x9F\x98\x80\");", u"write(\"\u00e9\U0001F600\");", false},
        {"empty", "", u"", false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
      const QString path = dir.filePath(QStringLiteral("source.lum"));
      writeAll(path, c.bytes);
      const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
      QVERIFY2(loaded.ok, c.name);
      QVERIFY2(loaded.text == c.text, c.name);
      QCOMPARE(loaded.format.crlf, c.crlf);
      QFile::remove(path);
      QCOMPARE(Editor::SaveSource(path.toStdString(), loaded.text, loaded.format), std::string());
      QCOMPARE(readAll(path), c.bytes);
    }
  }

  void whatIsNoSourceTextIsRefusedWithItsReason() {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.lum"));
    writeAll(bad, "ab\xC3(");
    const struct {
      QString path;
      QString error;
    } cases[] = {
        {bad, QStringLiteral("'") + bad + QStringLiteral("' is not valid UTF-8 at byte offset 2")},
        {dir.path(), QStringLiteral("'") + dir.path() + QStringLiteral("' is not a regular file")},
        {QStringLiteral("/dev/null"), QStringLiteral("'/dev/null' is not a regular file")},
    };
    for (const auto& c : cases) {
      const Editor::LoadedSource loaded = Editor::LoadSource(c.path.toStdString());
      QVERIFY(!loaded.ok);
      QCOMPARE(QString::fromStdString(loaded.error), c.error);
    }
    const Editor::LoadedSource fresh = Editor::LoadSource(dir.filePath(QStringLiteral("new.lum")).toStdString());
    QVERIFY(fresh.ok && fresh.isNew && fresh.text.empty());
  }

  // A file larger than the text may hold is refused before it is read.
  void aFileLargerThanATextMayHoldIsRefusedAtOnce() {
    QTemporaryDir dir;
    const std::string huge = dir.filePath(QStringLiteral("huge.lum")).toStdString();
    { std::ofstream(huge) << "int x;\n"; }
    std::filesystem::resize_file(huge, std::uintmax_t{5} << 30);  // sparse
    const Editor::LoadedSource loaded = Editor::LoadSource(huge);
    QVERIFY(!loaded.ok);
    QCOMPARE(loaded.error, "cannot open source '" + huge +
                               "': it is 5368709120 bytes; a source may have at most 2147483647 bytes (2^31 - 1)");
    QProcess editor;
    editor.start(QStringLiteral(LUMIVEX_EDITOR), {QString::fromStdString(huge)});
    QVERIFY(editor.waitForFinished(20000));
    QCOMPARE(editor.exitCode(), 1);
    QCOMPARE(editor.readAllStandardError().toStdString(), "lumivex-editor: " + loaded.error + "\n");
  }

  void aFailedSaveLeavesTheFileAsItWas() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.lum"));
    writeAll(path, "int a;\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    // UTF-8 cannot hold half a surrogate pair: nothing is written.
    const std::u16string unpaired = u"x = \xD800;";
    QVERIFY(!Editor::SaveSource(path.toStdString(), unpaired, {}).empty());
    QCOMPARE(readAll(path), QByteArray("int a;\n"));
    QVERIFY(!Editor::SaveSource(dir.path().toStdString(), u"x", {}).empty());  // a directory stays one
    QVERIFY(QFileInfo(dir.path()).isDir());
    QVERIFY(!Editor::SaveSource(dir.filePath(QStringLiteral("no/such/dir.lum")).toStdString(), u"x", {}).empty());

    QCOMPARE(Editor::SaveSource(path.toStdString(), u"int b;\n", {}), std::string());
    QCOMPARE(readAll(path), QByteArray("int b;\n"));
    namespace fs = std::filesystem;
    QCOMPARE(fs::status(path.toStdString()).permissions(),
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.lum")});
  }

  void colourOptionsAreHashAndSixHexDigits() {
    QCOMPARE(ToolSupport::ParseColor("#0000ff"), std::optional<Color>(Color::Blue));
    QCOMPARE(ToolSupport::ParseColor("#8B0000"), std::optional<Color>(Color::DarkRed));
    for (const char* bad : {"", "#", "0000ff", "#0000f", "#0000fff", "#00g0ff", "blue", "#-00000"}) {
      QVERIFY2(!ToolSupport::ParseColor(bad), bad);
    }
  }

  void theWindowRecoloursWholeWhereTheControlDoesNot() {
    Editor::EditorWindow window;
    window.Open("", u"int x;\nx = 1;\n", {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Forms::RichTextView& view = window.View();
    QVERIFY(colouredWhole(window.Control()));
    QCOMPARE(statusText(window), QStringLiteral("Line 1, Column 1"));

    view.SetSelection(14, 14);
    QGuiApplication::clipboard()->setText(QStringLiteral("while (x) do\n{ x = x - 1; }\n"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(colouredWhole(window.Control()));  // not only the caret's line
    QCOMPARE(statusText(window), QStringLiteral("Line 5, Column 1"));
    QVERIFY(window.isWindowModified());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Control().Text() == u"int x;\nx = 1;\n");
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(colouredWhole(window.Control()));

    // Colours stored after the control exists take effect at "Recolour all".
    const Color violet = Color::FromRgb(0x80, 0x00, 0x80);
    Ondrel::SyntaxSettings::m_colorKeywords = violet;
    QCOMPARE(window.Control().Model().ColorAt(0), Color::Blue);
    QAction* recolour = nullptr;
    for (QAction* a : window.findChildren<QAction*>()) {
      if (a->text() == QStringLiteral("Recolour all")) recolour = a;
    }
    QVERIFY(recolour != nullptr);
    recolour->trigger();
    QCOMPARE(window.Control().Model().ColorAt(0), violet);
    Ondrel::SyntaxSettings::m_colorKeywords = Color::Blue;
  }

  // Enter inside a keyword recolours the part left above; a paste, undo or
  // redo over several lines recolours exactly those lines: a line elsewhere,
  // given a colour no recolouring gives, keeps it.
  void coloursStayRightAfterLineBreaksPastesAndUndos() {
    Editor::EditorWindow window;
    std::u16string many;
    for (int i = 0; i < 100; ++i) many += u"int x; while (x) do x = x - 1;\n";
    window.Open("", many, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Forms::RichTextView& view = window.View();
    Ondrel::Lumivex& control = window.Control();
    const auto at = [&](int32_t line, int32_t column) { return control.Model().LineStart(line) + column; };
    control.Select(at(80, 0), at(81, 0) - 1 - at(80, 0));
    control.SelectionColor(Color::Gray);  // the sentinel line

    view.SetSelection(at(5, 2), at(5, 2));
    QTest::keyClick(&view, Qt::Key_Return);  // "in" | "t x; ..."
    QCOMPARE(control.Model().Substr(at(5, 0), 3), u"in\n");
    QCOMPARE(control.Model().ColorAt(at(5, 0)), Color::Black);
    QVERIFY(colouredWhole(control, 81));
    QTest::keyClick(&view, Qt::Key_Backspace);  // joined again
    QCOMPARE(control.Model().ColorAt(at(5, 0)), Color::Blue);
    QVERIFY(colouredWhole(control, 80));

    view.SetSelection(at(10, 3), at(12, 5));
    QGuiApplication::clipboard()->setText(QStringLiteral("eger;\nread(x);\nwhi"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(control.Model().ColorAt(at(10, 0)), Color::Black);  // "int" became "integer", no keyword
    QVERIFY(colouredWhole(control, 80));
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
      const int32_t sentinel = control.Model().LineFromPosition(control.TextLength()) - 20;
      QVERIFY(colouredWhole(control, sentinel));
      QCOMPARE(control.Model().ColorAt(at(sentinel, 0)), Color::Gray);
    }
    QVERIFY(control.Text() == std::u16string_view(many));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(colouredWhole(control, 80));
    QCOMPARE(control.Model().ColorAt(at(80, 0)), Color::Gray);
  }

  // The status line's column counts characters from 1, as lexlist does: a
  // tab, a wide character, a combining mark and an emoji are one each.
  void theStatusLineCountsColumnsInCharacters() {
    Editor::EditorWindow window;
    window.Open("", u"\tx\n\u4E2Dy\ne\u0301z\n\U0001F600w", {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const struct {
      int32_t pos;
      const char* status;
    } cases[] = {{1, "Line 1, Column 2"}, {4, "Line 2, Column 2"}, {8, "Line 3, Column 3"}, {12, "Line 4, Column 2"}};
    for (const auto& c : cases) {
      window.View().SetSelection(c.pos, c.pos);
      QCOMPARE(statusText(window), QString::fromLatin1(c.status));
    }
  }

  // The "*" says whether the text differs from the saved text: undoing back to
  // it, or typing and deleting a character, clears it.
  void theStarFollowsWhetherTheTextDiffersFromTheSavedText() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("star.lum"));
    writeAll(path, "int a;\n");
    const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
    Editor::EditorWindow window;
    window.Open(path.toStdString(), loaded.text, loaded.format);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Forms::RichTextView& view = window.View();
    view.SetSelection(3, 3);
    QTest::keyClicks(&view, QStringLiteral("x"));
    QVERIFY(window.isWindowModified());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    QTest::keyClicks(&view, QStringLiteral("y"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QVERIFY(!window.isWindowModified());
    QTest::keyClicks(&view, QStringLiteral("z"));
    QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    QTest::keyClick(&view, Qt::Key_Backspace);  // away from the new saved text, to the old one
    QVERIFY(window.isWindowModified());
  }

  // A file that began with a byte-order mark: the file scanner stops at it
  // (1:1), and Save without byte-order mark writes the text without it.
  void aByteOrderMarkIsAStopUntilTheFileIsSavedWithoutIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mark.lum"));
    writeAll(path, "\xEF\xBB\xBFint a;\n");
    const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
    Editor::EditorWindow window;
    window.Open(path.toStdString(), loaded.text, loaded.format);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.Format().byteOrderMark);
    const auto& notes = window.Diagnostics().Notes();
    QCOMPARE(notes.size(), std::size_t{1});
    QVERIFY(notes[0].inByteOrderMark);
    QCOMPARE(QString::fromStdString(notes[0].Text()).left(4), QStringLiteral("1:1:"));
    QVERIFY(!window.Diagnostics().UnderlinedRect(0).isEmpty());
    QVERIFY(window.SaveWithoutByteOrderMark());
    QCOMPARE(readAll(path), QByteArray("int a;\n"));
    QVERIFY(window.Diagnostics().Notes().empty());
    QVERIFY(!window.Format().byteOrderMark);
  }

  // A file dropped on the window is opened.
  void aDroppedFileIsOpened() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.lum"));
    writeAll(path, "while (x) do x = x - 1;\n");
    Editor::EditorWindow window;
    window.Open("", u"", {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QTRY_VERIFY(window.Control().Text() == u"while (x) do x = x - 1;\n");
    QCOMPARE(window.Path().native(), path.toStdString());
  }

  // Unsaved text goes to a private recovery file; a discard removes it.
  void unsavedTextIsKeptUntilItIsDiscarded() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.lum"));
    writeAll(path, "int a;\n");
    const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
    auto window = std::make_unique<Editor::EditorWindow>();
    window->Open(path.toStdString(), loaded.text, loaded.format);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClicks(&window->View(), QStringLiteral("x"));
    const QString kept = QString::fromStdString(window->RecoveryPath().string());
    QVERIFY(!kept.isEmpty());
    QVERIFY(kept.startsWith(QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/lumivex-editor/recovery/")));
    QTRY_VERIFY_WITH_TIMEOUT(readAll(kept).endsWith("xint a;\n"), 6000);
    QCOMPARE(QFileInfo(kept).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());

    // Closing asks, naming the file; Discard removes the copy.
    QString asked;
    QTimer::singleShot(0, [&asked] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
          asked = box->text();
          box->button(QMessageBox::Discard)->click();
        }
      }
    });
    QVERIFY(window->close());
    QCOMPARE(asked, QStringLiteral("Save the changes to kept.lum?"));
    window.reset();
    QVERIFY(!QFile::exists(kept));
    QCOMPARE(readAll(path), QByteArray("int a;\n"));
  }

  void ctrlSSavesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edit.lum"));
    writeAll(path, "int a;\r\n");
    const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
    Editor::EditorWindow window;
    window.Open(path.toStdString(), loaded.text, loaded.format);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.View().SetSelection(6, 6);
    QTest::keyClicks(&window.View(), QStringLiteral(" a = 2;"));
    QTest::keyClick(&window.View(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(path), QByteArray("int a; a = 2;\r\n"));
    QVERIFY(!window.isWindowModified());
  }

  // A name is bytes: one that is not UTF-8 used to come back from a lossy
  // conversion as another name, and Ctrl+S overwrote that other file.
  void aNameThatIsNotUtf8IsSavedToItself() {
    QTemporaryDir dir;
    namespace fs = std::filesystem;
    const fs::path folder(QFile::encodeName(dir.path()).toStdString());
    const fs::path latin1 = folder / "caf\xE9.lum";
    const fs::path replaced = folder / "caf\xEF\xBF\xBD.lum";  // what the lossy conversion gave
    { std::ofstream(latin1, std::ios::binary) << "int a;\n"; }
    { std::ofstream(replaced, std::ios::binary) << "unrelated\n"; }
    const Editor::LoadedSource loaded = Editor::LoadSource(latin1);
    QVERIFY(loaded.ok);
    Editor::EditorWindow window;
    window.Open(latin1, loaded.text, loaded.format);
    QVERIFY(window.windowTitle().startsWith(QFile::decodeName("caf\xE9.lum")));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.View().SetSelection(6, 6);
    QTest::keyClicks(&window.View(), QStringLiteral(" a = 1;"));
    QTest::keyClick(&window.View(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.isWindowModified());
    // Qt itself cannot name the file: read both through their bytes.
    const auto bytesOf = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    QCOMPARE(bytesOf(latin1), std::string("int a; a = 1;\n"));
    QCOMPARE(bytesOf(replaced), std::string("unrelated\n"));
    fs::remove(latin1);  // nor remove it
  }

  // Every CR LF is joined on load, so End stops before the line break and no
  // CR is ever left inside the text; the save writes the line end the file
  // used most, which the status line announces before the first save.
  void mixedLineEndsAreJoinedAndSavedAsTheDominantOne() {
    const struct {
      const char* name;
      QByteArray bytes;
      QByteArray saved;
      const char* announced;
    } cases[] = {
        {"mostly CR LF", "int a;\r\nint b;\nint c;\r\n", "int a;X\r\nint b;\r\nint c;\r\n", "CR LF"},
        {"mostly LF", "int a;\nint b;\r\nint c;\n", "int a;X\nint b;\nint c;\n", "LF"},
        {"all CR LF, no note", "int a;\r\n", "int a;X\r\n", nullptr},
    };
    for (const auto& c : cases) {
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("mixed.lum"));
      writeAll(path, c.bytes);
      const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
      QVERIFY2(loaded.ok, c.name);
      QVERIFY2(loaded.text.find(u'\r') == std::u16string::npos, c.name);
      Editor::EditorWindow window;
      window.Open(path.toStdString(), loaded.text, loaded.format);
      const QString note = window.statusBar()->currentMessage();
      if (c.announced == nullptr) {
        QVERIFY2(note.isEmpty(), c.name);
      } else {
        QVERIFY2(note.contains(QStringLiteral("Mixed line ends")), c.name);
        QVERIFY2(note.endsWith(QString::fromLatin1(c.announced)), qPrintable(note));
      }
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      window.View().SetSelection(0, 0);
      QTest::keyClick(&window.View(), Qt::Key_End);
      QTest::keyClicks(&window.View(), QStringLiteral("X"));
      QTest::keyClick(&window.View(), Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(readAll(path), c.saved);
    }
  }

  // Ctrl+S goes through the safe writer: a hard-linked file stays one file.
  void savingKeepsAHardLink() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linked.lum"));
    const QString other = dir.filePath(QStringLiteral("other.lum"));
    writeAll(path, "int a;\n");
    QVERIFY(QFile::link(path, other) || ::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()) == 0);
    const Editor::LoadedSource loaded = Editor::LoadSource(path.toStdString());
    Editor::EditorWindow window;
    window.Open(path.toStdString(), loaded.text, loaded.format);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.View().SetSelection(0, 0);
    QTest::keyClicks(&window.View(), QStringLiteral("x"));
    QTest::keyClick(&window.View(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(other), QByteArray("xint a;\n"));
  }

  // The options that serve only the tests and the pictures stay out of the
  // help, and so out of the manual page made from it; they still work.
  void theHelpLeavesOutTheTestOnlyOptions() {
    QProcess editor;
    editor.start(QStringLiteral(LUMIVEX_EDITOR), {QStringLiteral("--help")});
    QVERIFY(editor.waitForFinished(20000));
    QCOMPARE(editor.exitCode(), 0);
    const QString help = QString::fromUtf8(editor.readAllStandardOutput());
    QVERIFY(help.contains(QStringLiteral("--theme")));
    QVERIFY(help.contains(QStringLiteral("--tab-spaces")));
    QVERIFY(!help.contains(QStringLiteral("screenshot")));
  }

  // A save in place cut short leaves the file torn and its old text beside it;
  // opening the file offers that text back, and restoring it puts it in the
  // file (both names of it) and removes the copy.
  void anInterruptedSaveIsOfferedBackOnOpen() {
    for (const bool restore : {false, true}) {
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("linked.lum"));
      const QString other = dir.filePath(QStringLiteral("other.lum"));
      writeAll(path, "int a;\nwrite(");
      QVERIFY(::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()) == 0);
      struct stat st {};
      QVERIFY(::stat(path.toLocal8Bit().constData(), &st) == 0);
      const std::filesystem::path copy =
          ToolSupport::CopyAsidePlaces(dir.path().toStdString(), {st.st_dev, st.st_ino}).front();
      writeAll(QString::fromStdString(copy.string()), "int a;\nwrite(a);\n");

      Editor::EditorWindow window;
      QString asked;
      window.SetRestoreQuestion([&](const QString&, const QString& kept) {
        asked = kept;
        return restore;
      });
      QVERIFY(window.OpenFile(path.toStdString()));
      QCOMPARE(asked, QString::fromStdString(copy.string()));
      const QByteArray expected = restore ? "int a;\nwrite(a);\n" : "int a;\nwrite(";
      QCOMPARE(readAll(path), expected);
      QCOMPARE(readAll(other), expected);
      QCOMPARE(QString::fromStdU16String(window.Control().Text().str()), QString::fromUtf8(expected));
      QCOMPARE(std::filesystem::exists(copy), !restore);
    }
  }

  // What a failed save's dialog says the file holds depends on how far the save came.
  void aFailedSaveSaysWhatTheFileHolds() {
    using ToolSupport::TargetState;
    QVERIFY(Editor::SaveFailureNote({"x", TargetState::Unchanged}).find("left as it was") != std::string::npos);
    const std::string inPlace = Editor::SaveFailureNote({"x", TargetState::NewText});
    QVERIFY(inPlace.find("holds the new text") != std::string::npos);
    QVERIFY(inPlace.find("left as it was") == std::string::npos);
    const std::string aside = Editor::SaveFailureNote({"x", TargetState::OldTextAside, "/d/.copy"});
    QVERIFY(aside.find("may be damaged") != std::string::npos);
    QVERIFY(aside.find("'/d/.copy'") != std::string::npos);
  }

  void theCommandLineRefusesBadInputClearly() {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.lum"));
    writeAll(bad, "int\xFF;");
    const struct {
      QStringList arguments;
      QString message;
      int exitCode;  // 1: a file that cannot be used; 2: a usage error
    } cases[] = {
        {{bad}, QStringLiteral("lumivex-editor: '") + bad + QStringLiteral("' is not valid UTF-8 at byte offset 3\n"), 1},
        {{QStringLiteral("--color-keywords"), QStringLiteral("blue"), bad},
         QStringLiteral("lumivex-editor: invalid colour for --color-keywords: 'blue' (expected #RRGGBB)\n"
                        "usage: lumivex-editor [--color-keywords '#RRGGBB' ...] [--theme auto|light|dark] [FILE]\n"),
         2},
        {{dir.path()},
         QStringLiteral("lumivex-editor: '") + dir.path() + QStringLiteral("' is not a regular file\n"), 1},
    };
    for (const auto& c : cases) {
      QProcess editor;
      editor.start(QStringLiteral(LUMIVEX_EDITOR), c.arguments);
      QVERIFY(editor.waitForFinished(20000));
      QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
      QCOMPARE(editor.exitCode(), c.exitCode);
      QCOMPARE(QString::fromUtf8(editor.readAllStandardError()), c.message);
    }
  }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
