// Recovery files: a header naming the file, the text, written through a new
// private file and a rename; a lock file per process held with flock.
#include "recovery_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Editor {
namespace {

namespace fs = std::filesystem;

// Keeps a buffer's unsaved text in a private folder, under a name built from the file's key and
// the process id, and finds the texts whose process has gone. Writing takes the flock on the lock
// file first and holds on to it, then puts a synced temporary in the recovery file's place by a
// rename. The search for orphans filters names by key, tries the lock, and parses the header to
// confirm which file the text belongs to. headerOf and readRecovery share one format and must
// change together.
constexpr std::string_view kMagic = "lumivex-editor recovery 1\n";
constexpr std::string_view kRecoverySuffix = ".recovery";
constexpr std::string_view kLockSuffix = ".lock";

std::string reason(int error) { return std::strerror(error); }

/// The key of a file: "untitled", or the FNV-1a hash of its absolute path's bytes in hex.
std::string keyOf(const fs::path& file) {
  if (file.empty()) return "untitled";
  std::error_code ignored;
  const fs::path absolute = fs::absolute(file, ignored);
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char c : absolute.native()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  // Room for sixteen zero-padded hex digits and the closing NUL.
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
  return hex.data();
}

/// Writes all of bytes to fd; false with errno set when it could not.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part: if 4 of 10 bytes went out, the next pass offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool syncFolder(const fs::path& folder) {
  const ToolSupport::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.IsOpen() && ::fsync(fd.Get()) == 0;
}

/// The header: the magic line, then "file LENGTH\n" and the file's bytes and "\n".
std::string headerOf(const fs::path& file) {
  // For /tmp/a.txt the second line is "file 10". Giving the length lets a name contain a newline
  // without ending early; an untitled buffer gives "file 0" and an empty name.
  std::string header(kMagic);
  header += "file " + std::to_string(file.native().size()) + "\n" + file.native() + "\n";
  return header;
}

/// Reads a recovery file: the file it belongs to and the text; nothing when it is not one.
std::optional<OrphanedText> readRecovery(const fs::path& recovery) {
  std::ifstream in(recovery, std::ios::binary);
  if (!in) return std::nullopt;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view rest = all;
  if (!rest.starts_with(kMagic)) return std::nullopt;
  rest.remove_prefix(kMagic.size());
  if (!rest.starts_with("file ")) return std::nullopt;
  rest.remove_prefix(5);
  const std::size_t end = rest.find('\n');
  // At most 12 digits are accepted, so the sum below cannot overflow a 64-bit size_t. For "12" it
  // goes 1, then 1 * 10 + 2 = 12.
  if (end == std::string_view::npos || end == 0 || end > 12) return std::nullopt;
  std::size_t length = 0;
  for (const char c : rest.substr(0, end)) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  rest.remove_prefix(end + 1);
  // The size is checked before rest[length] is read, so a header cut short or a length that is too
  // large is refused rather than read past the end.
  if (rest.size() < length + 1 || rest[length] != '\n') return std::nullopt;
  OrphanedText out;
  out.recovery = recovery;
  out.file = std::string(rest.substr(0, length));
  out.bytes = std::string(rest.substr(length + 1));
  std::error_code ignored;
  const auto when = fs::last_write_time(recovery, ignored);
  out.written = std::chrono::file_clock::to_sys(when);
  return out;
}

/// True when no process holds the lock beside a recovery file.
bool lockIsFree(const fs::path& lock) {
  const ToolSupport::FileDescriptor fd(::open(lock.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.IsOpen()) return errno == ENOENT;  // its lock is gone: nobody holds it
  return ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;  // released with fd
}

}  // namespace

fs::path RecoveryFolder(std::string* error) {
  fs::path base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = fs::path(home) / ".local" / "state";
  } else {
    if (error != nullptr) *error = "neither XDG_STATE_HOME nor HOME names a folder";
    return {};
  }
  const fs::path folder = base / "lumivex-editor" / "recovery";
  std::error_code failed;
  fs::create_directories(folder.parent_path(), failed);
  // The last folder is made by mkdir, not create_directories, so that it starts with mode 0700.
  // One that exists already goes on to the checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error != nullptr) *error = "cannot make '" + folder.string() + "': " + reason(errno);
    return {};
  }
  struct stat st {};
  // lstat does not follow links, so a symbolic link standing at this name is refused even when it
  // leads to a folder of the user's.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    if (error != nullptr) *error = "'" + folder.string() + "' is not a folder of the user's own";
    return {};
  }
  if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);  // private, whatever made it
  return folder;
}

