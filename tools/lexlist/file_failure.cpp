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
  if (reason == 0) reason = writeError;
  std::string out = "cannot write listing " + Quoted(listing);
  if (reason != 0) out += std::string(": ") + std::strerror(reason);
  return out;
}

}  // namespace Lexlist
