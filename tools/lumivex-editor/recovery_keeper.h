// RecoveryKeeper: writes a buffer's unsaved text to its recovery file away from the GUI thread.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <filesystem>
#include <memory>
#include <string>

#include "recovery_file.h"

namespace Editor {

/// Owns the recovery file of one window's buffer and does every write and
/// removal of it, in the order asked, on a worker thread of its own, so that
/// no key waits for the disk. The destructor waits for the work in progress
/// and removes the file: a window that closes normally leaves none behind.
class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  explicit RecoveryKeeper(QObject* parent = nullptr);
  ~RecoveryKeeper() override;
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

  /// The buffer now belongs to file (empty: untitled): the old recovery file goes.
  void BelongTo(const std::filesystem::path& file);
  /// Writes text as the buffer's unsaved text.
  void Keep(std::shared_ptr<const std::u16string> text);
  /// Removes the recovery file: the text was saved or discarded.
  void Drop();
  /// Removes another editor's orphaned recovery file, after the work asked so far.
  void DropOrphan(const std::filesystem::path& recovery);
  /// Waits for the work asked so far.
  void Wait() { worker_.waitForDone(); }
  /// Where the text is kept (empty before BelongTo and when the folder cannot be made).
  std::filesystem::path Path() const;

 signals:
  /// A write failed, with the reason (on the keeper's thread).
  void failed(const QString& reason);

 private:
  QThreadPool worker_;
  std::shared_ptr<RecoveryFile> file_;  ///< touched on the worker only, but for its replacement
};

}  // namespace Editor
