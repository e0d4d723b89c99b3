// Standard input and output as the server's channel to its client.
#include "tools/lumivex-lsp/stdio_channel.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace Lsp {

StdioChannel::Read StdioChannel::read(bool wait, std::string& chunk) {
  if (!wait) {
    pollfd fd{0, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&fd, 1, 0);
    } while (ready < 0 && errno == EINTR);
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

bool StdioChannel::write(std::initializer_list<std::string_view> pieces) {
  if (broken_) return false;
  std::size_t length = 0;
  for (const std::string_view p : pieces) length += p.size();
  const std::string header = "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  std::vector<iovec> parts;
  parts.push_back({const_cast<char*>(header.data()), header.size()});
  for (const std::string_view p : pieces) parts.push_back({const_cast<char*>(p.data()), p.size()});
  std::size_t first = 0;
  while (first < parts.size()) {
    const ssize_t n = ::writev(1, parts.data() + first, static_cast<int>(parts.size() - first));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      broken_ = true;
      return false;
    }
    auto left = static_cast<std::size_t>(n);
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
