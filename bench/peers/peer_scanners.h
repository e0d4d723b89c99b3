// Peer scanners of the line scanner's lexemes, generated at build time: an
// re2c scanner of 16-bit lines and a flex (--full) scanner of a whole 8-bit
// buffer. They give what Syntax gives on lines of valid source; the
// benchmarks check that on their corpus before timing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scanner/lex.h"

namespace Peers {

/// Appends the spans of the zero-terminated line, as Syntax does: stops at a
/// character that begins no lexeme, at a lexeme of more than 80 characters,
/// and after an unclosed quoted text or comment.
void re2cSyntax(const char16_t* line, std::vector<Lex::ints>& spans);

/// A span of a whole text: the 0-based line it stands on and its span there.
struct TextSpan {
  int32_t line;
  Lex::ints span;
};

/// Appends the spans of every line of text[0, size), as Syntax gives them for
/// each line; text[size] and text[size + 1] must be zero (flex's end marks),
/// and flex may write into the text while it scans.
void flexScanText(char* text, std::size_t size, std::vector<TextSpan>& spans);

}  // namespace Peers
