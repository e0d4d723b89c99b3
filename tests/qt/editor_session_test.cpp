// lumivex-editor as a user meets it: the real program on an X screen with a
// window manager, driven by keys through xdotool. A file changed on disk is
// announced and Save asks before overwriting it; a killed editor's unsaved
// text is offered back; whole-word replace leaves longer words alone; Ctrl+Q
// ends the program at once, whatever the dock is scanning.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "file_bytes.h"
#include "x_session.h"

namespace {

using FileBytes::readAll;
using FileBytes::writeAll;

/// The editor's own folders for remembered and recovered files, one set per test.
struct Homes {
  QTemporaryDir config;
  QTemporaryDir state;
  QString recoveryFolder() const { return state.filePath(QStringLiteral("lumivex-editor/recovery")); }
  /// The recovery files there ("*.recovery").
  QStringList recoveryFiles() const {
    return QDir(recoveryFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files);
  }
};

}  // namespace

class EditorSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    session_ = std::make_unique<XSession::Session>();
    QVERIFY2(session_->ok(), "no X screen with a window manager (Xvfb, openbox, xdotool)");
  }
  void cleanupTestCase() { session_.reset(); }

  void aFileChangedOnDiskIsAnnouncedAndSaveAsksBeforeOverwritingIt() {
    Homes homes;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.lum"));
    writeAll(a, "int a;\n");
    QProcess editor;
    start(editor, homes, {a});
    const QString window = session_->waitForWindow(QStringLiteral("^a\\.lum - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    session_->type(window, QStringLiteral("x"));
    QVERIFY(!session_->waitForWindow(QStringLiteral("^a\\.lum\\* - lumivex-editor$")).isEmpty());

    // Another program writes the file: the editor says so, and "Keep mine" keeps the text.
    writeAll(a, "real b;\n");
    QString box = session_->waitForWindow(QStringLiteral("^a\\.lum changed on disk"));
    QVERIFY2(!box.isEmpty(), "the change was not announced");
    session_->keys(box, {QStringLiteral("alt+k")});
    QVERIFY(gone(box));

    // Save does not overwrite it without asking: Escape leaves it, Overwrite writes.
    session_->keys(window, {QStringLiteral("ctrl+s")});
    box = session_->waitForWindow(QStringLiteral("^a\\.lum changed on disk"));
    QVERIFY2(!box.isEmpty(), "Save did not ask");
    QCOMPARE(readAll(a), QByteArray("real b;\n"));
    session_->keys(box, {QStringLiteral("Escape")});
    QVERIFY(gone(box));
    QTest::qWait(300);
    QCOMPARE(readAll(a), QByteArray("real b;\n"));
    session_->keys(window, {QStringLiteral("ctrl+s")});
    box = session_->waitForWindow(QStringLiteral("^a\\.lum changed on disk"));
    QVERIFY(!box.isEmpty());
    session_->keys(box, {QStringLiteral("alt+o")});
    QTRY_COMPARE_WITH_TIMEOUT(readAll(a), QByteArray("xint a;\n"), 5000);
    QVERIFY(!session_->waitForWindow(QStringLiteral("^a\\.lum - lumivex-editor$")).isEmpty());

    // Changed again, and reloaded: what is typed next goes into the new text.
    writeAll(a, "int c;\n");
    box = session_->waitForWindow(QStringLiteral("^a\\.lum changed on disk"));
    QVERIFY(!box.isEmpty());
    session_->keys(box, {QStringLiteral("alt+r")});
    QVERIFY(gone(box));
    session_->type(window, QStringLiteral("y"));
    session_->keys(window, {QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(readAll(a), QByteArray("yint c;\n"), 5000);

    // A removed file is announced too; its text stays, and Save writes it again.
    QVERIFY(QFile::remove(a));
    box = session_->waitForWindow(QStringLiteral("^a\\.lum removed from disk"));
    QVERIFY2(!box.isEmpty(), "the removal was not announced");
    session_->keys(box, {QStringLiteral("alt+s")});
    QTRY_COMPARE_WITH_TIMEOUT(readAll(a), QByteArray("yint c;\n"), 5000);
    quit(editor, window);
  }

  void aKilledEditorsUnsavedTextIsOfferedBack() {
    Homes homes;
    QTemporaryDir dir;
    const QString b = dir.filePath(QStringLiteral("b.lum"));
    writeAll(b, "int b;\n");
    QProcess editor;
    start(editor, homes, {b});
    QString window = session_->waitForWindow(QStringLiteral("^b\\.lum - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    session_->type(window, QStringLiteral("write(b);"));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();

    // Within five seconds of the last key the text is in a private recovery file.
    QString kept;
    while (sinceLastKey.elapsed() < 8000) {
      const QStringList files = homes.recoveryFiles();
      if (!files.isEmpty() && readAll(QDir(homes.recoveryFolder()).filePath(files.front())).endsWith("write(b);int b;\n")) {
        kept = QDir(homes.recoveryFolder()).filePath(files.front());
        break;
      }
      QTest::qWait(100);
    }
    QVERIFY2(!kept.isEmpty(), "no recovery file");
    QVERIFY2(sinceLastKey.elapsed() <= 5500, qPrintable(QString::number(sinceLastKey.elapsed())));
    QCOMPARE(QFileInfo(kept).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFileDevice::Permissions());
    QCOMPARE(QFileInfo(homes.recoveryFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther),
             QFileDevice::Permissions());
    QCOMPARE(readAll(b), QByteArray("int b;\n"));

    editor.kill();  // SIGKILL: nothing of the editor's own runs
    QVERIFY(editor.waitForFinished(10000));

    // The next editor on that file offers the text back.
    QProcess again;
    start(again, homes, {b});
    const QString offer = session_->waitForWindow(QStringLiteral("^Recover unsaved text"));
    QVERIFY2(!offer.isEmpty(), "the unsaved text was not offered");
    session_->keys(offer, {QStringLiteral("alt+r")});
    window = session_->waitForWindow(QStringLiteral("^b\\.lum\\* - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    session_->keys(window, {QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(readAll(b), QByteArray("write(b);int b;\n"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(homes.recoveryFiles().isEmpty(), 5000);  // saved: no copy stays
    quit(again, window);
    QVERIFY(QDir(homes.recoveryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  // An untitled text is kept too, and offered to the next editor started without a file.
  void aKilledEditorsUntitledTextIsOfferedBack() {
    Homes homes;
    QProcess editor;
    start(editor, homes, {});
    QString window = session_->waitForWindow(QStringLiteral("^untitled - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    session_->type(window, QStringLiteral("int lost;"));
    QTRY_VERIFY_WITH_TIMEOUT(homes.recoveryFiles().size() == 1, 8000);
    const QString first = homes.recoveryFiles().front();
    QTRY_VERIFY_WITH_TIMEOUT(readAll(QDir(homes.recoveryFolder()).filePath(first)).endsWith("int lost;"), 8000);
    editor.kill();
    QVERIFY(editor.waitForFinished(10000));

    QProcess again;
    start(again, homes, {});
    const QString offer = session_->waitForWindow(QStringLiteral("^Recover unsaved text"));
    QVERIFY2(!offer.isEmpty(), "the untitled text was not offered");
    session_->keys(offer, {QStringLiteral("alt+r")});
    window = session_->waitForWindow(QStringLiteral("^untitled\\* - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    // The new editor keeps the text under its own name, and the old copy goes.
    QTRY_VERIFY_WITH_TIMEOUT(homes.recoveryFiles().size() == 1 && homes.recoveryFiles().front() != first, 5000);
    QVERIFY(readAll(QDir(homes.recoveryFolder()).filePath(homes.recoveryFiles().front())).endsWith("int lost;"));
    again.kill();
    QVERIFY(again.waitForFinished(10000));
  }

  void wholeWordReplaceLeavesLongerWordsAlone() {
    Homes homes;
    QTemporaryDir dir;
    const QString c = dir.filePath(QStringLiteral("c.lum"));
    writeAll(c, "program a;\nint a; a = a + 1; write(a1);\n");
    QProcess editor;
    start(editor, homes, {c});
    const QString window = session_->waitForWindow(QStringLiteral("^c\\.lum - lumivex-editor$"));
    QVERIFY(!window.isEmpty());
    session_->keys(window, {QStringLiteral("ctrl+h")});
    session_->type(window, QStringLiteral("a"));
    session_->keys(window, {QStringLiteral("Tab")});
    session_->type(window, QStringLiteral("bb"));
    session_->keys(window, {QStringLiteral("alt+w"), QStringLiteral("alt+a"), QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(readAll(c), QByteArray("program bb;\nint bb; bb = bb + 1; write(a1);\n"), 5000);
    quit(editor, window);
  }

 private:
  void start(QProcess& editor, const Homes& homes, const QStringList& arguments) {
    QProcessEnvironment e = session_->environment();
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), homes.config.path());
    e.insert(QStringLiteral("XDG_STATE_HOME"), homes.state.path());
    editor.setProcessEnvironment(e);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(LUMIVEX_EDITOR), arguments);
    QVERIFY(editor.waitForStarted(10000));
  }

  /// True once no visible window has the id.
  bool gone(const QString& window) {
    for (int i = 0; i < 100; ++i) {
      const QString visible = session_->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral(".")});
      if (!visible.split(QLatin1Char('\n')).contains(window)) return true;
      QTest::qWait(50);
    }
    return false;
  }

  /// Ctrl+Q, and the editor ends at once with status 0.
  void quit(QProcess& editor, const QString& window) {
    session_->keys(window, {QStringLiteral("ctrl+q")});
    QVERIFY(editor.waitForFinished(10000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
  }

  std::unique_ptr<XSession::Session> session_;
};

QTEST_GUILESS_MAIN(EditorSessionTest)
#include "editor_session_test.moc"
