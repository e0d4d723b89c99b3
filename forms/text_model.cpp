// TextModel: edits that keep characters, colours and line starts in step.
#include "forms/text_model.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Forms {
namespace {

/// Gap left behind a freshly assigned text: room for typing without growing at once.
CharStore::Index spareFor(std::size_t length) {
  return std::max<CharStore::Index>(256, static_cast<CharStore::Index>(length / 16));
}

void checkRange(int64_t pos, int64_t n, int32_t length) {
  if (pos < 0 || n < 0 || pos > length - n) throw std::out_of_range("TextModel range");
}

}  // namespace

void TextModel::checkLength(std::size_t total) {
  if (total > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("TextModel: text longer than 2^31 - 1 characters");
  }
}

// Sized once and filled from the one or two pieces: the whole-text walk of
// Lines() makes one of these per line.
std::u16string TextModel::Substr(int32_t pos, int32_t n) const {
  checkRange(pos, n, Length());
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  chars_.Copy(pos, std::span<char16_t>(out.data(), out.size()));
  return out;
}

// Builds the new state aside and swaps it in, so a failed allocation leaves the
// old text as it was.
void TextModel::Assign(std::u16string_view text) {
  checkLength(text.size());
  const std::span<const char16_t> chars(text.data(), text.size());
  CharStore newChars;
  newChars.Assign(text, spareFor(text.size()));
  GapBuffer<ColorIndex> newColors;
  newColors.AssignValue(static_cast<GapBuffer<ColorIndex>::Index>(text.size()), 0, spareFor(text.size()));
  LineIndex newLines;
  newLines.Reset(chars);
  chars_ = std::move(newChars);
  colors_ = std::move(newColors);
  lines_ = std::move(newLines);
  palette_ = Palette();
  runColours_ = {};
  ++changes_;
}

// Everything that can fail (the palette, the three allocations) happens before
// the first change, so an insertion either happens whole or not at all.
void TextModel::Insert(int32_t pos, std::u16string_view text, Color color) {
  checkRange(pos, 0, Length());
  if (text.empty()) return;
  checkLength(static_cast<std::size_t>(Length()) + text.size());
  const auto n = static_cast<int32_t>(text.size());
  const auto breaks = static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
  const ColorIndex index = indexOf(color);
  chars_.ReserveFor(text);
  colors_.ReserveGap(n);
  lines_.ReserveLines(breaks);

  const int32_t line = lines_.LineOf(pos);
  chars_.Insert(pos, text);
  colors_.InsertValue(pos, n, index);
  lines_.Shift(line, n);
  int32_t next = line + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (text[static_cast<std::size_t>(i)] == u'\n') lines_.InsertLine(next++, pos + i + 1);
  }
  ++changes_;
}

void TextModel::Delete(int32_t pos, int32_t n) {
  checkRange(pos, n, Length());
  if (n == 0) return;
  int32_t breaks = 0;
  chars_.ForEachPiece(pos, n, [&breaks](auto piece) {
    breaks += static_cast<int32_t>(std::count(piece.begin(), piece.end(), u'\n'));
  });
  // The lines that began inside the removed range join the line of pos.
  const int32_t line = lines_.LineOf(pos);
  lines_.RemoveLines(line + 1, breaks);
  lines_.Shift(line, -n);
  chars_.Delete(pos, n);
  colors_.Delete(pos, n);
  ++changes_;
}

void TextModel::SetColor(int32_t pos, int32_t n, Color color) {
  checkRange(pos, n, Length());
  if (n == 0) return;
  colors_.Fill(pos, n, indexOf(color));
  ++changes_;
}

