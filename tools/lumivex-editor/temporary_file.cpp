// TemporaryFile: mkstemp, a write loop that survives signals, unlink at the end.
#include "temporary_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace Editor {

// Creates a file on construction, fills it through WriteAndClose and unlinks it on destruction.
// Two members tell the destructor what is left to do: fd_ is -1 when no descriptor needs closing,
// and path_ stays empty when mkstemp failed, so nothing is unlinked.
TemporaryFile::TemporaryFile(std::string_view stem) {
  std::error_code ignored;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
  if (folder.empty()) folder = "/tmp";
  std::string name = (folder / (std::string(stem) + "-XXXXXX")).native();
  // mkstemp writes the suffix over the six X's in place, so name must be a writable buffer and
  // holds the real path afterwards.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error_ = "cannot create a temporary file in " + folder.native() + ": " + std::strerror(errno);
    return;
  }
  fd_ = fd;
  path_ = name;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::WriteAndClose(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "cannot write " + path_ + ": " + std::strerror(errno);
      return false;
    }
    // write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  const int fd = fd_;
  // Cleared before close, so the destructor does not close the same descriptor again even when
  // close reports an error.
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace Editor
