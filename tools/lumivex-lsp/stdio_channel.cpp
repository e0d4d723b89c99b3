// Standard input and output as the server's channel to its client.
#include "tools/lumivex-lsp/stdio_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace Lsp {
namespace {

/// The largest pipe an unprivileged user may ask for, or 0 when unknown.
int largestPipe() {
  const int fd = ::open("/proc/sys/fs/pipe-max-size", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  long value = 0;
  // Stops at the first character that is no digit, such as the newline that ends the file:
  // "1048576\n" gives 1048576.
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  // The cap of 16 MiB also keeps the value within an int.
  return static_cast<int>(std::min<long>(value, 1 << 24));
}

}  // namespace

StdioChannel::StdioChannel() {
  const int size = largestPipe();
  if (size <= 0) return;
  // Files and terminals are passed over, since F_SETPIPE_SZ works on pipes only.
  for (const int fd : {0, 1}) {
    struct stat st {};
    // A failure leaves the pipe as it was: only slower.
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) (void)::fcntl(fd, F_SETPIPE_SZ, size);
  }
}

StdioChannel::Read StdioChannel::read(bool wait, std::string& chunk) {
  if (!wait) {
    pollfd fd{0, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&fd, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // Any other result goes on to read(). At a closed pipe poll() reports the descriptor ready,
    // and read() then gives 0, which becomes End; a failed poll() is left for read() to judge.
    if (ready == 0) return Read::Nothing;
  }
  chunk.resize(std::size_t{1} << 20);
  for (;;) {
    const ssize_t n = ::read(0, chunk.data(), chunk.size());
    if (n > 0) {
      chunk.resize(static_cast<std::size_t>(n));
      return Read::Data;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::Nothing;
    chunk.clear();
    return Read::End;
  }
}

bool StdioChannel::write(std::span<const std::string_view> pieces) {
  // Once a write has failed, part of a message may already be out, so nothing more is sent on this
  // channel.
  if (broken_) return false;
  std::size_t length = 0;
  // The header needs the length of the whole body, and the pieces are never joined, so their sizes
  // are added up first.
  for (const std::string_view p : pieces) length += p.size();
  const std::string header = "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  std::vector<iovec> parts;
  parts.push_back({const_cast<char*>(header.data()), header.size()});
  for (const std::string_view p : pieces) parts.push_back({const_cast<char*>(p.data()), p.size()});
  std::size_t first = 0;
  while (first < parts.size()) {
    // writev() refuses more than IOV_MAX parts in one call; the rest go in later rounds.
    const auto count = std::min<std::size_t>(parts.size() - first, IOV_MAX);
    const ssize_t n = ::writev(1, parts.data() + first, static_cast<int>(count));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      broken_ = true;
      return false;
    }
    auto left = static_cast<std::size_t>(n);
    // Skips the parts that went out whole. With a header of 23 bytes, an empty piece and one of
    // 100, a write of 53 leaves 30 after the header; the empty piece passes because of >=, and the
    // last then starts 30 bytes in with 70 to go.
    while (first < parts.size() && left >= parts[first].iov_len) {
      left -= parts[first].iov_len;
      ++first;
    }
    if (first < parts.size()) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
  return true;
}

}  // namespace Lsp
