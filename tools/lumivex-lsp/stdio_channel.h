// StdioChannel: the server's two pipes, standard input read as bytes come
// and standard output written one framed message at a time.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Lsp {

/// Reads standard input and writes standard output (file descriptors 0 and 1).
class StdioChannel {
 public:
  enum class Read { Data, Nothing, End };

  /// Widens the pipes of standard input and output, where they are pipes, to
  /// the size the system lets a user set: a whole document or its tokens then
  /// cross in a few large steps instead of thousands of 64 KB ones.
  StdioChannel();

  /// Reads what has arrived into chunk (replaced): waits for it when `wait`,
  /// otherwise gives Nothing when no byte is ready. End at the end of input or
  /// on a read error.
  Read read(bool wait, std::string& chunk);
  /// Writes the body made of `pieces` with its Content-Length header; false
  /// once the client has gone (output can no longer be written).
  bool write(std::span<const std::string_view> pieces);

 private:
  bool broken_ = false;
};

}  // namespace Lsp
