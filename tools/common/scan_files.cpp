// ScanFiles: checks on the two names by stat and a read-only open, and the reasons afterwards.
#include "tools/common/scan_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"

namespace ToolSupport {

std::string CheckScanFiles(const std::filesystem::path& source, const std::filesystem::path& listing) {
  if (OpenedSource opened = OpenRegularSource(source); !opened.error.empty()) return opened.error;
  struct stat st {};
  if (::stat(listing.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Quoted(listing) + " is not a regular file";
  return {};
}

std::string ExplainUnusableFiles(const std::filesystem::path& source, const std::filesystem::path& listing) {
  struct stat in {};
  struct stat out {};
  const bool outExists = ::stat(listing.c_str(), &out) == 0;
  if (outExists && ::stat(source.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
    return "cannot write " + Quoted(listing) + ": it is the source file";
  }
  if (OpenedSource opened = OpenRegularSource(source); !opened.error.empty()) return opened.error;
  int reason = 0;
  if (outExists) {
    const int fd = ::open(listing.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) reason = errno;
    if (fd >= 0) ::close(fd);
  } else {
    const std::filesystem::path folder = listing.parent_path().empty() ? "." : listing.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) reason = errno;
  }
  if (reason == 0) return "cannot write " + Quoted(listing);  // it failed while being written
  return "cannot write " + Quoted(listing) + ": " + std::strerror(reason);
}

}  // namespace ToolSupport
