// Why the file scanner could not use its source or its listing, in words.
#include "file_failure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/common/display_name.h"

namespace Lexlist {
namespace {

/// The error code of opening path with flags, or 0 when it opens (it is closed
/// again at once; nothing is created or changed).
int openError(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

/// Why a new file cannot be made at path: the error of the folder that would
/// hold it (EACCES for a folder the user may not write, ENOENT when there is
/// no such folder), or 0 when the folder would take it.
int createError(const std::string& path) {
  const std::filesystem::path p(path);
  const std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

FilesBefore inspectFiles(const std::string& source, const std::string& listing) {
  FilesBefore out;
  std::error_code ec;
  out.sameFile = std::filesystem::equivalent(source, listing, ec) && !ec;
  return out;
}

std::string explainFileFailure(const std::string& source, const std::string& listing, const FilesBefore& before,
                               int writeError) {
  using ToolSupport::Quoted;
  if (before.sameFile) return Quoted(source) + " and " + Quoted(listing) + " are the same file";
  int reason = openError(listing, O_WRONLY | O_APPEND);
  // No listing there: the open that failed was the one that creates it.
  if (reason == ENOENT) {
    if (const int folder = createError(listing); folder != 0) reason = folder;
  }
  if (reason == 0) reason = writeError;
  std::string out = "cannot write listing " + Quoted(listing);
  if (reason != 0) out += std::string(": ") + std::strerror(reason);
  return out;
}

}  // namespace Lexlist
