// Character columns: the line read in fixed pieces, pairs of surrogates counted as they go by.
#include "character_column.h"

#include <algorithm>
#include <array>
#include <span>

#include "forms/char_classes.h"

namespace Editor {

int64_t CharactersBefore(const Forms::TextModel& model, int32_t pos) {
  pos = std::clamp(pos, 0, model.Length());
  const int32_t start = model.LineStart(model.LineFromPosition(pos));
  std::array<char16_t, 4096> piece{};
  int64_t pairs = 0;
  char16_t previous = 0;
  for (int32_t at = start; at < pos;) {
    const auto n = static_cast<std::size_t>(std::min<int32_t>(pos - at, static_cast<int32_t>(piece.size())));
    model.GetChars(at, std::span<char16_t>(piece.data(), n));
    for (std::size_t i = 0; i < n; ++i) {
      pairs += Forms::IsLowSurrogate(piece[i]) && Forms::IsHighSurrogate(previous) ? 1 : 0;
      previous = piece[i];
    }
    at += static_cast<int32_t>(n);
  }
  return (pos - start) - pairs;
}

}  // namespace Editor
