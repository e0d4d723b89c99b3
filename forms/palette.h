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
    if (colors_[last_] == color) return last_;
    for (std::size_t i = 0; i < count_; ++i) {
      if (colors_[i] == color) {
        last_ = static_cast<Index>(i);
        return last_;
      }
    }
    return std::nullopt;
  }

  /// The index of color, added if new; nullopt when all 256 slots are taken.
  std::optional<Index> Intern(Color color) {
    if (auto found = Find(color)) return found;
    if (count_ == kCapacity) return std::nullopt;
    colors_[count_] = color;
    last_ = static_cast<Index>(count_);
    ++count_;
    return last_;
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
    last_ = 0;
    return remap;
  }

 private:
  std::array<Color, kCapacity> colors_{};
  std::size_t count_ = 1;
  mutable Index last_ = 0;  ///< index of the last colour found: colouring repeats a few colours
};

}  // namespace Forms
