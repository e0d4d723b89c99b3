// The keyword test of the fast line scanners: one multiply and shift over a
// word's bytes picks the one keyword it could be, and one comparison decides,
// so that the test takes no branch on the word's letters. Internal to the
// scanner core.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scanner/lexicon.h"

namespace Lex::detail {

inline constexpr uint64_t kKeywordMultiplier = 0x7b2be71dd528d775ull;
inline constexpr int kKeywordShift = 60;  // 16 slots

/// A word's bytes in one value, the first in the lowest byte (at most 8).
constexpr uint64_t packedWord(const char* word) {
  uint64_t v = 0;
  for (int i = 0; word[i] != 0 && i < 8; ++i) v |= uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  return v;
}

constexpr uint64_t keywordSlotOf(uint64_t v) { return (v * kKeywordMultiplier) >> kKeywordShift; }

/// Slot by hash: the keyword's bytes, or a value that no word's bytes can be.
inline constexpr std::array<uint64_t, 16> kKeywordSlots = [] {
  std::array<uint64_t, 16> t{};
  for (uint64_t& slot : t) slot = ~uint64_t{0};
  for (const char* word : CC) t[keywordSlotOf(packedWord(word))] = packedWord(word);
  return t;
}();

constexpr bool keywordSlotsArePerfect() {
  for (const char* word : CC) {
    if (kKeywordSlots[keywordSlotOf(packedWord(word))] != packedWord(word)) return false;
  }
  return true;
}
static_assert(keywordSlotsArePerfect(), "two keywords share a slot: choose another multiplier");
static_assert(kKeywordSlots[0] != 0, "the slot of a word over 7 characters must hold no word");

/// True when v holds the bytes of a keyword, zeros above them: a word of 8 or
/// more characters has no zero in its first 8 bytes, so it never equals one.
inline bool isKeywordBytes(uint64_t v) { return kKeywordSlots[keywordSlotOf(v)] == v; }

/// The low bytes of four UTF-16 units read as one little-endian value.
inline uint64_t lowBytesOfFour(uint64_t units) {
  return (units & 0xFF) | ((units >> 8) & 0xFF00) | ((units >> 16) & 0xFF0000) | ((units >> 24) & 0xFF000000);
}

/// True when the n characters at p, letters and digits, spell a keyword.
/// Reads those characters only: a word of 4 to 7 by two loads of four that
/// overlap, a shorter one by two loads of two.
inline bool isKeywordWord(const char16_t* p, std::ptrdiff_t n) {
  static_assert(std::endian::native == std::endian::little, "the packing reads little-endian units");
  if (n < 2 || n > 7) return false;
  uint64_t v;
  if (n >= 4) {
    uint64_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 4, sizeof tail);
    v = lowBytesOfFour(head) | lowBytesOfFour(tail) << (8 * (n - 4));
  } else {
    uint32_t head, tail;
    std::memcpy(&head, p, sizeof head);
    std::memcpy(&tail, p + n - 2, sizeof tail);
    v = (head & 0xFF) | ((head >> 8) & 0xFF00) | (uint64_t{(tail & 0xFF) | ((tail >> 8) & 0xFF00)} << (8 * (n - 2)));
  }
  return isKeywordBytes(v);
}

}  // namespace Lex::detail
