// Content-Length framing of the messages a client writes.
#include "tools/lumivex-lsp/message_reader.h"

#include <algorithm>

#include "tools/lumivex-lsp/huge_pages.h"

namespace Lsp {
namespace {

constexpr std::string_view kEnd = "\r\n\r\n";

// Folds ASCII letters only, whatever the locale.
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// The rest of a refused body comes off the front first; only what follows it is buffered, as the
// start of the next header.
void MessageReader::feed(std::string_view bytes) {
  if (skipping_ > 0) {
    const std::size_t skip = std::min(skipping_, bytes.size());
    skipping_ -= skip;
    bytes.remove_prefix(skip);
  }
  if (!bytes.empty()) buffer_.append(bytes);
}

// Returns the problem, or nothing after setting bodyLength_. The block comes without its final
// line break, so the last line is the one where find() gives npos. If Content-Length is repeated,
// the last value counts.
std::optional<std::string> MessageReader::parseHeader(std::string_view block) {
  std::optional<std::size_t> length;
  while (!block.empty()) {
    const std::size_t eol = block.find("\r\n");
    const std::string_view line = block.substr(0, eol);
    block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return "a header line without ':'";
    if (!sameName(trimmed(line.substr(0, colon)), "Content-Length")) continue;
    const std::string_view value = trimmed(line.substr(colon + 1));
    // Twelve digits at most keep the sum below from overflowing a 64-bit size_t.
    if (value.empty() || value.size() > 12 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return "Content-Length is not a number of bytes";
    }
    std::size_t n = 0;
    for (const char c : value) n = n * 10 + static_cast<std::size_t>(c - '0');
    length = n;
  }
  if (!length) return "no Content-Length header";
  bodyLength_ = *length;
  return std::nullopt;
}

// Moving the remainder down waits until more than 64 KiB and over half the buffer is consumed, so
// each move copies fewer bytes than it frees.
void MessageReader::compact() {
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > (std::size_t{1} << 16) && start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

// Alternates between two states: a good header sets inBody_ and loops on to the body, which may
// already be here. Call it until it returns nothing, as one feed() can complete several frames.
std::optional<Frame> MessageReader::next() {
  for (;;) {
    if (inBody_) {
      if (buffer_.size() - start_ < bodyLength_) {
        buffer_.reserve(start_ + bodyLength_);
        return std::nullopt;
      }
      Frame frame;
      // The buffer holds exactly this body, so it is handed over by swap and the frame's empty
      // string takes its place.
      if (start_ == 0 && buffer_.size() == bodyLength_) {
        frame.text.swap(buffer_);
      } else if (start_ == 0 && bodyLength_ >= kLargeBody) {
        // A large body at the buffer's start becomes the frame; the few
        // bytes after it move to a buffer of their own.
        std::string rest = buffer_.substr(bodyLength_);
        buffer_.resize(bodyLength_);
        frame.text.swap(buffer_);
        buffer_ = std::move(rest);
      } else {
        frame.text.assign(buffer_, start_, bodyLength_);
        start_ += bodyLength_;
      }
      inBody_ = false;
      bodyLength_ = 0;
      compact();
      return frame;
    }
    const std::string_view pending = std::string_view(buffer_).substr(start_);
    // Up to three bytes of the four-byte terminator may have ended the earlier piece, so the
    // search backs up by three: after 10 searched bytes it resumes at 7.
    const std::size_t from = searched_ >= 3 ? searched_ - 3 : 0;
    const std::size_t end = pending.find(kEnd, from);
    if (end == std::string_view::npos) {
      searched_ = pending.size();
      if (pending.size() <= kMaxHeader) return std::nullopt;
      // No end of the header in sight: drop what came, keeping a possible
      // start of "\r\n\r\n".
      start_ = buffer_.size() - 3;
      searched_ = 0;
      compact();
      return Frame{Frame::Kind::BadHeader, "a header longer than 8192 bytes"};
    }
    searched_ = 0;
    const std::string_view block = pending.substr(0, end);
    start_ += end + kEnd.size();
    if (std::optional<std::string> problem = parseHeader(block)) {
      compact();
      return Frame{Frame::Kind::BadHeader, std::move(*problem)};
    }
    // With a limit of 100, a declared 150 and 40 bytes here, 40 are consumed now and feed() drops
    // the next 110. The size is saved for the message because bodyLength_ must return to 0, or
    // midMessage() would stay true.
    if (bodyLength_ > maxBody_) {
      const std::size_t here = std::min(bodyLength_, buffer_.size() - start_);
      start_ += here;
      skipping_ = bodyLength_ - here;
      const std::size_t refused = bodyLength_;
      bodyLength_ = 0;
      compact();
      return Frame{Frame::Kind::BadHeader,
                   "a message of " + std::to_string(refused) + " bytes, more than the " +
                       std::to_string(maxBody_) + " this server takes"};
    }
    inBody_ = true;
    // Setting start_ to 0 is what lets the body leave by swap above. The advice follows reserve(),
    // which may move the storage.
    if (bodyLength_ >= kLargeBody && buffer_.size() - start_ < bodyLength_) {
      // A large body still to come: what came before it goes now, while
      // little of the body is here, so the body can leave whole, uncopied.
      buffer_.erase(0, start_);
      start_ = 0;
      buffer_.reserve(bodyLength_);
      adviseHugePages(buffer_.data(), buffer_.capacity());
    }
  }
}

}  // namespace Lsp
