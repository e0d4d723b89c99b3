// StandardStreams: the conventional names, and read/write loops on descriptors 0 and 1.
#include "tools/common/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ToolSupport {

bool NamesStandardInput(std::string_view name) {
  // The spelling alone decides and no file is looked at, so a link to /dev/stdin under another
  // name counts as an ordinary file.
  return name == "-" || name == "/dev/stdin" || name == "/dev/fd/0" || name == "/proc/self/fd/0";
}

bool NamesStandardOutput(std::string_view name) {
  return name == "-" || name == "/dev/stdout" || name == "/dev/fd/1" || name == "/proc/self/fd/1";
}

std::string ReadStandardInput(std::string& bytes, std::int64_t limit) {
  std::string out;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      // A signal arrived before any byte was read; nothing is lost by asking again.
      if (errno == EINTR) continue;
      return std::string("cannot read standard input: ") + std::strerror(errno);
    }
    // Tested before the append, so out never outgrows limit: with a limit of 10 and 8 bytes held,
    // a read of 2 passes and one of 3 is refused.
    if (static_cast<std::int64_t>(out.size()) + n > limit) {
      return "standard input holds more than " + std::to_string(limit) +
             " bytes, the most a text may hold (2^31 - 1 characters)";
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
  // The caller's string changes only here, so a failed read leaves it as it was.
  bytes = std::move(out);
  return {};
}

std::string CannotWriteStandardOutput(int error) {
  return std::string("cannot write to standard output: ") +
         (error != 0 ? std::strerror(error) : "the output stream failed");
}

bool WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered, to a pipe for instance; the next round offers the
    // rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace ToolSupport
