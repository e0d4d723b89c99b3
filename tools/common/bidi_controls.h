// Bidirectional control characters: the ones that can make text look
// different from what it is, and the marked escape that shows them.
#pragma once

#include <string>

namespace ToolSupport {

/// True for the embeddings, overrides and isolates U+202A-U+202E and
/// U+2066-U+2069, which reorder how the text around them is displayed.
constexpr bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

/// "<U+XXXX>" with four or more upper-case hexadecimal digits: the visible
/// stand-in the host programs print for a character they must not pass on.
std::string BidiEscape(char32_t c);

}  // namespace ToolSupport
