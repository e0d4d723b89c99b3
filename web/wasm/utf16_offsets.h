// Utf16Offsets: byte offsets of a UTF-8 text as the offsets of its UTF-16 twin.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/utf8_step.h"

namespace Playground {

/// Converts byte offsets, best asked in ascending order (each answer walks on
/// from the last), into UTF-16 offsets: a character above U+FFFF counts two
/// units, a byte that begins no UTF-8 character one (as U+FFFD).
class Utf16Offsets {
 public:
  /// text must outlive the object.
  explicit Utf16Offsets(std::string_view text) : text_(text) {}

  /// The UTF-16 offset of the character that begins at byte `offset` (clamped
  /// to the text; an offset inside a character counts from that character's end).
  int32_t at(int64_t offset) {
    const auto target = static_cast<std::size_t>(offset < 0 ? 0 : offset);
    if (target < byte_) byte_ = 0, unit_ = 0;
    while (byte_ < target && byte_ < text_.size()) {
      const Analysis::Utf8Step step = Analysis::utf8StepAt(text_, byte_);
      byte_ += step.length;
      unit_ += step.valid && step.code >= 0x10000 ? 2 : 1;
    }
    return unit_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;  ///< where the last walk ended
  int32_t unit_ = 0;      ///< the UTF-16 offset of byte_
};

}  // namespace Playground
