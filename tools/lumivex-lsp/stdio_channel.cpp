// Standard input and output as the server's channel to its client.
#include "tools/lumivex-lsp/stdio_channel.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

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

bool StdioChannel::write(std::string_view body) {
  if (broken_) return false;
  const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  iovec pieces[2] = {{const_cast<char*>(header.data()), header.size()}, {const_cast<char*>(body.data()), body.size()}};
  int first = 0;
  while (first < 2) {
    const ssize_t n = ::writev(1, pieces + first, 2 - first);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      broken_ = true;
      return false;
    }
    auto left = static_cast<std::size_t>(n);
    while (first < 2 && left >= pieces[first].iov_len) {
      left -= pieces[first].iov_len;
      ++first;
    }
    if (first < 2) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
      pieces[first].iov_len -= left;
    }
  }
  return true;
}

}  // namespace Lsp
