// TextModel: the UTF-16 text of a rich-text box with one colour per character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <string>
#include <string_view>

#include "forms/char_store.h"
#include "forms/color.h"
#include "forms/color_run.h"
#include "forms/gap_buffer.h"
#include "forms/line_index.h"
#include "forms/palette.h"
#include "forms/text_view.h"

namespace Forms {

/// The characters in one gap buffer (of one byte a character while every
/// character is below 256, CharStore), beside them a second gap buffer of one
/// palette index per character, the palette, and the line index. Every edit
/// updates all three in step, so the colour of a character travels with it.
/// Nothing here knows about windows or painting: the rich-text box and any
/// view read the same model.
///
/// Offsets and lengths are in UTF-16 code units and must lie within the text
/// (the rich-text box clamps before it calls); a range outside it throws
/// std::out_of_range. Memory: one byte per character for the text while every
/// character is below 256 (two from the first one that is not), one byte per
/// character for the colour, four bytes per line for the index, and the gaps
/// (about 1/16 of each buffer once it has grown).
///
/// Invariants: chars_.Length() == colors_.Length() == Length();
/// lines_ describes chars_; every index in colors_ is below palette_.Count().
class TextModel {
 public:
  using ColorIndex = Palette::Index;

  TextModel() = default;
  TextModel(const TextModel&) = delete;
  TextModel& operator=(const TextModel&) = delete;

  int32_t Length() const { return static_cast<int32_t>(chars_.Length()); }
  /// The whole text, read in place (valid until the next edit).
  TextView Text() const { return TextView(chars_); }

  char16_t CharAt(int32_t pos) const { return chars_.ValueAt(pos); }
  ColorIndex ColorIndexAt(int32_t pos) const { return colors_.ValueAt(pos); }
  Color ColorAt(int32_t pos) const { return palette_.At(colors_.ValueAt(pos)); }
  Color PaletteColor(ColorIndex i) const { return palette_.At(i); }

  /// Copies the characters [pos, pos + out.size()) into out.
  void GetChars(int32_t pos, std::span<char16_t> out) const { chars_.Copy(pos, out); }
  /// True while every character is below 256 and held in a byte.
  bool Narrow() const { return !chars_.IsWide(); }
  /// Calls piece with the characters [pos, pos + n) as at most two contiguous
  /// spans, in order: of uint8_t while every character is below 256, of
  /// char16_t once one is not.
  template <typename Piece>
  void ForEachPiece(int32_t pos, int32_t n, Piece&& piece) const {
    chars_.ForEachPiece(pos, n, std::forward<Piece>(piece));
  }
  /// Copies the colour indices [pos, pos + out.size()) into out; map them with PaletteColor.
  void GetColorIndices(int32_t pos, std::span<ColorIndex> out) const { colors_.Copy(pos, out); }
  /// A copy of the n characters from pos.
  std::u16string Substr(int32_t pos, int32_t n) const;

  /// Lines: only "\n" ends one; an empty text has one empty line.
  int32_t LineCount() const { return lines_.LineCount(); }
  /// Offset of the first character of line (0 <= line < LineCount()).
  int32_t LineStart(int32_t line) const { return lines_.Start(line); }
  /// Offset just past the last character of line, before its "\n" if it has one.
  int32_t LineEnd(int32_t line) const { return line + 1 < LineCount() ? lines_.Start(line + 1) - 1 : Length(); }
  /// The line that holds pos (pos clamped to [0, Length()]).
  int32_t LineFromPosition(int32_t pos) const { return lines_.LineOf(pos); }

  /// Replaces the whole text; every character gets Black.
  void Assign(std::u16string_view text);
  /// Inserts text before pos, every new character in color.
  void Insert(int32_t pos, std::u16string_view text, Color color);
  /// Removes [pos, pos + n).
  void Delete(int32_t pos, int32_t n);
  /// Gives the characters [pos, pos + n) color, in O(n) and without moving the gap.
  void SetColor(int32_t pos, int32_t n, Color color);
  /// Gives each run, counted from pos, the colour it points to, read as the
  /// run is coloured, as SetColor on each run in turn would. The runs lie
  /// inside the text; nothing is coloured when one does not. When `between`
  /// is not null, every character from the first run's start to the last
  /// run's end that no run covers must hold the colour it points to (as after
  /// SetColor of the whole stretch), which lets the runs be coloured together.
  void SetColorRuns(int32_t pos, const Color* between, std::span<const ColorRun> runs);
  /// The colour of every character of [pos, pos + n), or the empty colour when
  /// they differ or the range is empty.
  Color CommonColor(int32_t pos, int32_t n) const;

  /// Makes sure the palette holds color, so that inserting or colouring with
  /// it cannot fail for want of a palette slot; throws std::length_error when
  /// 256 other colours are in use. Changes no character's colour.
  void ReserveColor(Color color) { indexOf(color); }

  /// The number of changes of characters or colours so far (it wraps), so
  /// that a caller can tell whether any came between two of its own.
  uint32_t ChangeCount() const { return changes_; }

  /// Bytes held by the model's storage (characters, colours, gaps, line index, palette).
  std::size_t AllocatedBytes() const;

 private:
  /// The palette index of color, freeing the indices no character uses when
  /// the palette is full; throws std::length_error if 256 colours are in use.
  /// A colour the palette holds is found inline; the rest is out of line.
  ColorIndex indexOf(Color color) {
    if (const auto found = palette_.Find(color)) return *found;
    return addColor(color);
  }
  /// indexOf for a colour the palette does not hold yet.
  ColorIndex addColor(Color color);
  /// The longest stretch of runs SetColorRuns composes in a copy of its own.
  static constexpr int32_t kRunStretch = 256;
  /// Indices one store of SetColorRuns writes.
  static constexpr int32_t kRunStore = 16;
  using Store = std::array<ColorIndex, kRunStore>;
  /// kRunStore copies of index.
  static Store storeOf(ColorIndex index);
  /// What SetColorRuns last found for a run's colour: where the colour lives,
  /// the value it held there and its index, kRunStore times over. An entry is
  /// only a guess, used while both the place and the value still match; all
  /// are dropped whenever the indices are renumbered.
  struct RunColour {
    const Color* source = nullptr;
    Color value;
    Store fill{};
  };
  static constexpr std::size_t kRunColours = 8;
  /// The entry for the colour that lives at source.
  RunColour& runColourFor(const Color* source) {
    return runColours_[(reinterpret_cast<std::uintptr_t>(source) / alignof(Color)) % kRunColours];
  }
  static void checkLength(std::size_t total);
  /// Throws std::out_of_range unless every run, counted from pos, lies in the text.
  void checkRuns(int32_t pos, std::span<const ColorRun> runs) const;

  CharStore chars_;
  GapBuffer<ColorIndex> colors_;  ///< parallel to chars_
  LineIndex lines_;
  Palette palette_;
  std::array<RunColour, kRunColours> runColours_{};
  uint32_t changes_ = 0;
};

}  // namespace Forms
