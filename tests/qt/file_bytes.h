// The bytes of a file, read and written whole, for the Qt tests of the editor.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace FileBytes {

/// The file's bytes, or "<unreadable>" when it cannot be opened.
inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

/// Makes the file hold exactly bytes; a failure fails the test.
inline void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace FileBytes
