// DiskStamp: what the disk says of a file at one moment, to tell whether another program changed it since.
#pragma once

#include <cstdint>
#include <filesystem>

namespace Editor {

/// The identity, size and times of the file a path leads to (through links).
struct DiskStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  ///< nanoseconds since the epoch
  bool operator==(const DiskStamp&) const = default;
};

/// The stamp of path now; exists is false when nothing is there.
DiskStamp StampOf(const std::filesystem::path& path);

}  // namespace Editor