// The stretch from the first run's start to the last run's end is composed in
// a copy and written back whole. The copy starts out all `between`; each run is
// stored over it kRunStore indices at a time, and the store that reaches past
// the run is mended by one of `between` from the run's end, so no run needs a
// fill of its own length and nothing stored is read back. Runs in increasing
// order inside a stretch that lies in the text lie in the text too, so only
// the stretch is checked up front. At a run out of order or outside the
// stretch, and before a colour the palette does not hold yet is added (which
// may renumber the model's indices), every run is checked and what was
// composed is written back; from there on each run is coloured on its own, as
// every run is without `between` or of a stretch longer than the copy.
void TextModel::SetColorRuns(int32_t pos, const Color* between, std::span<const ColorRun> runs) {
  if (runs.empty()) return;
  // In 64 bits: a start and a length near INT32_MAX must not wrap into the text.
  const int64_t first = runs.front().start;
  const int64_t end = int64_t{runs.back().start} + runs.back().length;
  std::size_t done = 0;
  if (between && end - first > 0 && end - first <= kRunStretch && pos + first >= 0 && pos + end <= Length()) {
    std::array<ColorIndex, kRunStretch + kRunStore> stretch;
    const Store gap = storeOf(indexOf(*between));
    for (int64_t k = 0; k < end - first; k += kRunStore) std::memcpy(stretch.data() + k, gap.data(), kRunStore);
    int64_t reached = first;
    // Copies of the run and of its fill: the stores into the copy of the
    // stretch may alias anything, and would have them read again after each.
    for (; done < runs.size(); ++done) {
      const ColorRun run = runs[done];
      if (run.start < reached || run.length < 0 || int64_t{run.start} + run.length > end) break;
      reached = int64_t{run.start} + run.length;
      if (run.length == 0) continue;
      const Color color = *run.color;  // read as the run is coloured
      RunColour& known = runColourFor(run.color);
      if (known.source != run.color || known.value != color) {
        const auto found = palette_.Find(color);
        if (!found) break;
        known = {run.color, color, storeOf(*found)};
      }
      const Store fill = known.fill;
      ColorIndex* const at = stretch.data() + (run.start - first);
      for (int32_t k = 0; k < run.length; k += kRunStore) std::memcpy(at + k, fill.data(), kRunStore);
      std::memcpy(at + run.length, gap.data(), kRunStore);
    }
    if (done < runs.size()) checkRuns(pos, runs);
    colors_.Write(static_cast<int32_t>(pos + first), std::span<const ColorIndex>(stretch.data(), static_cast<std::size_t>(reached - first)));
  } else {
    checkRuns(pos, runs);
  }
  ++changes_;  // the runs lie in the text: from here on they are coloured
  for (; done < runs.size(); ++done) {
    const ColorRun& run = runs[done];
    if (run.length > 0) colors_.Fill(pos + run.start, run.length, indexOf(*run.color));
  }
}

void TextModel::checkRuns(int32_t pos, std::span<const ColorRun> runs) const {
  for (const ColorRun& run : runs) checkRange(int64_t{pos} + run.start, run.length, Length());
}

TextModel::Store TextModel::storeOf(ColorIndex index) {
  Store store;
  store.fill(index);
  return store;
}

Color TextModel::CommonColor(int32_t pos, int32_t n) const {
  checkRange(pos, n, Length());
  if (n == 0) return Color();
  const ColorIndex head = colors_.ValueAt(pos);
  const auto [first, second] = colors_.Segments(pos, n);
  const auto same = [head](ColorIndex i) { return i == head; };
  if (!std::all_of(first.begin(), first.end(), same) || !std::all_of(second.begin(), second.end(), same)) {
    return Color();
  }
  return palette_.At(head);
}

std::size_t TextModel::AllocatedBytes() const {
  return chars_.AllocatedBytes() +
         static_cast<std::size_t>(colors_.Capacity()) * sizeof(ColorIndex) + lines_.AllocatedBytes() +
         sizeof(Palette);
}

TextModel::ColorIndex TextModel::addColor(Color color) {
  if (auto index = palette_.Intern(color)) return *index;
  // All 256 slots taken: drop the colours no character holds any more (a
  // recolouring leaves many behind) and renumber the characters.
  std::bitset<Palette::kCapacity> used;
  const auto [first, second] = colors_.Segments(0, colors_.Length());
  for (ColorIndex i : first) used.set(i);
  for (ColorIndex i : second) used.set(i);
  const auto remap = palette_.Compact(used);
  runColours_ = {};
  for (GapBuffer<ColorIndex>::Index i = 0; i < colors_.Length(); ++i) {
    colors_.SetValueAt(i, remap[colors_.ValueAt(i)]);
  }
  if (auto index = palette_.Intern(color)) return *index;
  throw std::length_error("TextModel: more than 256 distinct colours in one text");
}

}  // namespace Forms
