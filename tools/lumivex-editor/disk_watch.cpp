// DiskWatch: a stamp taken at each read and save, compared with the file's
// when the system reports a change or the owner asks.
#include "disk_watch.h"

#include <QFile>

namespace Editor {
namespace {

/// The name as Qt takes it: the system's decoding of its bytes.
QString qtName(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

DiskWatch::DiskWatch(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DiskWatch::mayHaveChanged);
}

void DiskWatch::Follow(const std::filesystem::path& path) {
  path_ = path;
  followed_ = StampOf(path);
  told_ = followed_;
  if (const QStringList watched = watcher_.files(); !watched.isEmpty()) watcher_.removePaths(watched);
  watch();
}

// A file replaced by a rename is no longer the one watched: the new one is.
void DiskWatch::watch() {
  if (path_.empty() || !StampOf(path_).exists) return;
  if (const QString name = qtName(path_); !watcher_.files().contains(name)) watcher_.addPath(name);
}

std::optional<DiskStamp> DiskWatch::NewChange() {
  if (path_.empty()) return std::nullopt;
  watch();
  const DiskStamp now = StampOf(path_);
  if (now == followed_ || now == told_ || (!now.exists && !followed_.exists)) return std::nullopt;
  told_ = now;
  return now;
}

bool DiskWatch::ChangedSinceFollowed() const {
  if (path_.empty()) return false;
  const DiskStamp now = StampOf(path_);
  return now.exists && now != followed_;
}

}  // namespace Editor
