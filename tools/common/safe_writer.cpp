// SafeWriter: replace by rename when that keeps owner, group, mode and links;
// in place otherwise, with the old bytes copied aside first.
#include "tools/common/safe_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/common/copy_aside.h"
#include "tools/common/display_name.h"
#include "tools/common/file_descriptor.h"
#include "tools/common/file_io.h"
#include "tools/common/link_following.h"

namespace ToolSupport {
namespace {

namespace fs = std::filesystem;

/// Tries at a fresh random name before giving up (each collision is a file
/// someone else holds there).
constexpr int kNameTries = 16;

/// What a replacement must keep of the file it replaces.
struct Keep {
  uid_t uid;
  gid_t gid;
  mode_t mode;  ///< permission and special bits
};

/// How a replacement by rename ended.
enum class Outcome {
  Done,       ///< the new file is in place and its folder synced
  NotSynced,  ///< the new file is in place, but syncing the folder failed (error set)
  Failed,     ///< nothing changed (error set)
  InPlace,    ///< a new file could not keep what the old one has (why set); nothing changed
};

/// The new file is named through /proc/self/fd; without /proc (a chroot, a
/// small container) it gets a random name from the start.
bool procNamesOpenFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

bool deniedHere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

/// A new file in folder holding bytes, with owner, group and mode of keep when
/// given, synced, renamed to name. Nothing is left behind but the finished file.
Outcome replaceByRename(int folder, const fs::path& name, std::string_view bytes, const std::optional<Keep>& keep,
                        bool unnamedAllowed, int& error, std::string& why) {
  const mode_t createMode = keep ? 0600 : 0666;  // a new target: 0666 less the umask, as any program creates one
  std::string linked;                             // the random name the file got, once it has one
  FileDescriptor fd;
  if (unnamedAllowed) fd = FileDescriptor(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
  const bool unnamed = fd.IsOpen();
  if (!unnamed) {
    if (unnamedAllowed && deniedHere(errno)) {
      error = errno;
      why = std::string("no new file can be made in its folder (") + std::strerror(error) + ")";
      return keep ? Outcome::InPlace : Outcome::Failed;
    }
    // No unnamed files here: a fresh random name, never a link.
    for (int i = 0; i < kNameTries && !fd.IsOpen(); ++i) {
      linked = RandomName(name, ".tmp");
      fd = FileDescriptor(
          ::openat(folder, linked.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode));
      if (!fd.IsOpen() && errno != EEXIST) break;
    }
    if (!fd.IsOpen()) {
      error = errno;
      why = std::string("no new file can be made in its folder (") + std::strerror(error) + ")";
      return keep && deniedHere(error) ? Outcome::InPlace : Outcome::Failed;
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
      why = "a new file cannot be given its owner and group";
      return discard(Outcome::InPlace);
    }
    // The system may drop a bit silently (set-group-ID for a group not ours).
    if (::fchmod(fd.Get(), keep->mode) != 0 || ::fstat(fd.Get(), &st) != 0 ||
        (st.st_mode & 07777) != keep->mode || st.st_uid != keep->uid || st.st_gid != keep->gid) {
      why = "a new file cannot be given its mode";
      return discard(Outcome::InPlace);
    }
  }
  if (!WriteAllAt(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) return error = errno, discard(Outcome::Failed);

  if (unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    for (int i = 0; i < kNameTries && linked.empty(); ++i) {
      const std::string candidate = RandomName(name, ".tmp");
      if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        linked = candidate;
      } else if (errno != EEXIST) {
        break;
      }
    }
    // /proc went away or does not name files here: start again under a name.
    if (linked.empty()) return replaceByRename(folder, name, bytes, keep, false, error, why);
  }
  if (!fd.Reset()) return error = errno, discard(Outcome::Failed);
  if (::renameat(folder, linked.c_str(), folder, name.c_str()) != 0) return error = errno, discard(Outcome::Failed);
  if (::fsync(folder) != 0) return error = errno, Outcome::NotSynced;
  return Outcome::Done;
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
  return WriteAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

WriteResult notSynced(const fs::path& shown, int error) {
  return {Quoted(shown) + " holds the new text, but the system could not confirm that it is on disk (syncing its "
                          "folder failed: " + std::strerror(error) + ")",
          TargetState::NewText, {}};
}

/// Writes bytes into the open file fd itself, which keeps its inode and so its
/// owner, mode, links and attributes. Its old bytes are copied aside first, or
/// a copy a write cut short left is used; why says what keeps a new file out.
WriteResult writeInPlace(const fs::path& folder, int fd, const struct stat& st, const fs::path& shown,
                         std::string_view bytes, const std::string& why) {
  const FileIdentity id{st.st_dev, st.st_ino};
  std::string old;
  std::optional<fs::path> copy = FindCopyAside(folder, id);
  if (copy) {
    // The copy holds the last whole text; the file itself may be torn.
    if (!ReadCopyAside(*copy, old)) return {CannotWrite(shown, errno)};
  } else {
    if (!ReadAllFrom(fd, old)) return {CannotWrite(shown, errno)};
    std::string reasons;
    copy = MakeCopyAside(folder, id, old, reasons);
    if (!copy) {
      return {"cannot write " + Quoted(shown) + " safely: it must be written in place, as " + why +
              ", and no copy of its old contents could be made (" + reasons +
              "); the file was left as it was. Save to another name, or make its folder or $XDG_STATE_HOME "
              "writable"};
    }
  }
  if (!overwrite(fd, bytes)) {
    const int error = errno;
    if (overwrite(fd, old)) {
      RemoveCopyAside(*copy);
      return {CannotWrite(shown, error)};
    }
    return {CannotWrite(shown, error) + "; the file may be damaged: its old contents are in " + Quoted(*copy),
            TargetState::OldTextAside, *copy};
  }
  RemoveCopyAside(*copy);
  return {};
}

fs::path folderOf(const fs::path& p) { return p.parent_path().empty() ? fs::path(".") : p.parent_path(); }

}  // namespace

WriteResult WriteFile(const fs::path& target, std::string_view bytes) {
  const FollowedName followed = FollowLinksForWriting(target);
  if (!followed.path) return {followed.refusal};
  const fs::path& resolved = *followed.path;
  const fs::path name = resolved.filename();
  if (name.empty() || name == "." || name == "..") return {Quoted(target) + " is not a regular file"};

  FileDescriptor folder = OpenFolderOf(resolved);
  if (!folder.IsOpen()) return {CannotWrite(target, errno)};
  const bool unnamedAllowed = procNamesOpenFiles();
  int error = 0;
  std::string why;

  // What stands there now, if anything: it must be a regular file we may
  // write. Opening it without O_TRUNC changes nothing; O_NONBLOCK keeps a FIFO
  // from waiting for a reader.
  struct stat st {};
  if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return {CannotWrite(target, errno)};
    switch (replaceByRename(folder.Get(), name, bytes, std::nullopt, unnamedAllowed, error, why)) {
      case Outcome::Done: return {};
      case Outcome::NotSynced: return notSynced(target, error);
      default: return {CannotWrite(target, error)};
    }
  }
  if (!S_ISREG(st.st_mode)) return {Quoted(target) + " is not a regular file"};
  FileDescriptor existing(
      ::openat(folder.Get(), name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!existing.IsOpen()) {
    return {errno == ELOOP ? Quoted(target) + " is not a regular file" : CannotWrite(target, errno)};
  }
  if (::fstat(existing.Get(), &st) != 0) return {CannotWrite(target, errno)};
  if (!S_ISREG(st.st_mode)) return {Quoted(target) + " is not a regular file"};
  const FileIdentity id{st.st_dev, st.st_ino};

  // A new file cannot take over a second name, nor extended attributes (ACLs,
  // security labels) that this program does not know how to copy.
  if (st.st_nlink > 1) {
    why = "other names (hard links) lead to it";
  } else if (::flistxattr(existing.Get(), nullptr, 0) > 0) {
    why = "it carries extended attributes (access lists or security labels) that a new file would not";
  } else {
    const Keep keep{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
    switch (replaceByRename(folder.Get(), name, bytes, keep, unnamedAllowed, error, why)) {
      case Outcome::Done:
      case Outcome::NotSynced:
        // A whole new text stands at the name: a copy of the old inode's text
        // that a write cut short left is no longer needed.
        if (const auto left = FindCopyAside(folderOf(resolved), id)) RemoveCopyAside(*left);
        if (error != 0) return notSynced(target, error);
        return {};
      case Outcome::Failed: return {CannotWrite(target, error)};
      case Outcome::InPlace: break;
    }
  }
  // Reading the old bytes back needs the file open for reading too.
  FileDescriptor both(::openat(folder.Get(), name.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (!both.IsOpen()) return {CannotWrite(target, errno)};
  struct stat again {};
  if (::fstat(both.Get(), &again) != 0) return {CannotWrite(target, errno)};
  if (again.st_dev != st.st_dev || again.st_ino != st.st_ino) return {CannotWrite(target, EAGAIN)};
  return writeInPlace(folderOf(resolved), both.Get(), again, target, bytes, why);
}

std::optional<fs::path> InterruptedWriteCopy(const fs::path& target) {
  const FollowedName followed = FollowLinksForWriting(target);
  struct stat st {};
  if (!followed.path || ::stat(followed.path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FindCopyAside(folderOf(*followed.path), FileIdentity{st.st_dev, st.st_ino});
}

}  // namespace ToolSupport
