// SafeWriter: the one way the host programs replace the contents of a file,
// so that the file holds either its old bytes or all of the new ones, or,
// after a write in place cut short, a whole copy of its old bytes stands aside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ToolSupport {

/// What a write that failed left at the target.
enum class TargetState {
  Unchanged,      ///< the file holds what it held before (or nothing new was made)
  NewText,        ///< the new bytes are in place, but may not survive a power loss
  OldTextAside,   ///< the file may be damaged; its old bytes are in WriteResult::copy
};

struct WriteResult {
  WriteResult() = default;
  WriteResult(std::string e, TargetState s = TargetState::Unchanged, std::filesystem::path c = {})
      : error(std::move(e)), state(s), copy(std::move(c)) {}

  std::string error;  ///< empty on success; otherwise names the file, the reason and, unless Unchanged, the state
  TargetState state = TargetState::Unchanged;
  std::filesystem::path copy;  ///< where the old bytes are, for OldTextAside
  bool Ok() const { return error.empty(); }
};

/// Makes bytes the whole contents of the file at target.
///
/// - A symbolic link is written through: the file it leads to is replaced, the
///   link stays. In a sticky folder that others may write, a link is followed
///   only when it belongs to the user or to the folder's owner.
/// - Anything that exists there and is not a regular file (a directory, a
///   device, a FIFO) is refused: "'NAME' is not a regular file".
/// - A file the user may not write is refused with the system's reason:
///   "cannot write 'NAME': REASON"; so is a directory the user may not write
///   for a new file.
/// - Usually the new contents go into a new file in the target's directory
///   (unnamed where /proc lets it be named later, else under a random name)
///   with the target's owner, group and mode, are synced, and are renamed over
///   the target; then the directory is synced. A kill at any point leaves old
///   or new bytes whole.
/// - When a new file could not keep what the old one has (a second hard link,
///   an owner or group the user cannot give it, a mode bit the system would
///   drop, extended attributes such as ACLs or security labels, a directory
///   the user may not write), the file is written in place: first its old
///   bytes are copied aside (CopyAsidePlaces: beside it, else in the user's
///   state folder, else in the temporary folder) and synced; then the new bytes
///   are written and synced and the copy removed. A failed write puts the old
///   bytes back. When no copy can be made anywhere the write is refused and
///   the file left alone.
/// - A copy left by a write cut short (a kill, a power loss) is found by the
///   next write of that file: it stands in for the copy of that write, and
///   goes once the file holds a whole new text.
WriteResult WriteFile(const std::filesystem::path& target, std::string_view bytes);

/// WriteFile's error alone: an empty string on success.
inline std::string WriteFileSafely(const std::filesystem::path& target, std::string_view bytes) {
  return WriteFile(target, bytes).error;
}

/// The copy of the old bytes that a write in place of the file at target,
/// cut short, left behind; nothing when there is none (or no such file).
std::optional<std::filesystem::path> InterruptedWriteCopy(const std::filesystem::path& target);

}  // namespace ToolSupport