RecoveryFile::RecoveryFile(const fs::path& file) {
  std::error_code ignored;
  if (!file.empty()) file_ = fs::absolute(file, ignored);
  // The process id keeps two editors on the same file apart: process 4242 with an untitled buffer
  // uses "untitled-4242.recovery" and "untitled-4242.lock".
  const std::string name = keyOf(file) + "-" + std::to_string(::getpid());
  if (const fs::path folder = RecoveryFolder(); !folder.empty()) {
    path_ = folder / (name + std::string(kRecoverySuffix));
    lockPath_ = folder / (name + std::string(kLockSuffix));
  }
}

RecoveryFile::~RecoveryFile() {
  // The text goes before the lock. With the lock file gone first, lockIsFree in another editor
  // would see ENOENT and take the text for an orphan.
  Remove();
  if (lock_.IsOpen()) {
    ::unlink(lockPath_.c_str());
    lock_.Reset();
  }
}

std::string RecoveryFile::Write(std::string_view bytes) {
  if (path_.empty()) {
    std::string error;
    RecoveryFolder(&error);
    return error;
  }
  // The lock is taken at the first write and kept for later ones. It must come before the recovery
  // file appears, since a recovery file without a lock file counts as orphaned.
  if (!lock_.IsOpen()) {
    // O_CLOEXEC matters here: a flock lives as long as a descriptor for the same open file, so a
    // program started by the editor could otherwise keep it held after the editor ended.
    lock_ = ToolSupport::FileDescriptor(::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock_.IsOpen() || ::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
      const std::string why = reason(errno);
      lock_.Reset();
      return "cannot lock '" + lockPath_.string() + "': " + why;
    }
  }
  // The temporary lies in the same folder, so the rename stays within one file system. Its name
  // does not end in ".recovery", so FindOrphanedText passes over one left by a killed process.
  std::string temporary = path_.string() + ".XXXXXX";
  const ToolSupport::FileDescriptor fd(::mkstemp(temporary.data()));  // mode 0600
  if (!fd.IsOpen()) return "cannot write '" + temporary + "': " + reason(errno);
  const std::string header = headerOf(file_);
  // The order matters: the data is synced before the rename, so the final name leads to the old
  // text or to the whole new one, not to a part.
  if (!writeAll(fd.Get(), header) || !writeAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 ||
      ::rename(temporary.c_str(), path_.c_str()) != 0) {
    // The reason is taken before unlink, which may change errno.
    const std::string why = reason(errno);
    ::unlink(temporary.c_str());
    return "cannot write '" + path_.string() + "': " + why;
  }
  syncFolder(path_.parent_path());
  return {};
}

void RecoveryFile::Remove() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::vector<OrphanedText> FindOrphanedText(const fs::path& file) {
  std::vector<OrphanedText> out;
  const fs::path folder = RecoveryFolder();
  if (folder.empty()) return out;
  const std::string prefix = keyOf(file) + "-";
  const std::string own = prefix + std::to_string(::getpid()) + std::string(kRecoverySuffix);
  std::error_code failed;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().native();
    if (!name.starts_with(prefix) || !name.ends_with(kRecoverySuffix) || name == own) continue;
    fs::path lock = entry.path();
    // Only the last extension is swapped: "untitled-42.recovery" gives "untitled-42.lock", the
    // name the constructor built.
    lock.replace_extension(std::string(kLockSuffix));
    if (!lockIsFree(lock)) continue;
    std::optional<OrphanedText> text = readRecovery(entry.path());
    if (!text) continue;
    // The name carries only the key, so the path stored in the header decides. Both sides are made
    // absolute before they are compared.
    if (!file.empty()) {
      std::error_code ignored;
      if (fs::absolute(text->file, ignored) != fs::absolute(file, ignored)) continue;  // another file, same hash
    } else if (!text->file.empty()) {
      continue;
    }
    out.push_back(std::move(*text));
  }
  std::sort(out.begin(), out.end(), [](const OrphanedText& a, const OrphanedText& b) { return a.written > b.written; });
  return out;
}

// Finds the lock by the same change of extension as FindOrphanedText. The results of both unlinks
// are ignored, so a file already gone is no error.
void RemoveOrphan(const fs::path& recovery) {
  fs::path lock = recovery;
  lock.replace_extension(std::string(kLockSuffix));
  ::unlink(recovery.c_str());
  ::unlink(lock.c_str());
}

}  // namespace Editor
