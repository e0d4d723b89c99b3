// Text navigation: character and word boundaries, read from the model without copying lines.
#include "forms/text_navigation.h"

#include <algorithm>

namespace Forms {
namespace {

enum class CharClass { Word, Blank, Other };

// A line break is not a Blank here, so a run of blanks ends at the edge of its line.
CharClass classOf(char16_t c) {
  if (c == u' ' || c == u'\t') return CharClass::Blank;
  return IsWordChar(c) ? CharClass::Word : CharClass::Other;
}

}  // namespace

int32_t NextCharacter(const TextModel& model, int32_t pos) {
  const int32_t length = model.Length();
  if (pos >= length) return length;
  pos = std::max(pos, 0);
  // The length test comes before the second read, so a high surrogate that ends the text is never
  // paired with a character past it; an unpaired half counts as one step.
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
  // From between the halves of a pair at 4 and 5, pos goes from 5 to 4, so a pair classed as Other
  // comes back whole as {4, 6}.
  if (IsLowSurrogate(model.CharAt(pos))) pos = PreviousCharacter(model, pos);
  const CharClass kind = classOf(model.CharAt(pos));
  if (kind == CharClass::Other) return {pos, NextCharacter(model, pos)};
  int32_t first = pos;
  while (first > 0 && classOf(model.CharAt(first - 1)) == kind) --first;
  int32_t last = pos;
  while (last < length && classOf(model.CharAt(last)) == kind) ++last;
  return {first, last};
}

// A line break stops both moves: it is crossed alone, as one step.
int32_t NextWordBoundary(const TextModel& model, int32_t pos) {
  const int32_t length = model.Length();
  pos = std::clamp(pos, 0, length);
  if (pos == length) return pos;
  if (model.CharAt(pos) == u'\n') return pos + 1;
  while (pos < length && classOf(model.CharAt(pos)) == CharClass::Blank) ++pos;
  // Blanks before a break are a step of their own: in "ab  \ncd", 2 goes to 4, and the next call
  // crosses the break to 5.
  if (pos == length || model.CharAt(pos) == u'\n') return pos;
  const CharClass kind = classOf(model.CharAt(pos));
  while (pos < length && model.CharAt(pos) != u'\n' && classOf(model.CharAt(pos)) == kind) ++pos;
  return pos;
}

// Classes are read from the character before pos, so this stops at the starts of runs where
// NextWordBoundary stops at their ends: "ab  cd" gives 0, 2, 6 forwards but 6, 4, 0 backwards.
int32_t PreviousWordBoundary(const TextModel& model, int32_t pos) {
  pos = std::clamp(pos, 0, model.Length());
  if (pos == 0) return 0;
  if (model.CharAt(pos - 1) == u'\n') return pos - 1;
  while (pos > 0 && classOf(model.CharAt(pos - 1)) == CharClass::Blank) --pos;
  if (pos == 0 || model.CharAt(pos - 1) == u'\n') return pos;
  const CharClass kind = classOf(model.CharAt(pos - 1));
  while (pos > 0 && model.CharAt(pos - 1) != u'\n' && classOf(model.CharAt(pos - 1)) == kind) --pos;
  return pos;
}

int32_t MatchingBracket(const TextModel& model, int32_t pos, int32_t limit) {
  if (pos < 0 || pos >= model.Length()) return -1;
  const char16_t c = model.CharAt(pos);
  // open is the bracket at pos and close its counterpart, so for a closing bracket the two swap
  // and one loop serves both directions.
  char16_t open = 0;
  char16_t close = 0;
  int32_t step = 1;
  switch (c) {
    case u'(': open = u'('; close = u')'; break;
    case u'{': open = u'{'; close = u'}'; break;
    case u')': open = u')'; close = u'('; step = -1; break;
    case u'}': open = u'}'; close = u'{'; step = -1; break;
    default: return -1;
  }
  int32_t depth = 0;
  // stop itself is not read; it is -1 when a backward walk may reach the first character.
  const int32_t stop = step > 0 ? std::min(model.Length(), pos + limit) : std::max(-1, pos - limit);
  // The bracket at pos is counted first, so depth is 1 before any counterpart is met. In "(a(b)c)"
  // from 0, depth goes 1, 2, 1, 0 and the result is 6.
  for (int32_t i = pos; i != stop; i += step) {
    const char16_t here = model.CharAt(i);
    if (here == open) {
      ++depth;
    } else if (here == close && --depth == 0) {
      return i;
    }
  }
  return -1;
}

}  // namespace Forms
