// Palette: the few distinct colours of a text, each known by a one-byte index.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "forms/color.h"

namespace Forms {

/// Up to 256 colours, index 0 always Black (the colour of text nobody coloured).
/// A text stores one index per character and maps it to a Color only when the
/// colour is read or painted.
/// Invariants: 1 <= count_ <= 256; colors_[0] == Color::Black; the colours at
/// [0, count_) are distinct and none is the empty colour.
class Palette {
 public:
  using Index = uint8_t;
  static constexpr std::size_t kCapacity = 256;

  Palette() { colors_[0] = Color::Black; }

  Color At(Index i) const { return colors_[i]; }
  std::size_t Count() const { return count_; }

  /// The index of color, if the palette holds it. The empty colour maps to
  /// Black: it names no colour, so text given it shows in the default colour.
  std::optional<Index> Find(Color color) const {
    if (color.IsEmpty()) return Index{0};
    Index& recent = recent_[slotOf(color)];
    if (recent < count_ && colors_[recent] == color) return recent;
    for (std::size_t i = 0; i < count_; ++i) {
      if (colors_[i] == color) {
        recent = static_cast<Index>(i);
        return recent;
      }
    }
    return std::nullopt;
  }

  /// The index of color, added if new; nullopt when all 256 slots are taken.
  std::optional<Index> Intern(Color color) {
    if (auto found = Find(color)) return found;
    if (count_ == kCapacity) return std::nullopt;
    colors_[count_] = color;
    const auto index = static_cast<Index>(count_);
    recent_[slotOf(color)] = index;
    ++count_;
    return index;
  }

  /// Keeps only the colours marked used (index 0 always stays) and returns the
  /// old-to-new index map, so that the holder can renumber its characters.
  std::array<Index, kCapacity> Compact(const std::bitset<kCapacity>& used) {
    std::array<Index, kCapacity> remap{};
    std::size_t next = 1;
    for (std::size_t i = 1; i < count_; ++i) {
      if (!used[i]) continue;
      colors_[next] = colors_[i];
      remap[i] = static_cast<Index>(next++);
    }
    count_ = next;
    recent_.fill(0);
    return remap;
  }

 private:
  std::array<Color, kCapacity> colors_{};
  std::size_t count_ = 1;
  /// Where a colour was last found, by a few bits of its value: colouring
  /// alternates between a few colours, and each keeps its own slot. An entry
  /// is only a guess, checked against colors_ before it is used.
  static constexpr std::size_t kRecentSlots = 16;
  static std::size_t slotOf(Color c) {
    const uint32_t v = c.ToArgb();
    return (v ^ (v >> 7) ^ (v >> 13) ^ (v >> 21)) & (kRecentSlots - 1);
  }
  mutable std::array<Index, kRecentSlots> recent_{};
};

}  // namespace Forms
