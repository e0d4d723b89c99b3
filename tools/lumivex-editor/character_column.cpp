// Character columns: the text read in fixed pieces, pairs of surrogates counted as they go by.
#include "character_column.h"

#include <algorithm>
#include <array>
#include <span>

#include "forms/char_classes.h"

namespace Editor {
namespace {

/// The characters of [from, to): both ends stand outside surrogate pairs.
int64_t charactersIn(const Forms::TextModel& model, int32_t from, int32_t to) {
  std::array<char16_t, 4096> piece{};
  int64_t pairs = 0;
  char16_t previous = 0;
  for (int32_t at = from; at < to;) {
    const auto n = static_cast<std::size_t>(std::min<int32_t>(to - at, static_cast<int32_t>(piece.size())));
    model.GetChars(at, std::span<char16_t>(piece.data(), n));
    for (std::size_t i = 0; i < n; ++i) {
      pairs += Forms::IsLowSurrogate(piece[i]) && Forms::IsHighSurrogate(previous) ? 1 : 0;
      previous = piece[i];
    }
    at += static_cast<int32_t>(n);
  }
  return (to - from) - pairs;
}

}  // namespace

int64_t CharactersBefore(const Forms::TextModel& model, int32_t pos) {
  pos = std::clamp(pos, 0, model.Length());
  return charactersIn(model, model.LineStart(model.LineFromPosition(pos)), pos);
}

int64_t CharacterColumns::Before(int32_t pos) {
  pos = std::clamp(pos, 0, model_.Length());
  const int32_t start = model_.LineStart(model_.LineFromPosition(pos));
  if (known_ && start == lineStart_) {
    characters_ += pos >= pos_ ? charactersIn(model_, pos_, pos) : -charactersIn(model_, pos, pos_);
  } else {
    characters_ = charactersIn(model_, start, pos);
  }
  known_ = true;
  lineStart_ = start;
  pos_ = pos;
  return characters_;
}

// An edit at or after pos_ leaves everything before pos_ as it was, its line's start too.
void CharacterColumns::Changed(const Forms::TextChange& change) {
  if (!change.ChangesText()) return;
  if (change.kind == Forms::TextChange::Kind::WholeText || change.start < pos_) known_ = false;
}

}  // namespace Editor
