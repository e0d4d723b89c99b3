// TextArena: owns zero-terminated narrow text copies that never move once made.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "scanner/uninitialized_array.h"

namespace Lex {

/// Bump allocator of text copies in fixed chunks. A copy is written once into the
/// current chunk (or a new one when it does not fit) and never moved, so a pointer
/// returned by copy() stays valid until the arena is destroyed.
/// Invariant: used_ <= capacity of chunks_.back(); an empty arena holds no chunk.
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  /// Stores text followed by a terminating zero; returns the stored copy.
  const char* copy(std::string_view text) {
    const std::size_t need = text.size() + 1;
    if (chunks_.empty() || capacity_ - used_ < need) {
      capacity_ = need > kChunk ? need : kChunk;
      chunks_.push_back(makeUninitializedArray<char>(capacity_));
      used_ = 0;
    }
    char* out = chunks_.back().get() + used_;
    text.copy(out, text.size());
    out[text.size()] = '\0';
    used_ += need;
    return out;
  }

 private:
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t capacity_ = 0;  ///< size of chunks_.back()
  std::size_t used_ = 0;      ///< bytes taken in chunks_.back()
};

}  // namespace Lex
