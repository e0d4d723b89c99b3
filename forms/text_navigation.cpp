// Text navigation: character and word boundaries, read from the model without copying lines.
#include "forms/text_navigation.h"

#include <algorithm>

namespace Forms {
namespace {

enum class CharClass { Word, Blank, Other };

CharClass classOf(char16_t c) {
  if (c == u' ' || c == u'\t') return CharClass::Blank;
  return IsWordChar(c) ? CharClass::Word : CharClass::Other;
}

}  // namespace

int32_t NextCharacter(const TextModel& model, int32_t pos) {
  const int32_t length = model.Length();
  if (pos >= length) return length;
  pos = std::max(pos, 0);
  if (IsHighSurrogate(model.CharAt(pos)) && pos + 1 < length && IsLowSurrogate(model.CharAt(pos + 1))) {
    return pos + 2;
  }
  return pos + 1;
}

int32_t PreviousCharacter(const TextModel& model, int32_t pos) {
  if (pos <= 0) return 0;
  pos = std::min(pos, model.Length());
  if (pos >= 2 && IsLowSurrogate(model.CharAt(pos - 1)) && IsHighSurrogate(model.CharAt(pos - 2))) {
    return pos - 2;
  }
  return pos - 1;
}

std::pair<int32_t, int32_t> WordAt(const TextModel& model, int32_t pos) {
  const int32_t length = model.Length();
  pos = std::clamp(pos, 0, length);
  if (pos == length || model.CharAt(pos) == u'\n') return {pos, pos};
  if (IsLowSurrogate(model.CharAt(pos))) pos = PreviousCharacter(model, pos);
  const CharClass kind = classOf(model.CharAt(pos));
  if (kind == CharClass::Other) return {pos, NextCharacter(model, pos)};
  int32_t first = pos;
  while (first > 0 && classOf(model.CharAt(first - 1)) == kind) --first;
  int32_t last = pos;
  while (last < length && classOf(model.CharAt(last)) == kind) ++last;
  return {first, last};
}

}  // namespace Forms
