// MessageReader: the bodies of the messages a client writes, cut out of the
// byte stream by their Content-Length headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lsp {

/// One thing found in the stream: a message body, or a header the reader could
/// not follow (the reader goes on after it).
struct Frame {
  enum class Kind : uint8_t { Body, BadHeader };
  Kind kind = Kind::Body;
  std::string text;  ///< the body, or what was wrong with the header
};

/// Bytes arrive in pieces of any size; a message may be split over many and
/// several may come in one. A header block ends at an empty line ("\r\n\r\n");
/// header names are matched without regard to case, and headers other than
/// Content-Length are ignored. A header block without a usable Content-Length,
/// or longer than kMaxHeader, is reported and dropped; a body longer than the
/// limit is reported and its bytes skipped as they arrive, never held.
///
/// Invariant: start_ <= buffer_.size(); bytes before start_ are consumed.
class MessageReader {
 public:
  static constexpr std::size_t kMaxHeader = 8192;
  static constexpr std::size_t kDefaultMaxBody = std::size_t{1} << 30;
  /// Bodies from this size on are handed over without a copy.
  static constexpr std::size_t kLargeBody = std::size_t{1} << 16;

  explicit MessageReader(std::size_t maxBody = kDefaultMaxBody) : maxBody_(maxBody) {}

  void feed(std::string_view bytes);
  /// The next complete frame, or nothing until more bytes arrive.
  std::optional<Frame> next();
  /// True while a message has begun but not ended.
  bool midMessage() const { return start_ < buffer_.size() || skipping_ > 0 || bodyLength_ > 0; }

 private:
  /// Reads the header block at start_ ending before `end`; sets bodyLength_
  /// (and hasBody_) or returns what was wrong.
  std::optional<std::string> parseHeader(std::string_view block);
  void compact();

  std::size_t maxBody_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t searched_ = 0;    ///< header bytes from start_ already searched for the empty line
  bool inBody_ = false;
  std::size_t bodyLength_ = 0;  ///< with inBody_, the bytes of the body
  std::size_t skipping_ = 0;    ///< bytes of a refused body still to pass over
};

}  // namespace Lsp
