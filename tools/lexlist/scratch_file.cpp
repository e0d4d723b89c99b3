// ScratchFile: mkstemp in the temporary folder, copied through 64 KiB chunks.
#include "scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/common/display_name.h"
#include "tools/common/file_descriptor.h"
#include "tools/common/standard_streams.h"

namespace Lexlist {
namespace {

/// Copies from to its end into to; 0, or the failing side's errno as -1 for
/// reading and +1 for writing in side.
int copyAll(int from, int to, int& side) {
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n == 0) return 0;
    if (n < 0) {
      // A signal can interrupt the call before any byte has moved; nothing is lost, so the read is
      // simply tried again.
      if (errno == EINTR) continue;
      side = -1;
      return errno;
    }
    // One write may take fewer bytes than it was offered. If 65536 bytes were read and the first
    // write takes 4096, the next offers 61440 starting at chunk + 4096; the chunk is not refilled
    // until done reaches n.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, chunk + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        side = 1;
        return errno;
      }
      done += w;
    }
  }
}

}  // namespace

ScratchFile::ScratchFile() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) {
    // path_ stays empty on both failure returns, which is how the destructor knows there is
    // nothing to remove.
    error_ = "cannot find the temporary folder: " + ec.message();
    return;
  }
  std::string name = (folder / "lexlist-XXXXXX").string();
  // mkstemp overwrites the six X's in place, so it needs a writable buffer that ends in a null
  // byte.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    error_ = "cannot make a file in " + ToolSupport::Quoted(folder) + ": " + std::strerror(errno);
    return;
  }
  ::close(fd);
  // Only the name is kept: each copy opens the file again by path_, and the destructor unlinks it.
  path_ = buffer.data();
}

ScratchFile::~ScratchFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::string ScratchFile::FillFromStandardInput() const {
  ToolSupport::FileDescriptor fd(::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!fd.IsOpen()) return "cannot write " + ToolSupport::Quoted(path_) + ": " + std::strerror(errno);
  int side = 0;
  // The error comes back as a value, with side telling which end failed, so building the message
  // cannot disturb it through errno.
  if (const int error = copyAll(STDIN_FILENO, fd.Get(), side); error != 0) {
    return side < 0 ? std::string("cannot read standard input: ") + std::strerror(error)
                    : "cannot write " + ToolSupport::Quoted(path_) + ": " + std::strerror(error);
  }
  // A failure at this point still counts as a failed write, even though copyAll has succeeded.
  if (!fd.Reset()) return "cannot write " + ToolSupport::Quoted(path_) + ": " + std::strerror(errno);
  return {};
}

std::string ScratchFile::CopyToStandardOutput() const {
  ToolSupport::FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) return "cannot read " + ToolSupport::Quoted(path_) + ": " + std::strerror(errno);
  int side = 0;
  if (const int error = copyAll(fd.Get(), STDOUT_FILENO, side); error != 0) {
    return side < 0 ? "cannot read " + ToolSupport::Quoted(path_) + ": " + std::strerror(error)
                    : ToolSupport::CannotWriteStandardOutput(error);
  }
  return {};
}

}  // namespace Lexlist
