// SafeWriter: the one way the host programs replace the contents of a file,
// so that the file holds either its old bytes or all of the new ones.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ToolSupport {

/// Makes bytes the whole contents of the file at target and reports an empty
/// string, or leaves the file as it was and reports why.
///
/// - A symbolic link is written through: the file it leads to is replaced, the
///   link stays.
/// - Anything that exists there and is not a regular file (a directory, a
///   device, a FIFO) is refused: "'NAME' is not a regular file".
/// - A file the user may not write is refused with the system's reason:
///   "cannot write 'NAME': REASON"; so is a directory the user may not write
///   for a new file.
/// - Usually the new contents go into a new, unnamed file in the target's
///   directory with the target's owner, group and mode, are synced, get a
///   random name nothing else holds, and are renamed over the target; then the
///   directory is synced. A kill at any point leaves old or new bytes whole.
/// - When a new file could not keep what the old one has (a second hard link,
///   an owner or group the user cannot give it, a mode bit the system would
///   drop, extended attributes such as ACLs, a directory the user may not
///   write), the file is written in place instead: the old bytes are copied
///   aside into the directory first (when it can be written), the new ones
///   written and synced, then the copy is removed; a failed write puts the old
///   bytes back from the copy.
std::string WriteFileSafely(const std::filesystem::path& target, std::string_view bytes);

}  // namespace ToolSupport
