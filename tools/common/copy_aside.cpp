// CopyAside: whole copies under fixed names, made by write, sync and rename.
#include "tools/common/copy_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "tools/common/display_name.h"
#include "tools/common/file_descriptor.h"
#include "tools/common/file_io.h"

namespace ToolSupport {
namespace {

namespace fs = std::filesystem;

/// Tries at a fresh random name before giving up.
constexpr int kNameTries = 16;

// Device 2049 and inode 131 give "2049-131"; the dash keeps pairs such as 1, 23 and 12, 3 apart.
std::string identityText(FileIdentity id) {
  return std::to_string(static_cast<unsigned long long>(id.device)) + "-" +
         std::to_string(static_cast<unsigned long long>(id.inode));
}

/// The user's folder for state kept between runs, or nothing.
std::optional<fs::path> stateFolder() {
  // A relative value is passed over because it would name another folder whenever a program runs
  // from a different directory, and the copy would not be found again.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return fs::path(state) / "lumivex";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home) / ".local" / "state" / "lumivex";
  }
  return std::nullopt;
}

/// Writes bytes as the file at place: a fresh name beside it first, synced,
/// renamed over place, the folder synced. 0 or the system's error.
int writeWhole(const fs::path& place, std::string_view bytes) {
  FileDescriptor folder = OpenFolderOf(place);
  if (!folder.IsOpen()) return errno;
  std::string fresh;
  FileDescriptor fd;
  for (int i = 0; i < kNameTries && !fd.IsOpen(); ++i) {
    fresh = RandomName(place.filename(), ".tmp");
    fd = FileDescriptor(
        ::openat(folder.Get(), fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Only a name already taken is worth another try; any other error would meet the next name
    // too, and errno still holds it for the return below.
    if (!fd.IsOpen() && errno != EEXIST) break;
  }
  if (!fd.IsOpen()) return errno;
  // The bytes are synced and the descriptor closed before the rename, so a late write error is
  // seen while place is still untouched. errno is saved before unlinkat can change it.
  if (!WriteAllAt(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Reset() ||
      ::renameat(folder.Get(), fresh.c_str(), folder.Get(), place.filename().c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder.Get(), fresh.c_str(), 0);
    return error;
  }
  // Without this sync the new name might not survive a crash, so the copy is withdrawn and the
  // place counts as failed.
  if (::fsync(folder.Get()) != 0) {
    const int error = errno;
    ::unlinkat(folder.Get(), place.filename().c_str(), 0);
    return error;
  }
  return 0;
}

}  // namespace

std::vector<fs::path> CopyAsidePlaces(const fs::path& folder, FileIdentity id) {
  const std::string key = identityText(id);
  std::vector<fs::path> out;
  out.push_back((folder.empty() ? fs::path(".") : folder) / (".lumivex-old-" + key));
  if (const auto state = stateFolder()) out.push_back(*state / ("old-" + key));
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (!ec) out.push_back(temporary / ("lumivex-old-" + std::to_string(::geteuid()) + "-" + key));
  return out;
}

std::optional<fs::path> FindCopyAside(const fs::path& folder, FileIdentity id) {
  for (const fs::path& place : CopyAsidePlaces(folder, id)) {
    struct stat st {};
    // lstat judges the name itself, so a symbolic link fails S_ISREG. A file that fails a test is
    // passed over and the next place is tried.
    if (::lstat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) {
      return place;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> MakeCopyAside(const fs::path& folder, FileIdentity id, std::string_view bytes,
                                      std::string& why) {
  why.clear();
  for (const fs::path& place : CopyAsidePlaces(folder, id)) {
    if (const auto state = stateFolder(); state && place.parent_path() == *state) {
      std::error_code ec;  // the state folder may not be there yet; a failure shows in the write
      // create_directories returns true only when it made the folder, so one that already exists
      // keeps its mode.
      if (fs::create_directories(*state, ec)) ::chmod(state->c_str(), 0700);
    }
    const int error = writeWhole(place, bytes);
    // why may hold the reasons of earlier places even when a copy is returned.
    if (error == 0) return place;
    if (!why.empty()) why += "; ";
    why += "in " + Quoted(place.parent_path()) + ": " + std::strerror(error);
  }
  return std::nullopt;
}

// ReadAllFrom appends, so bytes must come in empty to end up as the copy's contents alone.
bool ReadCopyAside(const fs::path& copy, std::string& bytes) {
  FileDescriptor fd(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  return fd.IsOpen() && ReadAllFrom(fd.Get(), bytes);
}

void RemoveCopyAside(const fs::path& copy) {
  if (::unlink(copy.c_str()) != 0) return;
  // Syncing makes the removal last. A copy that came back after a crash would be taken by
  // writeInPlace for the last whole text.
  if (FileDescriptor folder = OpenFolderOf(copy); folder.IsOpen()) ::fsync(folder.Get());
}

}  // namespace ToolSupport
