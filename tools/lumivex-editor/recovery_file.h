// Recovery files: the unsaved text of an editor's buffer kept on disk, so that
// an editor that was killed loses nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/file_descriptor.h"

namespace Editor {

/// The folder of recovery files: $XDG_STATE_HOME/lumivex-editor/recovery
/// ($HOME/.local/state when XDG_STATE_HOME is unset or not absolute), made
/// with mode 0700 where missing. Empty, with the reason in error, when it
/// cannot be made.
std::filesystem::path RecoveryFolder(std::string* error = nullptr);

/// Text that an editor kept and that no running editor holds any more.
struct OrphanedText {
  std::filesystem::path recovery;  ///< the recovery file
  std::filesystem::path file;      ///< the file it belongs to, as bytes; empty for an untitled buffer
  std::string bytes;               ///< the text, UTF-8
  std::chrono::system_clock::time_point written;
};

/// The recovery file of one buffer of this process: "KEY-PID.recovery" in the
/// recovery folder, with "KEY-PID.lock" beside it locked for the object's
/// life, so that other editors know it is in use and find it orphaned once
/// this process is gone, however it ended. KEY names the file the buffer
/// belongs to (a hash of its absolute path), or "untitled".
class RecoveryFile {
 public:
  /// For the buffer of file (empty: untitled). Takes no lock yet.
  explicit RecoveryFile(const std::filesystem::path& file);
  ~RecoveryFile();
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  /// Writes the text (UTF-8) safely: into a new private file beside it,
  /// synced, then renamed over the old one, and the folder synced. Returns
  /// the reason when it could not, or empty.
  std::string Write(std::string_view bytes);
  /// Removes the recovery file (not the lock); nothing when there is none.
  void Remove();

 private:
  std::filesystem::path file_;
  std::filesystem::path path_;
  std::filesystem::path lockPath_;
  ToolSupport::FileDescriptor lock_;
};

/// The recovery files of file (empty: untitled buffers) that no running
/// editor holds, newest first.
std::vector<OrphanedText> FindOrphanedText(const std::filesystem::path& file);

/// Removes an orphaned recovery file and its lock.
void RemoveOrphan(const std::filesystem::path& recovery);

}  // namespace Editor
