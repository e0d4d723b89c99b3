// CopyAside: the copy of a file's old contents that stands while the file is
// written in place, so that a write cut short can be undone, even by the next
// run of a program.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ToolSupport {

/// Which file a copy belongs to: a file written in place keeps its device
/// and inode, whatever name it is reached by.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

/// Where a copy of the file may stand, in the order they are tried:
/// FOLDER/.lumivex-old-DEV-INO beside the file, then
/// $XDG_STATE_HOME/lumivex/old-DEV-INO ($HOME/.local/state when
/// XDG_STATE_HOME is unset or not absolute), then
/// TMPDIR/lumivex-old-UID-DEV-INO (TMPDIR as std::filesystem names it).
std::vector<std::filesystem::path> CopyAsidePlaces(const std::filesystem::path& folder, FileIdentity id);

/// A copy left at one of those places that this user made (a regular file of
/// this user's with one name), or nothing. Only whole copies stand at these
/// names: a copy is written under another name and renamed there once synced.
std::optional<std::filesystem::path> FindCopyAside(const std::filesystem::path& folder, FileIdentity id);

/// Puts bytes at the first place that takes them (mode 0600, synced, then its
/// folder synced) and returns the copy's path; or nothing, and in why each
/// place's reason ("in 'FOLDER': REASON; ...").
std::optional<std::filesystem::path> MakeCopyAside(const std::filesystem::path& folder, FileIdentity id,
                                                   std::string_view bytes, std::string& why);

/// The bytes of a copy; false (errno set) when it cannot be read.
bool ReadCopyAside(const std::filesystem::path& copy, std::string& bytes);

/// Removes a copy and syncs the folder that held it.
void RemoveCopyAside(const std::filesystem::path& copy);

}  // namespace ToolSupport
