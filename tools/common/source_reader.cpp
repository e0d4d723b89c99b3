// SourceReader: open without blocking, check the type on the open descriptor, read whole.
#include "tools/common/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/common/display_name.h"
#include "tools/common/standard_streams.h"

namespace ToolSupport {
namespace {

/// The refusal of a source above the limit; size -1 when only reading found out.
std::string tooLarge(const std::filesystem::path& path, std::int64_t size) {
  return "cannot open source " + Quoted(path) + ": " + (size < 0 ? "" : "it is " + std::to_string(size) + " bytes; ") +
         "a source may have at most " + std::to_string(kMaxSourceBytes) + " bytes (2^31 - 1)";
}

}  // namespace

OpenedSource OpenRegularSource(const std::filesystem::path& path) {
  OpenedSource out;
  // O_NONBLOCK: opening a FIFO with no writer would wait for one. The type is
  // checked on the descriptor itself, so nothing can be swapped in between.
  out.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!out.fd.IsOpen() || ::fstat(out.fd.Get(), &st) != 0) {
    const int reason = errno;  // taken before closing, which may change errno
    out.fd.Reset();
    out.error = "cannot open source " + Quoted(path) + ": " + std::strerror(reason);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.error = Quoted(path) + " is not a regular file";
    out.fd.Reset();
    return out;
  }
  // Reads of a regular file never block; clear the flag all the same.
  const int flags = ::fcntl(out.fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(out.fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return out;
}

std::string ReadRegularFile(const std::filesystem::path& path, std::string& bytes) {
  if (NamesStandardInput(path.native())) return ReadStandardInput(bytes, kMaxSourceBytes);
  OpenedSource source = OpenRegularSource(path);
  if (!source.error.empty()) return source.error;
  struct stat st {};
  if (::fstat(source.fd.Get(), &st) != 0) return "cannot read source " + Quoted(path) + ": " + std::strerror(errno);
  if (st.st_size > kMaxSourceBytes) return tooLarge(path, st.st_size);
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  // A file may say size 0 and still hold text (files under /proc): read to the end.
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(source.fd.Get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return "cannot read source " + Quoted(path) + ": " + std::strerror(errno);
    }
    if (static_cast<std::int64_t>(out.size()) + n > kMaxSourceBytes) return tooLarge(path, -1);
    out.append(chunk, static_cast<std::size_t>(n));
  }
  bytes = std::move(out);
  return {};
}

}  // namespace ToolSupport
