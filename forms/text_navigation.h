// Text navigation: character and word boundaries in a text model.
#pragma once

#include <cstdint>
#include <utility>

#include "forms/char_classes.h"
#include "forms/text_model.h"

namespace Forms {

/// The caret position one character after pos: a surrogate pair is one
/// character, so the caret never stands between its halves. Clamped to the text.
int32_t NextCharacter(const TextModel& model, int32_t pos);
/// The caret position one character before pos (0 stays 0).
int32_t PreviousCharacter(const TextModel& model, int32_t pos);

/// The range [first, second) a double-click at pos selects: the run of word
/// characters or of blanks around pos, or the one other character at pos; empty
/// at a line break or the end of the text.
std::pair<int32_t, int32_t> WordAt(const TextModel& model, int32_t pos);

/// Where Ctrl+Right goes from pos: over the blanks there, then over the run
/// of word characters or of other characters that follows; a line break is a
/// step of its own. Clamped to the text.
int32_t NextWordBoundary(const TextModel& model, int32_t pos);
/// Where Ctrl+Left goes from pos: back over blanks, then over the run before them.
int32_t PreviousWordBoundary(const TextModel& model, int32_t pos);

/// The position of the bracket that matches the one at pos ("(" ")" "{" "}"),
/// counting nested pairs of the same kind and looking at most `limit`
/// characters away; -1 when the character at pos is no bracket or its match
/// is not found.
int32_t MatchingBracket(const TextModel& model, int32_t pos, int32_t limit = 1 << 20);

}  // namespace Forms
