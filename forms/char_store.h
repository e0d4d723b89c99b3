// CharStore: the UTF-16 characters of a text, one byte each while every one
// fits in 8 bits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "forms/gap_buffer.h"

namespace Forms {

/// The characters in one gap buffer: of bytes while every character of the
/// text is below 256 (an ASCII or Latin-1 text costs one byte a character), of
/// 16-bit code units from the first edit that brings one that is not. The
/// widening copies the text once; a text stays wide afterwards until it is
/// assigned anew. Reads give 16-bit characters either way.
///
/// Invariant: exactly one of narrow_ and wide_ holds the text (the other is
/// empty), and wide_ is the one while isWide_.
class CharStore {
 public:
  using Index = std::ptrdiff_t;

  Index Length() const { return isWide_ ? wide_.Length() : narrow_.Length(); }
  bool Empty() const { return Length() == 0; }
  /// True once the text is held in 16-bit code units.
  bool IsWide() const { return isWide_; }
  /// Bytes of the storage, characters and gap.
  std::size_t AllocatedBytes() const {
    return static_cast<std::size_t>(narrow_.Capacity()) + static_cast<std::size_t>(wide_.Capacity()) * 2;
  }

  /// Character pos, 0 <= pos < Length().
  char16_t ValueAt(Index pos) const { return isWide_ ? wide_.ValueAt(pos) : narrow_.ValueAt(pos); }

  /// Calls piece with the characters [pos, pos + n) as at most two contiguous
  /// spans, in order, of uint8_t while narrow and of char16_t once wide.
  template <typename Piece>
  void ForEachPiece(Index pos, Index n, Piece&& piece) const {
    if (isWide_) {
      const auto [first, second] = wide_.Segments(pos, n);
      piece(first);
      piece(second);
    } else {
      const auto [first, second] = narrow_.Segments(pos, n);
      piece(first);
      piece(second);
    }
  }

  /// Copies [pos, pos + out.size()) into out.
  void Copy(Index pos, std::span<char16_t> out) const {
    char16_t* to = out.data();
    ForEachPiece(pos, static_cast<Index>(out.size()), [&to](auto piece) { to = std::copy(piece.begin(), piece.end(), to); });
  }

  /// Replaces the contents with text and a gap of spare slots at the end; on
  /// failure the store is unchanged.
  void Assign(std::u16string_view text, Index spare) {
    if (fitsNarrow(text)) {
      GapBuffer<uint8_t> narrow;
      narrow.AssignFrom(text.begin(), text.end(), spare);
      narrow_ = std::move(narrow);
      wide_ = GapBuffer<char16_t>();
      isWide_ = false;
    } else {
      GapBuffer<char16_t> wide;
      wide.AssignFrom(text.begin(), text.end(), spare);
      wide_ = std::move(wide);
      narrow_ = GapBuffer<uint8_t>();
      isWide_ = true;
    }
  }

  /// Makes sure that inserting text anywhere allocates nothing (and so cannot
  /// fail): widens the store first when text holds a character of 256 or
  /// more. The store holds the same characters afterwards; on failure it is
  /// unchanged.
  void ReserveFor(std::u16string_view text) {
    const auto n = static_cast<Index>(text.size());
    if (!isWide_ && !fitsNarrow(text)) widen(n);
    if (isWide_) {
      wide_.ReserveGap(n);
    } else {
      narrow_.ReserveGap(n);
    }
  }

  /// Inserts text before pos; after ReserveFor(text) this allocates nothing.
  void Insert(Index pos, std::u16string_view text) {
    ReserveFor(text);
    if (isWide_) {
      wide_.InsertFrom(pos, text.begin(), text.end());
    } else {
      narrow_.InsertFrom(pos, text.begin(), text.end());  // every character is below 256
    }
  }

  /// Removes [pos, pos + n).
  void Delete(Index pos, Index n) {
    if (isWide_) {
      wide_.Delete(pos, n);
    } else {
      narrow_.Delete(pos, n);
    }
  }

 private:
  static bool fitsNarrow(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 256; });
  }

  /// Moves the text into 16-bit storage whose gap holds at least spare slots.
  void widen(Index spare) {
    const Index n = narrow_.Length();
    const auto [first, second] = narrow_.Segments(0, n);
    GapBuffer<char16_t> wide;
    wide.AssignFrom(first.begin(), first.end(),
                    static_cast<Index>(second.size()) + spare + std::max<Index>(64, n / 16));
    wide.InsertFrom(static_cast<Index>(first.size()), second.begin(), second.end());
    wide_ = std::move(wide);
    narrow_ = GapBuffer<uint8_t>();
    isWide_ = true;
  }

  GapBuffer<uint8_t> narrow_;
  GapBuffer<char16_t> wide_;
  bool isWide_ = false;
};

}  // namespace Forms
