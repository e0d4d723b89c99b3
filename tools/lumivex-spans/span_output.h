// SpanOutput: what lumivex-spans prints, described once for --help, the
// manual page and the README, and the end of a line whose scan stopped early.
#pragma once

#include <string>

#include "scanner/lex.h"

namespace Spans {

/// The one description of the output (README and manual page say the same).
inline constexpr const char* kOutputDescription =
    "Prints one line for each line of SOURCE: its number and a colon, then each span the line\n"
    "scanner found, as KIND(LENGTH,START) TEXT: KIND is keyword, delimiter, constant or identifier;\n"
    "LENGTH and START count UTF-16 characters, START from 1. A line whose scan stopped early ends\n"
    "with stop(COLUMN) REASON: the column, from 1, of the character where it stopped, and one of\n"
    "stray-character, lone-bang, unclosed-quote, unclosed-comment or too-long. For \"int x;\" and\n"
    "\"a ! b\":\n"
    "  1: keyword(3,1) int identifier(1,5) x delimiter(1,6) ;\n"
    "  2: identifier(1,1) a stop(3) lone-bang\n";

/// " stop(COLUMN) REASON" for a scan that stopped early, or nothing.
std::string StopText(const Lex::ScanStop& stop);

}  // namespace Spans
