// Runs lumivex-editor under Xvfb with the real xcb platform and reads what its
// --screenshot mode prints about the picture.
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace XvfbEditor {

/// What one run gave: its standard error, and each printed line split into
/// words under its first word ("grid", "gutter", ...).
struct Run {
  bool ok = false;
  QString errors;
  QMap<QString, QStringList> lines;
};

/// Starts the editor with arguments under xvfb-run and waits for it.
inline Run run(const QStringList& arguments) {
  QProcess editor;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));  // widgets need no GL
  if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
    // libxkbcommon-x11 strndup()s X replies that are not zero-terminated,
    // which a strict string check of the interceptor takes for an overrun.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":intercept_strndup=0"));
  }
  editor.setProcessEnvironment(environment);
  editor.start(QStringLiteral(XVFB_RUN), QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                     QStringLiteral("-screen 0 1280x1024x24"),
                                                     QStringLiteral(LUMIVEX_EDITOR)} +
                                             arguments);
  Run out;
  const bool finished = editor.waitForFinished(60000);
  out.errors = QString::fromUtf8(editor.readAllStandardError());
  out.ok = finished && editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0;
  for (const QString& line : QString::fromUtf8(editor.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    QStringList words = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) out.lines.insert(words.takeFirst(), words);
  }
  return out;
}

}  // namespace XvfbEditor
