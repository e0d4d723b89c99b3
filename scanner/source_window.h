// SourceWindow: the bytes of an open source (a file, or bytes in memory), read
// in large pieces, with a pointer over them and a guaranteed lookahead.
// Internal to the scanner core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <streambuf>
#include <memory>

#include "scanner/uninitialized_array.h"

namespace Lex {

/// A window [data, end) of the file, followed by a zero byte as a sentinel.
/// The scanner walks a pointer over the window; ensure() slides the window on
/// so that a lexeme that begins at the pointer lies whole inside it.
///
/// Invariants: data_ <= p <= end_; *end_ == 0; offsetOf(end_) is the number of
/// file bytes read so far; atEnd() once a read gave nothing more.
class SourceWindow {
 public:
  /// Bytes that ensure() keeps ahead of the pointer before the file's end:
  /// more than the longest lexeme takes (81 characters of a quoted text, each
  /// a CR LF pair, and its quotes).
  static constexpr std::ptrdiff_t kLookahead = 256;

  explicit SourceWindow(std::streambuf& file)
      : file_(file), data_(makeUninitializedArray<char>(kCapacity + 1)), end_(data_.get()) {
    *end_ = 0;
  }
  SourceWindow(const SourceWindow&) = delete;
  SourceWindow& operator=(const SourceWindow&) = delete;

  char* begin() const { return data_.get(); }
  char* end() const { return end_; }
  /// True once the file has no more bytes than the window holds.
  bool atEnd() const { return eof_; }
  /// The file offset of the byte at p of the window.
  int64_t offsetOf(const char* p) const { return base_ + (p - data_.get()); }

  /// Makes at least kLookahead bytes stand from p to the window's end, or all
  /// the rest of the file; returns where p's byte stands now (the window may
  /// move its bytes to the front).
  char* ensure(char* p) {
    if (end_ - p >= kLookahead || eof_) return p;
    return slide(p);
  }

  /// Reads on, keeping the bytes from p; returns where p's byte stands now.
  char* slide(char* p) {
    const std::ptrdiff_t kept = end_ - p;
    std::memmove(data_.get(), p, static_cast<std::size_t>(kept));
    base_ += p - data_.get();
    end_ = data_.get() + kept;
    // A read may give fewer bytes than asked; only a read that gives none is
    // the file's end.
    while (!eof_ && end_ - data_.get() <= kLookahead) {
      const std::streamsize got = file_.sgetn(end_, kCapacity - (end_ - data_.get()));
      if (got <= 0) {
        eof_ = true;
      } else {
        end_ += got;
      }
    }
    *end_ = 0;
    return data_.get();
  }

 private:
  /// Bytes read at once; a read this large bypasses the file's own buffer.
  static constexpr std::ptrdiff_t kCapacity = std::ptrdiff_t{1} << 16;

  std::streambuf& file_;
  std::unique_ptr<char[]> data_;  ///< kCapacity bytes and the sentinel
  char* end_;
  int64_t base_ = 0;  ///< file offset of data_[0]
  bool eof_ = false;
};

}  // namespace Lex
