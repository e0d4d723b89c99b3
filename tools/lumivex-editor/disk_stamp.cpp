// DiskStamp: one stat(2).
#include "disk_stamp.h"

#include <sys/stat.h>

namespace Editor {

// Reads a file's identity, size and modification time with one stat call that follows links; an
// empty path or a failed call gives the default stamp, exists false.
DiskStamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  DiskStamp out;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return out;
  constexpr int64_t kBillion = 1000000000;
  out.exists = true;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<int64_t>(st.st_size);
  out.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * kBillion + st.st_mtim.tv_nsec;
  return out;
}

}  // namespace Editor
