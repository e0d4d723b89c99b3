// SafeWriter: replace by rename when that keeps owner, group, mode and links; in place otherwise.
#include "tools/common/safe_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>

#include "tools/common/display_name.h"
#include "tools/common/file_descriptor.h"

namespace ToolSupport {
namespace {

namespace fs = std::filesystem;

/// How many symbolic links a name may pass through, as the system allows.
constexpr int kMaxLinks = 40;
/// Tries at a fresh random name before giving up (each collision is a file
/// someone else holds there).
constexpr int kNameTries = 16;
/// Bytes of the target's name kept in the name of a file of ours: with the
/// dots, the random digits and the suffix it stays below NAME_MAX (255).
constexpr std::size_t kMaxBaseBytes = 200;

std::string cannotWrite(const fs::path& name, int error) {
  return "cannot write " + Quoted(name) + ": " + std::strerror(error);
}

/// The file a name finally denotes after every symbolic link, the links read
/// relative to the folder that holds them; the path itself when nothing stands
/// there (a new file, or a link that leads nowhere yet).
std::optional<fs::path> followLinks(fs::path p, int& error) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      error = errno;
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return p;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) {
      error = errno;
      return std::nullopt;
    }
    link.resize(static_cast<std::size_t>(n));
    const fs::path next(link);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  error = ELOOP;
  return std::nullopt;
}

/// Writes all of bytes at offset, retrying after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes, off_t offset = 0) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

/// A name in the folder for a file of ours: "." + base + "." + 16 random hex
/// digits + suffix, base cut short so the name stays within the system's limit.
std::string randomName(const fs::path& base, const char* suffix) {
  unsigned char noise[8] = {};
  std::size_t got = 0;
  while (got < sizeof noise) {
    const ssize_t n = ::getrandom(noise + got, sizeof noise - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // no randomness: the name still differs by time and process
    }
    got += static_cast<std::size_t>(n);
  }
  std::uint64_t value = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
  for (unsigned char b : noise) value = value << 8 ^ b;
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "." + base.string().substr(0, kMaxBaseBytes) + ".";
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  return out + suffix;
}

/// The folder that holds p, opened for the *at calls and for syncing.
FileDescriptor openFolder(const fs::path& p) {
  const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/// What a replacement must keep of the file it replaces.
struct Keep {
  uid_t uid;
  gid_t gid;
  mode_t mode;  ///< permission and special bits
};

/// Why a new file was not put in place: the system's reason, or "in place"
/// when the new file could not keep what the old one had.
enum class Outcome { Done, Failed, InPlace };

/// A new file in folder holding bytes, with owner, group and mode of keep when
/// given, synced, renamed to name. Outcome InPlace when the file could not be
/// made to keep them, Failed (error set) on any other failure; nothing is
/// left behind but the finished file.
Outcome replaceByRename(int folder, const fs::path& name, std::string_view bytes, const std::optional<Keep>& keep,
                        int& error) {
  const mode_t createMode = keep ? 0600 : 0666;  // a new target: 0666 less the umask, as any program creates one
  std::string linked;                             // the random name the file got, once it has one
  FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
  const bool unnamed = fd.IsOpen();
  if (!unnamed) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      error = errno;
      return keep ? Outcome::InPlace : Outcome::Failed;
    }
    // No unnamed files on this file system: a fresh random name, never a link.
    for (int i = 0; i < kNameTries && !fd.IsOpen(); ++i) {
      linked = randomName(name, ".tmp");
      fd = FileDescriptor(
          ::openat(folder, linked.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode));
      if (!fd.IsOpen() && errno != EEXIST) break;
    }
    if (!fd.IsOpen()) {
      error = errno;
      return keep && (error == EACCES || error == EPERM || error == EROFS) ? Outcome::InPlace : Outcome::Failed;
    }
  }
  const auto discard = [&](Outcome outcome) {
    if (!linked.empty()) ::unlinkat(folder, linked.c_str(), 0);
    return outcome;
  };

  if (keep) {
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return error = errno, discard(Outcome::Failed);
    // chown first: it clears the set-user-ID and set-group-ID bits.
    if ((st.st_uid != keep->uid || st.st_gid != keep->gid) && ::fchown(fd.Get(), keep->uid, keep->gid) != 0) {
      return discard(Outcome::InPlace);
    }
    if (::fchmod(fd.Get(), keep->mode) != 0) return discard(Outcome::InPlace);
    // The system may drop a bit silently (set-group-ID for a group not ours).
    if (::fstat(fd.Get(), &st) != 0) return error = errno, discard(Outcome::Failed);
    if ((st.st_mode & 07777) != keep->mode || st.st_uid != keep->uid || st.st_gid != keep->gid) {
      return discard(Outcome::InPlace);
    }
  }
  if (!writeAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) return error = errno, discard(Outcome::Failed);

  if (unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    for (int i = 0; i < kNameTries && linked.empty(); ++i) {
      const std::string candidate = randomName(name, ".tmp");
      if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        linked = candidate;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (linked.empty()) return error = errno, Outcome::Failed;
  }
  if (!fd.Reset()) return error = errno, discard(Outcome::Failed);
  if (::renameat(folder, linked.c_str(), folder, name.c_str()) != 0) return error = errno, discard(Outcome::Failed);
  if (::fsync(folder) != 0) return error = errno, Outcome::Failed;  // in place, but maybe not yet on disk
  return Outcome::Done;
}

