// LinkFollowing: lstat and readlink, one link at a time, with the sticky-folder rule.
#include "tools/common/link_following.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/common/display_name.h"
#include "tools/common/file_io.h"

namespace ToolSupport {
namespace {

namespace fs = std::filesystem;

/// How many symbolic links a name may pass through, as the system allows.
constexpr int kMaxLinks = 40;

/// Whether a link owned by linkOwner may be followed in the folder that holds
/// it: not in a sticky world-writable folder unless the link is this user's
/// or the folder owner's.
bool mayFollow(const fs::path& link, uid_t linkOwner) {
  const fs::path folder = link.parent_path().empty() ? fs::path(".") : link.parent_path();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return true;  // the open that follows says why
  const bool stickyShared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
  return !stickyShared || linkOwner == ::geteuid() || linkOwner == st.st_uid;
}

}  // namespace

FollowedName FollowLinksForWriting(const fs::path& target) {
  fs::path p = target;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return {p, {}};
      return {std::nullopt, CannotWrite(target, errno)};
    }
    if (!S_ISLNK(st.st_mode)) return {p, {}};
    if (!mayFollow(p, st.st_uid)) {
      return {std::nullopt, CannotWrite(target, EACCES) + " (" + Quoted(p) +
                                " is a symbolic link in a sticky folder that others may write, and belongs neither"
                                " to you nor to the folder's owner)"};
    }
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) return {std::nullopt, CannotWrite(target, errno)};
    link.resize(static_cast<std::size_t>(n));
    const fs::path next(link);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return {std::nullopt, CannotWrite(target, ELOOP)};
}

}  // namespace ToolSupport
