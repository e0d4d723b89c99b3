// DiskWatch: what other programs do to the file a buffer belongs to.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>

#include <filesystem>
#include <optional>

#include "disk_stamp.h"

namespace Editor {

/// Remembers the file as the buffer last read or saved it and watches it:
/// NewChange tells of each new state of the file once, and
/// ChangedSinceFollowed whether a save would overwrite something else.
class DiskWatch : public QObject {
  Q_OBJECT

 public:
  explicit DiskWatch(QObject* parent = nullptr);

  /// The buffer was read from or saved to path (empty: untitled): remembers
  /// the file as it is now and watches it.
  void Follow(const std::filesystem::path& path);
  /// The file as it is now, when that differs both from the file as followed
  /// and from the state last told; nothing otherwise. A file that was not
  /// there and still is not is no change.
  std::optional<DiskStamp> NewChange();
  /// True when a file stands at the path followed that is not the file as
  /// it was followed (changed, replaced, or made where there was none).
  bool ChangedSinceFollowed() const;

 signals:
  /// The system says the file may have changed: NewChange tells.
  void mayHaveChanged();

 private:
  void watch();

  std::filesystem::path path_;
  DiskStamp followed_;
  DiskStamp told_;
  QFileSystemWatcher watcher_;
};

}  // namespace Editor
