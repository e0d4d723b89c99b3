// An X session of a test's own: an Xvfb screen with the openbox window
// manager on it, programs started there, and xdotool to look for their
// windows and to type into them as a user would.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace XSession {

/// Starts Xvfb on a display number it picks itself and openbox on it; both
/// end with the object.
class Session {
 public:
  Session() {
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    xvfb_.start();
    if (!xvfb_.waitForStarted(10000)) return;
    QElapsedTimer waited;
    waited.start();
    QByteArray number;
    while (!number.contains('\n') && waited.elapsed() < 20000 && xvfb_.state() == QProcess::Running) {
      xvfb_.waitForReadyRead(500);
      number += xvfb_.readAllStandardOutput();
    }
    if (!number.contains('\n')) return;
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    openbox_.setProcessEnvironment(environment());
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!openbox_.waitForStarted(10000)) return;
    // The window manager is up once it owns the screen's manager selection.
    for (int i = 0; i < 100 && !managed(); ++i) QTest::qWait(50);
    ok_ = managed();
  }
  ~Session() {
    for (QProcess* p : {&openbox_, &xvfb_}) {
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(2000);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ok() const { return ok_; }
  const QString& display() const { return display_; }

  /// The environment of a program on this screen: the xcb platform, no GL.
  QProcessEnvironment environment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), display_);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    if (e.contains(QStringLiteral("ASAN_OPTIONS"))) {
      // libxkbcommon-x11 strndup()s X replies that are not zero-terminated,
      // which a strict string check of the interceptor takes for an overrun.
      e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":intercept_strndup=0"));
    }
    return e;
  }

  /// Runs xdotool with arguments; its standard output, trimmed.
  QString xdotool(const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }

  /// The id of a visible window whose title matches the regular expression
  /// name, waiting up to timeoutMs for one; empty when none came.
  QString waitForWindow(const QString& name, int timeoutMs = 20000) const {
    QElapsedTimer waited;
    waited.start();
    do {
      const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   name});
      if (!ids.isEmpty()) return ids.split(QLatin1Char('\n')).last();
      QTest::qWait(100);
    } while (waited.elapsed() < timeoutMs);
    return {};
  }

  /// Makes the window active and types keys into it ("ctrl+s", "alt+r", ...).
  void keys(const QString& window, const QStringList& keys) const {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
                        QStringLiteral("60")} + keys);
  }

  /// Makes the window active and types text into it.
  void type(const QString& window, const QString& text) const {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
  }

 private:
  /// True once a window manager answers for the desktops (xdotool fails without one).
  bool managed() const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("xdotool"), {QStringLiteral("get_desktop")});
    p.waitForFinished(5000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  QProcess xvfb_;
  QProcess openbox_;
  QString display_;
  bool ok_ = false;
};

}  // namespace XSession