/// Reads the whole of fd from offset 0 into out.
bool readAll(int fd, std::string& out) {
  char chunk[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(chunk, static_cast<std::size_t>(n));
    offset += n;
  }
}

/// Makes the open file fd hold bytes, from offset 0, then syncs it.
bool overwrite(int fd, std::string_view bytes) {
  // Claim the room first where the system can, so a full disk shows before a
  // byte of the old text is gone.
  if (!bytes.empty()) {
    const int room = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (room != 0 && room != EOPNOTSUPP && room != EINVAL) {
      errno = room;
      return false;
    }
  }
  return writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

/// Writes bytes into the open file fd itself, which keeps its inode and so its
/// owner, mode, links and attributes. The old bytes are copied aside into the
/// folder first when the folder can be written, and put back if the write fails.
std::string writeInPlace(int folder, int fd, const fs::path& name, const fs::path& shown, std::string_view bytes) {
  std::string old;
  if (!readAll(fd, old)) return cannotWrite(shown, errno);
  std::string aside;
  FileDescriptor copy;
  for (int i = 0; i < kNameTries && !copy.IsOpen(); ++i) {
    aside = randomName(name, ".old");
    copy = FileDescriptor(
        ::openat(folder, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.IsOpen() && errno != EEXIST) break;
  }
  if (copy.IsOpen()) {
    if (!writeAll(copy.Get(), old) || ::fsync(copy.Get()) != 0 || ::fsync(folder) != 0) {
      const int error = errno;
      ::unlinkat(folder, aside.c_str(), 0);
      return cannotWrite(shown, error);
    }
  } else {
    aside.clear();  // a folder we may not write: the file alone can be written
  }

  if (!overwrite(fd, bytes)) {
    const int error = errno;
    if (overwrite(fd, old)) {
      if (!aside.empty()) ::unlinkat(folder, aside.c_str(), 0);
      return cannotWrite(shown, error);
    }
    std::string message = cannotWrite(shown, error);
    if (!aside.empty()) message += "; its old contents are in " + Quoted(name.parent_path() / aside);
    return message;
  }
  if (!aside.empty()) {
    ::unlinkat(folder, aside.c_str(), 0);
    ::fsync(folder);
  }
  return {};
}

}  // namespace

std::string WriteFileSafely(const fs::path& target, std::string_view bytes) {
  int error = 0;
  const auto resolved = followLinks(target, error);
  if (!resolved) return cannotWrite(target, error);
  const fs::path name = resolved->filename();
  if (name.empty() || name == "." || name == "..") return Quoted(target) + " is not a regular file";

  FileDescriptor folder = openFolder(*resolved);
  if (!folder.IsOpen()) return cannotWrite(target, errno);

  // What stands there now, if anything: it must be a regular file we may
  // write. Opening it without O_TRUNC changes nothing; O_NONBLOCK keeps a FIFO
  // from waiting for a reader.
  struct stat st {};
  if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return cannotWrite(target, errno);
    if (replaceByRename(folder.Get(), name, bytes, std::nullopt, error) != Outcome::Done) {
      return cannotWrite(target, error);
    }
    return {};
  }
  if (!S_ISREG(st.st_mode)) return Quoted(target) + " is not a regular file";
  FileDescriptor existing(
      ::openat(folder.Get(), name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!existing.IsOpen()) return errno == ELOOP ? Quoted(target) + " is not a regular file" : cannotWrite(target, errno);
  if (::fstat(existing.Get(), &st) != 0) return cannotWrite(target, errno);
  if (!S_ISREG(st.st_mode)) return Quoted(target) + " is not a regular file";

  // A new file cannot take over a second name, nor extended attributes (ACLs,
  // security labels) that this program does not know how to copy.
  const bool sharedOrLabelled = st.st_nlink > 1 || ::flistxattr(existing.Get(), nullptr, 0) > 0;
  if (!sharedOrLabelled) {
    const Keep keep{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
    switch (replaceByRename(folder.Get(), name, bytes, keep, error)) {
      case Outcome::Done: return {};
      case Outcome::Failed: return cannotWrite(target, error);
      case Outcome::InPlace: break;
    }
  }
  // Reading the old bytes back needs the file open for reading too.
  FileDescriptor both(::openat(folder.Get(), name.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!both.IsOpen()) return cannotWrite(target, errno);
  struct stat again {};
  if (::fstat(both.Get(), &again) != 0) return cannotWrite(target, errno);
  if (again.st_dev != st.st_dev || again.st_ino != st.st_ino) return cannotWrite(target, EAGAIN);
  return writeInPlace(folder.Get(), both.Get(), name, target, bytes);
}

}  // namespace ToolSupport
